# The live show held to its own end (soak) and under starvation, under Xvfb
# with sound through SDL's disk audio driver, timed by a shim preloaded into
# the program. Each takes minutes of wall time and little processor time:
# labelled soak, kept out of the main CTest run; scripts/test runs them beside
# its other work.
if(NOT QV_TSAN AND NOT QV_SANITIZE)
  add_library(show_times MODULE ${CMAKE_CURRENT_LIST_DIR}/programs/show_times.c)
  target_link_libraries(show_times PRIVATE ${CMAKE_DL_LIBS})
  add_test(NAME shell_soak
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/soak_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:show_times>)
  add_test(NAME shell_starvation
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/starvation_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:show_times>)
  set_tests_properties(shell_soak shell_starvation PROPERTIES
    LABELS soak TIMEOUT 900 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
