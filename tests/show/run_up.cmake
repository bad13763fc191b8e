# The fast run-up against drawing every frame: the show's state and the shot
# at a table of ticks (each section's first tick and three more, and the
# frozen end) must be the same either way. The full run draws the whole show
# once; too slow for the sanitizer build.
if(NOT QV_SANITIZE AND NOT QV_TSAN)
  add_executable(test_run_up_state ${CMAKE_CURRENT_LIST_DIR}/run_up/run_up_state.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/run_up/show_digest.cpp)
  target_link_libraries(test_run_up_state PRIVATE quorvane_core)
  add_dependencies(test_run_up_state forge-data)
  add_test(NAME show_run_up_state
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_up/run_up_state_test.sh $<TARGET_FILE:test_run_up_state>
            ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(show_run_up_state PROPERTIES LABELS integration TIMEOUT 600)
endif()
