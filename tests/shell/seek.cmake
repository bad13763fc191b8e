# Seeks through the show's snapshots against the shot driver's run from the
# start: the same state and the same picture at every tick of a table of
# seeks in all directions. A whole headless run of the show for the
# snapshots; too slow for the sanitizer builds.
if(NOT QV_SANITIZE AND NOT QV_TSAN)
  add_executable(test_seek_state ${CMAKE_CURRENT_LIST_DIR}/seek/seek_state.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/../show/run_up/show_digest.cpp)
  target_include_directories(test_seek_state PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../show/run_up)
  target_link_libraries(test_seek_state PRIVATE quorvane_core)
  add_dependencies(test_seek_state forge-data)
  add_test(NAME shell_seek_state
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/seek/seek_state_test.sh $<TARGET_FILE:test_seek_state>
            ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(shell_seek_state PROPERTIES LABELS integration TIMEOUT 600)
endif()
