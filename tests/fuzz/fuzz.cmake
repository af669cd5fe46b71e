# One libFuzzer target per reader of bytes from outside (the fuzz preset builds them with clang;
# scripts/fuzz.sh runs them all) and, in every build with tests, a replay of each target's
# regressions (every input that ever crashed it, tests/fuzz/regressions/NAME/) and of a real
# content file through the same code, built with the normal compiler.
option(TOYTRAIN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(TOYTRAIN_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TOYTRAIN_FUZZ_TARGETS scene_file atlas pack_index page sound sound_manifest glyph_page settings)
# The real file each replay also reads: the target's own ordinary input.
set(TOYTRAIN_FUZZ_SAMPLE_scene_file ${CMAKE_SOURCE_DIR}/content/scenes/0.json)
set(TOYTRAIN_FUZZ_SAMPLE_atlas ${CMAKE_SOURCE_DIR}/content/atlases/common.json)
set(TOYTRAIN_FUZZ_SAMPLE_pack_index ${TOYTRAIN_PACKS_DIR}/index.json)
set(TOYTRAIN_FUZZ_SAMPLE_page ${TOYTRAIN_PACKS_DIR})
set(TOYTRAIN_FUZZ_SAMPLE_sound ${CMAKE_SOURCE_DIR}/tests/platform/fixtures/audio/tick.ogg)
set(TOYTRAIN_FUZZ_SAMPLE_sound_manifest ${CMAKE_SOURCE_DIR}/content/sounds/sounds.json)
set(TOYTRAIN_FUZZ_SAMPLE_glyph_page ${CMAKE_SOURCE_DIR}/content/fonts/DejaVuSans-Bold.glyphs)
set(TOYTRAIN_FUZZ_SAMPLE_settings ${TOYTRAIN_FUZZ_DIR}/seeds/settings.txt)

foreach(name ${TOYTRAIN_FUZZ_TARGETS})
    set(source ${TOYTRAIN_FUZZ_DIR}/fuzz_${name}.cpp)
    if(TOYTRAIN_FUZZ AND NOT EMSCRIPTEN)
        add_executable(fuzz_${name} ${source})
        target_link_libraries(fuzz_${name} PRIVATE game)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    endif()
    if(BUILD_TESTING AND NOT EMSCRIPTEN)
        add_executable(replay_${name} ${source} ${TOYTRAIN_FUZZ_DIR}/replay_main.cpp)
        target_link_libraries(replay_${name} PRIVATE game)
        set(inputs ${TOYTRAIN_FUZZ_SAMPLE_${name}})
        if(EXISTS ${TOYTRAIN_FUZZ_DIR}/regressions/${name})
            list(APPEND inputs ${TOYTRAIN_FUZZ_DIR}/regressions/${name})
        endif()
        add_test(NAME Fuzz.${name}_regressions_replay COMMAND replay_${name} ${inputs})
    endif()
endforeach()
