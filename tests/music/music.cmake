# The module's unit tests call the forge's generators directly.
target_link_libraries(test_music PRIVATE quorvane_forge)

# Checks against libopenmpt, the player the show uses, and its command-line
# player openmpt123 with sox for measuring the rendered sound.
if(NOT TARGET PkgConfig::OPENMPT)
  pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
endif()
add_executable(test_music_oracle ${CMAKE_CURRENT_LIST_DIR}/oracle/playback_test.cpp)
target_link_libraries(test_music_oracle PRIVATE quorvane_forge PkgConfig::OPENMPT GTest::gtest_main)
gtest_discover_tests(test_music_oracle DISCOVERY_TIMEOUT 60 PROPERTIES LABELS oracle)

add_test(NAME music_openmpt123_info
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_info.sh $<TARGET_FILE:quorvane-forge>
          ${CMAKE_CURRENT_BINARY_DIR}/music_info)
add_test(NAME music_render_levels
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_render.sh $<TARGET_FILE:quorvane-forge>
          ${CMAKE_CURRENT_BINARY_DIR}/music_render)
set_tests_properties(music_openmpt123_info music_render_levels PROPERTIES LABELS oracle)
