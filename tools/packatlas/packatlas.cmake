# The atlas packer and the pages it makes. Included from the top level. The packer is a
# program for this machine (host/): the desktop build builds it with the game, the browser
# build beside itself with the host's compiler.
#   TOYTRAIN_PACKS_DIR   where the pages and index.json go (the game reads them there)
#   TOYTRAIN_PACK_FILES  every file written there, for whoever ships them
#   toytrain_packs       the target that writes them
set(TOYTRAIN_PACKS_DIR "${CMAKE_BINARY_DIR}/packs")
# Where the game looks for them: the browser's preloaded files hold them at /packs.
if(EMSCRIPTEN)
    set(TOYTRAIN_RUNTIME_PACKS_DIR /packs)
else()
    set(TOYTRAIN_RUNTIME_PACKS_DIR ${TOYTRAIN_PACKS_DIR})
endif()
set(PACKATLAS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PACKATLAS_SRC ${CMAKE_CURRENT_LIST_DIR}/../../src)

if(NOT EMSCRIPTEN)
    add_subdirectory(${PACKATLAS_DIR}/host ${CMAKE_BINARY_DIR}/packatlas-host)
    set(PACKATLAS_COMMAND $<TARGET_FILE:packatlas>)
    set(PACKATLAS_DEPENDS packatlas)
else()
    # emcc cannot make a program for this machine: a small build of its own with the host's
    # compiler, from the same sources.
    include(ExternalProject)
    ExternalProject_Add(packatlas_host
        SOURCE_DIR ${PACKATLAS_DIR}/host
        BINARY_DIR ${CMAKE_BINARY_DIR}/packatlas-host
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/packatlas-host/packatlas)
    set(PACKATLAS_COMMAND ${CMAKE_BINARY_DIR}/packatlas-host/packatlas)
    # The program file too, so that a changed packer packs again.
    set(PACKATLAS_DEPENDS packatlas_host ${PACKATLAS_COMMAND})
endif()

file(GLOB PACKATLAS_INPUTS CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/content/atlases/*.json ${CMAKE_SOURCE_DIR}/content/atlases/*.png
    ${CMAKE_SOURCE_DIR}/content/scenes/*.json)
add_custom_command(OUTPUT ${TOYTRAIN_PACKS_DIR}/index.json
    COMMAND ${PACKATLAS_COMMAND} ${CMAKE_SOURCE_DIR}/content ${TOYTRAIN_PACKS_DIR}
    # The packer leaves an unchanged index.json as it was: marked done, or every build packs again.
    COMMAND ${CMAKE_COMMAND} -E touch ${TOYTRAIN_PACKS_DIR}/index.json
    DEPENDS ${PACKATLAS_DEPENDS} ${PACKATLAS_INPUTS}
    COMMENT "Packing the atlases"
    VERBATIM)
add_custom_target(toytrain_packs ALL DEPENDS ${TOYTRAIN_PACKS_DIR}/index.json)
# The pages' names come from the packing, so shipping takes the folder; index.json lists
# every page and which scenes show it.
set(TOYTRAIN_PACK_FILES ${TOYTRAIN_PACKS_DIR})
