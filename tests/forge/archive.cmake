# The forged archive as Info-ZIP and our own data tool see it: every member
# intact, and every method the show decodes used at least once.
add_test(NAME forge_archive
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_archive.sh $<TARGET_FILE:quorvane-forge> $<TARGET_FILE:qvdata>
          ${CMAKE_CURRENT_BINARY_DIR}/forge_archive)
set_tests_properties(forge_archive PROPERTIES LABELS oracle)
