# The water section run once through all its ticks on the forged data, in a
# program of its own: too long for the sanitizer pass, so it is built only
# outside it and labelled integration. Frames of the section through --shot.
if(NOT QV_SANITIZE AND NOT QV_TSAN)
  add_executable(test_water_run ${CMAKE_CURRENT_LIST_DIR}/water_run/water_run_test.cpp)
  target_link_libraries(test_water_run PRIVATE quorvane_core GTest::gtest_main)
  target_compile_definitions(test_water_run PRIVATE QV_DATA_DIR="${CMAKE_BINARY_DIR}/data")
  add_dependencies(test_water_run forge-data)
  # One ctest for the whole program, so the section runs once for all its checks.
  add_test(NAME show_water_run COMMAND test_water_run)
  set_tests_properties(show_water_run PROPERTIES LABELS integration TIMEOUT 300
    ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
endif()
add_test(NAME show_water_frames
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/water_frames_test.sh $<TARGET_FILE:quorvane> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(show_water_frames PROPERTIES LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77)
