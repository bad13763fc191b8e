# The frame buffer's sink is installed by the main thread and used by the
# clock thread: its unit tests also run under ThreadSanitizer.
if(QV_TSAN)
  add_test(NAME frame_unit_tsan COMMAND test_frame)
  set_tests_properties(frame_unit_tsan PROPERTIES LABELS tsan
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 exitcode=66 second_deadlock_stack=1")
endif()
