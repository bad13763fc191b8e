# The install layout and the data lookup of the installed program. The
# package's own checks (lintian, apt) run from scripts/test on the .deb.
add_test(NAME package_install COMMAND ${dir}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_install PROPERTIES LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77)
