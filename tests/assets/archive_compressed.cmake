# Compressed members for the layer's tests come from the archive writer's encoders.
target_link_libraries(test_assets PRIVATE quorvane_zip)
