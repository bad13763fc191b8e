# Two runs of the forge must write byte-identical files.
add_test(NAME forge_deterministic
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_deterministic.sh $<TARGET_FILE:quorvane-forge>
          ${CMAKE_CURRENT_BINARY_DIR}/forge_deterministic)
set_tests_properties(forge_deterministic PROPERTIES LABELS integration)
