# The capture (--render) decoded by ffprobe and ffmpeg, its frames against
# --shot and its sound against openmpt123.
if(NOT QV_TSAN)
  add_test(NAME shell_render COMMAND ${dir}/render_test.sh $<TARGET_FILE:quorvane>)
  set_tests_properties(shell_render PROPERTIES
    LABELS integration TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
# The capture when the encoder fails or stops reading, and the part files
# that captures killed hard leave behind.
if(NOT QV_TSAN)
  add_test(NAME shell_render_failures COMMAND ${dir}/render_failures_test.sh $<TARGET_FILE:quorvane>)
  set_tests_properties(shell_render_failures PROPERTIES
    LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77 ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
