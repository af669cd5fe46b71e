# Renderer, images and fonts (eng_render): the same sources for desktop, headless and browser.
# Include from the top-level CMakeLists.txt, before add_subdirectory(src/platform/desktop).

# stb headers (libstb-dev). Searched outside any cross sysroot: they are plain headers.
find_path(ENG_STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(NOT TARGET eng_stb)
    add_library(eng_stb INTERFACE)
    target_include_directories(eng_stb SYSTEM INTERFACE ${ENG_STB_INCLUDE_DIR})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/zstd.cmake)

add_library(eng_render STATIC
    ${CMAKE_CURRENT_LIST_DIR}/image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/damage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyph_page.cpp)
target_include_directories(eng_render PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_features(eng_render PUBLIC cxx_std_20)
target_link_libraries(eng_render PRIVATE eng_stb eng_zstd)
include(${CMAKE_CURRENT_LIST_DIR}/../base/base.cmake)
target_link_libraries(eng_render PUBLIC eng_base)
if(NOT EMSCRIPTEN)
    # emcc provides WebGL behind <GLES2/gl2.h> by itself. On desktop, glvnd's libGLESv2
    # dispatches to whichever context is current, ES 2 or the GL 2.1 fallback alike.
    find_path(ENG_GLES2_INCLUDE_DIR GLES2/gl2.h REQUIRED)
    find_library(ENG_GLESV2_LIBRARY GLESv2 REQUIRED)
    target_include_directories(eng_render SYSTEM PUBLIC ${ENG_GLES2_INCLUDE_DIR})
    target_link_libraries(eng_render PUBLIC ${ENG_GLESV2_LIBRARY})
endif()

set(ENG_PLATFORM_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/../../../tests/platform)
if(BUILD_TESTING AND NOT EMSCRIPTEN)
    find_package(GTest REQUIRED)
    find_package(SDL2 REQUIRED CONFIG)
    include(GoogleTest)
    # The font test needs no GL; the renderer test makes its own offscreen SDL context.
    add_executable(test_font ${ENG_PLATFORM_TESTS_DIR}/test_font.cpp)
    target_link_libraries(test_font PRIVATE eng_render GTest::gtest_main)
    target_compile_definitions(test_font PRIVATE
        ENG_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/../../..")
    gtest_discover_tests(test_font)

    add_executable(test_damage ${ENG_PLATFORM_TESTS_DIR}/test_damage.cpp)
    target_link_libraries(test_damage PRIVATE eng_render GTest::gtest_main)
    gtest_discover_tests(test_damage)

    add_executable(test_gl_renderer ${ENG_PLATFORM_TESTS_DIR}/test_gl_renderer.cpp)
    target_link_libraries(test_gl_renderer PRIVATE eng_render SDL2::SDL2 GTest::gtest_main)
    gtest_discover_tests(test_gl_renderer PROPERTIES ENVIRONMENT SDL_VIDEODRIVER=offscreen)
endif()
