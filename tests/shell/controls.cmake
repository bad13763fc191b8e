# "--controls" under Xvfb with the forged data: keys, title, pictures equal to
# --shot, the close box, the end, the music after a seek. The player stops
# and starts the clock thread on every pause and seek, so the ThreadSanitizer
# build runs its keys and close box too (labelled tsan, with SDL's software
# renderer as the window test there, and the Release build's data from
# QV_DATA).
if(QV_TSAN)
  add_test(NAME shell_controls_tsan
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/controls_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:close_window>)
  set_tests_properties(shell_controls_tsan PROPERTIES LABELS tsan TIMEOUT 900 SKIP_RETURN_CODE 77
    ENVIRONMENT
    "TSAN_OPTIONS=halt_on_error=1 exitcode=66 second_deadlock_stack=1;SDL_RENDER_DRIVER=software;QV_CONTROLS_PART=keys")
else()
  add_test(NAME shell_controls
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/controls_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:close_window>)
  set_tests_properties(shell_controls PROPERTIES
    LABELS integration TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
