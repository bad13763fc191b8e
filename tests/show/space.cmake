# The space section run once through all its ticks with the forged data: no
# polygon dropped, the sky behind every pixel, the camera clear of every
# object, the story's objects on screen when it needs them, the frozen end.
# One ctest test for the whole program, so the section runs once for all its
# checks. A whole run is too slow for the sanitizer build, so it is left out
# there.
if(NOT QV_SANITIZE)
  add_executable(test_space_run ${CMAKE_CURRENT_LIST_DIR}/space_run/space_run_test.cpp)
  target_link_libraries(test_space_run PRIVATE quorvane_core quorvane_forge GTest::gtest_main)
  add_dependencies(test_space_run forge-data)
  add_test(NAME space_run COMMAND test_space_run WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(space_run PROPERTIES LABELS integration TIMEOUT 300)
endif()

add_test(NAME space_frames
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/space_frames_test.sh $<TARGET_FILE:quorvane> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(space_frames PROPERTIES LABELS integration TIMEOUT 300)
