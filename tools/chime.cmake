# The generator of the confirmation sound, resources/mywave.wav. The sound
# test regenerates it and checks that the committed file still matches.
add_executable(make_chime ${CMAKE_CURRENT_LIST_DIR}/make_chime.cpp)
