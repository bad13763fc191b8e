# Frames of the picture sections, the twirl and the grid warp rendered by the
# headless driver from the forged data, checked by their properties.
add_test(NAME show_frames
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/frames_test.sh $<TARGET_FILE:quorvane> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(show_frames PROPERTIES LABELS integration TIMEOUT 180)
