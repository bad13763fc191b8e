# The live show's long options (--scale, --fullscreen, --smooth, --from)
# under Xvfb with the forged data.
if(NOT QV_TSAN)
  add_test(NAME shell_window_options
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_options_test.sh $<TARGET_FILE:quorvane>)
  set_tests_properties(shell_window_options PROPERTIES
    LABELS integration TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
