# Frames of the tunnel rendered by the headless driver from the forged data,
# checked by what a viewer should see in them.
add_test(NAME tunnel_frames
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tunnel_frames_test.sh $<TARGET_FILE:quorvane> ${CMAKE_BINARY_DIR}/data)
set_tests_properties(tunnel_frames PROPERTIES LABELS integration TIMEOUT 180)
