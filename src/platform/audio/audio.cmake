# Audio layer: include() from the top-level CMakeLists.txt.
#   eng_audio    static library: ClipLibrary, SilentAudio, RecordingAudio, OpenALAudio, Mixer, OGG decoding
#   test_audio   GoogleTest executable (not on emscripten; needs BUILD_TESTING, e.g. include(CTest))
# Clips decode by libvorbisfile (cmake/vorbis.cmake) in audio_vorbis.cpp, on every target.
set(ENG_AUDIO_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ENG_AUDIO_SOURCES
    ${ENG_AUDIO_DIR}/audio.cpp
    ${ENG_AUDIO_DIR}/audio_openal.cpp
    ${ENG_AUDIO_DIR}/mixer.cpp
    ${ENG_AUDIO_DIR}/audio_vorbis.cpp)

add_library(eng_audio STATIC ${ENG_AUDIO_SOURCES})
target_compile_features(eng_audio PUBLIC cxx_std_20)
target_include_directories(eng_audio PUBLIC ${ENG_AUDIO_DIR}/../..)
include(${ENG_AUDIO_DIR}/../../../cmake/vorbis.cmake)
target_link_libraries(eng_audio PRIVATE eng_vorbis)
include(${ENG_AUDIO_DIR}/../base/base.cmake)
target_link_libraries(eng_audio PUBLIC eng_base)

if(EMSCRIPTEN)
    # emcc ships OpenAL: nothing to find. nlohmann-json lives in the host's /usr/include, which
    # must not go on an emscripten include path (its libc headers would win), so link just
    # that folder into the build tree.
    set(ENG_WEB_JSON_DIR ${CMAKE_BINARY_DIR}/eng_host_headers)
    if(NOT EXISTS ${ENG_WEB_JSON_DIR}/nlohmann)
        file(MAKE_DIRECTORY ${ENG_WEB_JSON_DIR})
        file(CREATE_LINK /usr/include/nlohmann ${ENG_WEB_JSON_DIR}/nlohmann SYMBOLIC)
    endif()
    target_include_directories(eng_audio SYSTEM PRIVATE ${ENG_WEB_JSON_DIR})
    target_link_options(eng_audio INTERFACE -lopenal)
else()
    if(NOT TARGET nlohmann_json::nlohmann_json)
        find_package(nlohmann_json REQUIRED)
    endif()
    target_link_libraries(eng_audio PRIVATE nlohmann_json::nlohmann_json)
    find_package(OpenAL REQUIRED)
    if(TARGET OpenAL::OpenAL)
        target_link_libraries(eng_audio PUBLIC OpenAL::OpenAL)
    else()
        target_link_libraries(eng_audio PUBLIC ${OPENAL_LIBRARY})
    endif()
    # The sources include <AL/al.h>; FindOpenAL's include dir is the AL folder itself.
    get_filename_component(ENG_OPENAL_INCLUDE_PARENT "${OPENAL_INCLUDE_DIR}" DIRECTORY)
    target_include_directories(eng_audio SYSTEM PUBLIC ${ENG_OPENAL_INCLUDE_PARENT})
endif()

if(BUILD_TESTING AND NOT EMSCRIPTEN)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    get_filename_component(ENG_AUDIO_ROOT "${ENG_AUDIO_DIR}/../../.." ABSOLUTE)
    add_executable(test_audio ${ENG_AUDIO_ROOT}/tests/platform/test_audio.cpp ${ENG_AUDIO_ROOT}/tests/support/heap_count.cpp)
    target_link_libraries(test_audio PRIVATE eng_audio GTest::gtest_main)
    target_include_directories(test_audio PRIVATE ${ENG_AUDIO_ROOT}/tests)
    target_compile_definitions(test_audio PRIVATE
        ENG_AUDIO_FIXTURES="${ENG_AUDIO_ROOT}/tests/platform/fixtures/audio"
        ENG_PACK_SOUNDS_TOOL="${ENG_AUDIO_ROOT}/content/tools/pack_sounds.py")
    gtest_discover_tests(test_audio DISCOVERY_TIMEOUT 30)
endif()
