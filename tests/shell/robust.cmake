# Damaged data, odd files in place of the module and the archive, stop
# signals, a full disk under --shot and the message box's place: the real program, headless or under
# Xvfb, with the forged data.
if(NOT QV_TSAN)
  add_test(NAME shell_damage
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/damage_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:qvdata>)
  add_test(NAME shell_stops
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/stops_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:write_test_module>)
  add_test(NAME shell_full_disk COMMAND ${CMAKE_CURRENT_LIST_DIR}/full_disk_test.sh $<TARGET_FILE:quorvane>)
  set_tests_properties(shell_damage shell_stops shell_full_disk PROPERTIES
    LABELS integration TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
