# The sound layer, played through libasound into its file plugin. Needs the
# make_chime tool (tools/chime.cmake) to check the committed sound against.
velmora_add_qtest(tst_sound
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sound.cpp $<TARGET_OBJECTS:velmora_resources>
  LIBS platform PkgConfig::ALSA)
target_compile_definitions(tst_sound PRIVATE VELMORA_MAKE_CHIME="$<TARGET_FILE:make_chime>")
add_dependencies(tst_sound make_chime)
