# eng_vorbis: libvorbisfile, the reference Vorbis decoder, which the game's sounds decode with.
# Desktop: Debian's (libvorbis-dev). Browser and fuzz targets: emscripten's port downloads from elsewhere, so the
# decoder is compiled from Debian's own source tarballs of libvorbis and libogg, fetched once
# into build/_downloads and refused unless their SHA-256 is the one pinned here. (The browser's
# own decodeAudioData was the other way: no wasm bytes, but not every phone's browser decodes
# Ogg Vorbis, and it answers later, so a clip's first play would be silent.)
if(TARGET eng_vorbis)
    return()
endif()
add_library(eng_vorbis INTERFACE)
# The fuzz targets take the same source as the browser, so the fuzzer sees inside the decoder
# (Debian's library is not instrumented) and fuzzes what the browser ships.
if(NOT EMSCRIPTEN AND NOT TOYTRAIN_FUZZ)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ENG_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
    target_link_libraries(eng_vorbis INTERFACE PkgConfig::ENG_VORBISFILE)
    return()
endif()

# Fetches `url` into build/_downloads/`name` (once, checked) and unpacks the parts named after
# `folder` (a file of the last part tells they are there) into the build tree.
function(eng_fetch_source name url sha256 folder marker)
    set(tarball "${CMAKE_SOURCE_DIR}/build/_downloads/${name}")
    if(EXISTS "${tarball}")
        file(SHA256 "${tarball}" have)
        if(NOT have STREQUAL sha256)
            message(FATAL_ERROR "${tarball}: SHA-256 ${have} is not the pinned ${sha256}; delete it to fetch it again")
        endif()
    else()
        # Downloaded beside its final name and renamed only once it checks out.
        file(DOWNLOAD "${url}" "${tarball}.part" EXPECTED_HASH SHA256=${sha256} TLS_VERIFY ON STATUS status)
        list(GET status 0 code)
        if(NOT code EQUAL 0)
            file(REMOVE "${tarball}.part")
            message(FATAL_ERROR "${name}: ${url}: ${status}")
        endif()
        file(RENAME "${tarball}.part" "${tarball}")
    endif()
    if(NOT EXISTS "${CMAKE_BINARY_DIR}/${folder}/${marker}")
        list(TRANSFORM ARGN PREPEND "${folder}/")
        file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${CMAKE_BINARY_DIR}" PATTERNS ${ARGN})
    endif()
endfunction()

eng_fetch_source(libogg_1.3.5.orig.tar.xz
    "https://deb.debian.org/debian/pool/main/libo/libogg/libogg_1.3.5.orig.tar.xz"
    c4d91be36fc8e54deae7575241e03f4211eb102afb3fc0775fbbc1b740016705 libogg-1.3.5 src/framing.c
    COPYING include src)
eng_fetch_source(libvorbis_1.3.7.orig.tar.gz
    "https://deb.debian.org/debian/pool/main/libv/libvorbis/libvorbis_1.3.7.orig.tar.gz"
    0e982409a9c3fc82ee06e08205b1355e5c6aa4c36bca58146ef399621b0ce5ab libvorbis-1.3.7 lib/vorbisfile.c
    COPYING include lib)

# What libogg's configure would write: its fixed-size integer types.
set(ENG_OGG_CONFIG "${CMAKE_BINARY_DIR}/libogg-config")
file(WRITE "${ENG_OGG_CONFIG}/ogg/config_types.h.new"
    "#ifndef __CONFIG_TYPES_H__\n#define __CONFIG_TYPES_H__\n#include <stdint.h>\n"
    "typedef int16_t ogg_int16_t;\ntypedef uint16_t ogg_uint16_t;\ntypedef int32_t ogg_int32_t;\n"
    "typedef uint32_t ogg_uint32_t;\ntypedef int64_t ogg_int64_t;\ntypedef uint64_t ogg_uint64_t;\n#endif\n")
file(COPY_FILE "${ENG_OGG_CONFIG}/ogg/config_types.h.new" "${ENG_OGG_CONFIG}/ogg/config_types.h" ONLY_IF_DIFFERENT)

set(ENG_OGG "${CMAKE_BINARY_DIR}/libogg-1.3.5")
set(ENG_VORBIS "${CMAKE_BINARY_DIR}/libvorbis-1.3.7/lib")
# The decoding half of libvorbis (block.c and registry.c name the analysis parts, which the
# linker then drops), vorbisfile on top, libogg under it.
set(ENG_VORBIS_PARTS mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0
    res0 mapping0 registry codebook sharedbook lookup bitrate vorbisfile)
list(TRANSFORM ENG_VORBIS_PARTS PREPEND "${ENG_VORBIS}/")
list(TRANSFORM ENG_VORBIS_PARTS APPEND ".c")
add_library(eng_vorbis_code STATIC ${ENG_VORBIS_PARTS} ${ENG_OGG}/src/bitwise.c ${ENG_OGG}/src/framing.c)
target_include_directories(eng_vorbis_code SYSTEM PUBLIC ${ENG_OGG_CONFIG} ${ENG_OGG}/include
    ${CMAKE_BINARY_DIR}/libvorbis-1.3.7/include)
target_include_directories(eng_vorbis_code PRIVATE ${ENG_VORBIS})
target_compile_options(eng_vorbis_code PRIVATE -w)
target_link_libraries(eng_vorbis INTERFACE eng_vorbis_code)
