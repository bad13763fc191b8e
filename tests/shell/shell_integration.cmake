# Integration tests of the real program: switches, the window under Xvfb,
# sound through SDL's disk audio driver and the headless --shot driver. In a
# ThreadSanitizer build only the window test and the unit tests run, labelled
# tsan; scripts/test points QV_DATA at the Release build's forged data.
add_executable(write_test_module ${dir}/programs/write_test_module.cpp)
find_package(X11 REQUIRED)
add_executable(close_window ${dir}/programs/close_window.cpp)
target_link_libraries(close_window PRIVATE X11::X11)

if(QV_TSAN)
  add_test(NAME shell_window_tsan
           COMMAND ${dir}/window_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:close_window>)
  add_test(NAME shell_unit_tsan COMMAND test_shell)
  set_tests_properties(shell_window_tsan shell_unit_tsan PROPERTIES LABELS tsan SKIP_RETURN_CODE 77
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 exitcode=66 second_deadlock_stack=1")
  # Under Xvfb SDL's OpenGL renderer runs on Mesa's software rasterizer, whose
  # threads synchronise in ways ThreadSanitizer cannot see (it reports them
  # as races inside the driver). The window test there uses SDL's software
  # renderer, which keeps the driver out; the Release build's window tests
  # cover the OpenGL renderer.
  set_property(TEST shell_window_tsan APPEND PROPERTY ENVIRONMENT "SDL_RENDER_DRIVER=software")
else()
  add_test(NAME shell_window
           COMMAND ${dir}/window_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:close_window>)
  add_test(NAME shell_switches COMMAND ${dir}/switches_test.sh $<TARGET_FILE:quorvane>)
  add_test(NAME shell_sound
           COMMAND ${dir}/sound_test.sh $<TARGET_FILE:quorvane> $<TARGET_FILE:write_test_module>)
  add_test(NAME shell_shot COMMAND ${dir}/shot_test.sh $<TARGET_FILE:quorvane>)
  add_test(NAME shell_bench COMMAND ${dir}/bench_test.sh $<TARGET_FILE:quorvane>)
  # The forged data (build/data) is what the show needs to run; tests that run
  # the show skip themselves while it is incomplete.
  set_tests_properties(shell_window shell_switches shell_sound shell_shot shell_bench PROPERTIES
    LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
