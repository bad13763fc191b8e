# "--controls" under Xvfb with the forged data: keys, title, pictures equal to
# --shot, the close box, the end, the music after a seek.
if(NOT QV_TSAN)
  add_test(NAME shell_controls
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/controls_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:close_window>)
  set_tests_properties(shell_controls PROPERTIES
    LABELS integration TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
