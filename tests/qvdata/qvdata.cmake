# qvdata run as a program: exit codes, listings, member bytes against Info-ZIP,
# pictures against ImageMagick, object summaries.
foreach(case usage list cat png objects)
  add_test(NAME qvdata.${case}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/qvdata_test.sh $<TARGET_FILE:qvdata> ${case})
  set_tests_properties(qvdata.${case} PROPERTIES LABELS integration)
endforeach()
