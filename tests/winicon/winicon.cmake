# The Windows icon read by icoutils, a reader we did not write: four pictures
# of 16, 32, 48 and 256 pixels, each equal to the desktop icon of its size.
add_test(NAME winicon.icoutils
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_icon.sh ${CMAKE_BINARY_DIR}/icons)
set_tests_properties(winicon.icoutils PROPERTIES LABELS integration)
