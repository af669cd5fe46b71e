# The browser target: toytrain.js + .wasm + .data next to web/index.html, in
# TOYTRAIN_WEB_OUTPUT_DIR, then the service worker and the compressed copies made from all of
# it. Included from the top level under if(EMSCRIPTEN).
set(TOYTRAIN_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the page is written to")
set(TOYTRAIN_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web)

add_library(eng_web STATIC
    ${TOYTRAIN_WEB_DIR}/web_shell.cpp
    ${TOYTRAIN_WEB_DIR}/web_services.cpp
    ${TOYTRAIN_WEB_DIR}/web_probe.cpp)
target_link_libraries(eng_web PUBLIC platform)

add_executable(toytrain_web src/app/main_web.cpp)
target_link_libraries(toytrain_web PRIVATE game eng_web)
set_target_properties(toytrain_web PROPERTIES
    OUTPUT_NAME toytrain
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${TOYTRAIN_WEB_OUTPUT_DIR})

# Everything the game reads at run time, staged in the page's content/ folder by
# scripts/web-content.py: the scene files, the font cut to the characters the game bakes, the
# sounds packed, the atlas files the scenes read, and plan.json, from which the page fetches
# what the menu needs before the game starts and the rest while it plays (index.html). The art
# sources and the scripts stay behind. The atlas descriptions come from TOYTRAIN_ATLAS_DIR.
if(NOT TOYTRAIN_ATLAS_DIR)
    set(TOYTRAIN_ATLAS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/content/atlases)
endif()
set(TOYTRAIN_WEB_CONTENT_DIR ${TOYTRAIN_WEB_OUTPUT_DIR}/content)
file(GLOB_RECURSE TOYTRAIN_WEB_CONTENT_SOURCES CONFIGURE_DEPENDS
    ${TOYTRAIN_ATLAS_DIR}/*
    ${CMAKE_CURRENT_SOURCE_DIR}/content/fonts/*
    ${CMAKE_CURRENT_SOURCE_DIR}/content/scenes/*.json
    ${CMAKE_CURRENT_SOURCE_DIR}/content/sounds/*)
# The atlas packer's pages, when it is part of the build: shipped from its folder as packs/.
set(TOYTRAIN_WEB_PACKS_ARGS)
set(TOYTRAIN_WEB_PACKS_DEPENDS)
if(TARGET toytrain_packs)
    set(TOYTRAIN_WEB_PACKS_ARGS --packs ${TOYTRAIN_PACKS_DIR})
    set(TOYTRAIN_WEB_PACKS_DEPENDS toytrain_packs ${TOYTRAIN_PACKS_DIR}/index.json)
endif()
add_custom_command(OUTPUT ${TOYTRAIN_WEB_CONTENT_DIR}/plan.json
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/scripts/web-content.py ${CMAKE_CURRENT_SOURCE_DIR}/content
        ${TOYTRAIN_ATLAS_DIR} ${TOYTRAIN_WEB_OUTPUT_DIR} ${TOYTRAIN_WEB_PACKS_ARGS}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/web-content.py ${CMAKE_CURRENT_SOURCE_DIR}/content/tools/pack_sounds.py
        ${TOYTRAIN_WEB_CONTENT_SOURCES} ${TOYTRAIN_WEB_PACKS_DEPENDS}
    COMMENT "Staging the page's content"
    VERBATIM)
add_custom_target(toytrain_web_content DEPENDS ${TOYTRAIN_WEB_CONTENT_DIR}/plan.json)
set(TOYTRAIN_WEB_LINK_FLAGS
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=1
    -sINITIAL_MEMORY=64MB
    -sALLOW_MEMORY_GROWTH=1
    # The page writes the content it fetches into the file system before and during the run.
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=[ccall,FS,addRunDependency,removeRunDependency]
    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_toytrain_query,_toytrain_state,_toytrain_log,_toytrain_allocations]
    --post-js=${TOYTRAIN_WEB_DIR}/web_probe.js)
target_link_options(toytrain_web PRIVATE ${TOYTRAIN_WEB_LINK_FLAGS})
set_property(TARGET toytrain_web APPEND PROPERTY LINK_DEPENDS ${TOYTRAIN_WEB_DIR}/web_probe.js)

# The page itself: copied on every build so an edited index.html needs no relink.
file(GLOB TOYTRAIN_WEB_STATIC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*)
list(FILTER TOYTRAIN_WEB_STATIC EXCLUDE REGEX "\\.in$")  # templates: see below
add_custom_target(toytrain_web_page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOYTRAIN_WEB_OUTPUT_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TOYTRAIN_WEB_STATIC} ${TOYTRAIN_WEB_OUTPUT_DIR}
    # Left by builds that preloaded all the content in one file: not part of the page any more.
    COMMAND ${CMAKE_COMMAND} -E rm -f ${TOYTRAIN_WEB_OUTPUT_DIR}/toytrain.data
    DEPENDS ${TOYTRAIN_WEB_STATIC}
    COMMENT "Copying the web page")

# Last, from whatever the steps above wrote: sw.js (from web/sw.js.in) lists the build's files
# with their digests, and NAME.br / NAME.gz copies are brought up to date. Runs on every build;
# it only recompresses what changed.
add_custom_target(toytrain_web_finish ALL
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/scripts/finish-web.py
        ${TOYTRAIN_WEB_OUTPUT_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js.in
    COMMENT "Service worker and compressed copies"
    VERBATIM)
add_dependencies(toytrain_web_finish toytrain_web toytrain_web_page toytrain_web_content)
