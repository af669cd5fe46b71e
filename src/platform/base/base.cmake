# The base pieces the audio and render libraries stand on too (eng_base): the log, bounded
# reads and safe writes. Included by audio.cmake and render.cmake; the rest of base/ is in
# the platform library.
if(NOT TARGET eng_base)
    add_library(eng_base STATIC ${CMAKE_CURRENT_LIST_DIR}/file_io.cpp ${CMAKE_CURRENT_LIST_DIR}/log.cpp)
    target_include_directories(eng_base PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
    target_compile_features(eng_base PUBLIC cxx_std_20)
endif()
