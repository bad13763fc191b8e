# The landscape flight on the forged world: one headless run through all its
# ticks (its own program, so that the unit label and the sanitizer pass stay
# fast), and frames of the real program checked by their properties.
if(NOT QV_SANITIZE AND NOT QV_TSAN)
  add_executable(test_landscape_run ${dir}/landscape_run/landscape_run_test.cpp)
  target_link_libraries(test_landscape_run PRIVATE quorvane_core GTest::gtest_main)
  add_test(NAME landscape_run COMMAND test_landscape_run WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/data)
  add_test(NAME landscape_frames
    COMMAND bash ${dir}/landscape_frames_test.sh $<TARGET_FILE:quorvane> ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(landscape_run landscape_frames PROPERTIES LABELS integration TIMEOUT 300)
endif()
