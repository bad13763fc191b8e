# The member decoders' tests read streams made by the archive writer's
# encoders.
target_link_libraries(test_assets PRIVATE quorvane_zip)
