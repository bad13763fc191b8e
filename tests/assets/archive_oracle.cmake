# ImageMagick reads the pictures our writers make, and we read the ones it
# makes; Info-ZIP unzip gives the bytes that member reads must hand out.
add_executable(test_assets_oracle ${CMAKE_CURRENT_LIST_DIR}/oracle/images_oracle_test.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/oracle/member_reads_oracle_test.cpp)
target_include_directories(test_assets_oracle PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(test_assets_oracle PRIVATE quorvane_core quorvane_zip GTest::gtest_main ZLIB::ZLIB)
gtest_discover_tests(test_assets_oracle DISCOVERY_TIMEOUT 60 PROPERTIES LABELS oracle)
