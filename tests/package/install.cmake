# The install layout and the data lookup of the installed program. The
# package's own checks (lintian, apt) run from scripts/test on the .deb.
add_test(NAME package_install COMMAND ${dir}/install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_install PROPERTIES LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77)

# The desktop entry, its action and the window's class and icon under Xvfb.
add_test(NAME package_desktop
         COMMAND ${dir}/desktop_test.sh $<TARGET_FILE:quorvane> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/icons)
set_tests_properties(package_desktop PROPERTIES LABELS integration TIMEOUT 180 SKIP_RETURN_CODE 77
                     ENVIRONMENT "QV_DATA=${CMAKE_BINARY_DIR}/data")
