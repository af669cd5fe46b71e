# The glyph baker (desktop builds only): bakefont_lib for the tests, bakefont the program that
# content/tools/bake_font.sh runs. stb_truetype reads our own font here, never in the game.
if(EMSCRIPTEN OR TARGET bakefont)
    return()
endif()
set(BAKEFONT_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(bakefont_lib STATIC ${BAKEFONT_DIR}/bake_glyphs.cpp)
target_include_directories(bakefont_lib PUBLIC ${BAKEFONT_DIR})
target_link_libraries(bakefont_lib PUBLIC eng_render PRIVATE eng_stb eng_zstd)
add_executable(bakefont ${BAKEFONT_DIR}/main.cpp)
target_link_libraries(bakefont PRIVATE bakefont_lib eng_base)
if(TARGET test_font)
    target_link_libraries(test_font PRIVATE bakefont_lib)
endif()
