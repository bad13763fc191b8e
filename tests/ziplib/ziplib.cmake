# The archive writer's tests link its library; the oracle program checks our
# archives with Info-ZIP unzip, which must be installed (scripts/setup).
target_link_libraries(test_ziplib PRIVATE quorvane_zip)

find_program(QV_UNZIP unzip)
add_executable(test_ziplib_oracle ${CMAKE_CURRENT_LIST_DIR}/oracle/unzip_oracle_test.cpp)
target_include_directories(test_ziplib_oracle PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(test_ziplib_oracle PRIVATE quorvane_zip GTest::gtest_main)
target_compile_definitions(test_ziplib_oracle PRIVATE QV_UNZIP="${QV_UNZIP}")
gtest_discover_tests(test_ziplib_oracle DISCOVERY_TIMEOUT 60 PROPERTIES LABELS oracle)
