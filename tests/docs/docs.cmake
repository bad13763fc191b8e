# The docs' examples, run by the real program.
add_test(NAME docs_examples
         COMMAND ${dir}/examples_test.sh $<TARGET_FILE:quorvane> ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/man/man6/quorvane.6)
set_tests_properties(docs_examples PROPERTIES LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77
                     ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
