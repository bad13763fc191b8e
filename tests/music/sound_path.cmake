# The show's own sound path plays the forged module: SDL's disk audio driver
# captures what the program mixes, compared with openmpt123's render.
if(NOT QV_TSAN)
  add_test(NAME music_sound_path
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_sound_path.sh $<TARGET_FILE:quorvane> ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(music_sound_path PROPERTIES LABELS integration TIMEOUT 180)
endif()
