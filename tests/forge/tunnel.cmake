# The tunnel section flown through all of its ticks once with the forged
# archive and the show's own loader, tick handler and frame handler. Not a
# unit test: it renders 2700 frames, so the sanitizer build leaves it out.
# One CTest test runs the whole program, so the flight is flown once.
if(NOT QV_SANITIZE)
  add_executable(test_tunnel_flight ${CMAKE_CURRENT_LIST_DIR}/tunnel/flight_test.cpp)
  target_link_libraries(test_tunnel_flight PRIVATE quorvane_core GTest::gtest_main)
  target_compile_definitions(test_tunnel_flight PRIVATE QV_DATA_DIR="${CMAKE_BINARY_DIR}/data")
  add_dependencies(test_tunnel_flight forge-data)
  add_test(NAME tunnel_flight COMMAND test_tunnel_flight)
  set_tests_properties(tunnel_flight PROPERTIES LABELS integration TIMEOUT 300)
endif()
