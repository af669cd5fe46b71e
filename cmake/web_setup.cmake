# Browser build settings that every target needs, so include() this before any target exists.

# nlohmann-json throws on malformed scene files and the loader catches: without this a throw aborts.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page's content is preloaded into the virtual file system at /content.
set(TOYTRAIN_CONTENT_DIR /content)

# nlohmann-json is header-only, but the host's /usr/include must stay off emscripten's include
# path (its libc headers would win over emscripten's), so link just its folder into the build tree.
set(ENG_WEB_JSON_DIR ${CMAKE_BINARY_DIR}/eng_host_headers)
if(NOT EXISTS ${ENG_WEB_JSON_DIR}/nlohmann)
    file(MAKE_DIRECTORY ${ENG_WEB_JSON_DIR})
    file(CREATE_LINK /usr/include/nlohmann ${ENG_WEB_JSON_DIR}/nlohmann SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ENG_WEB_JSON_DIR})
endif()
