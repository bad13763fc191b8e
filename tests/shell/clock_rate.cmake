# The live clock's rate, measured on the real program under Xvfb.
if(NOT QV_TSAN)
  add_test(NAME shell_clock_rate
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/clock_rate_test.sh $<TARGET_FILE:quorvane>)
  set_tests_properties(shell_clock_rate PROPERTIES
    LABELS integration TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
