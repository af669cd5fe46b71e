# eng_zstd: the zstd decoder the game unpacks its atlas pages with.
# Desktop: Debian's libzstd (libzstd-dev). Browser: emscripten has no zstd, so its decoder is
# compiled from Debian's own source tarball, fetched once into build/_downloads and refused
# unless its SHA-256 is the one pinned here.
if(TARGET eng_zstd)
    return()
endif()
if(NOT EMSCRIPTEN)
    find_path(ENG_ZSTD_INCLUDE_DIR zstd.h REQUIRED)
    find_library(ENG_ZSTD_LIBRARY zstd REQUIRED)
    add_library(eng_zstd INTERFACE)
    target_include_directories(eng_zstd SYSTEM INTERFACE ${ENG_ZSTD_INCLUDE_DIR})
    target_link_libraries(eng_zstd INTERFACE ${ENG_ZSTD_LIBRARY})
    return()
endif()

set(ENG_ZSTD_VERSION 1.5.4)
set(ENG_ZSTD_URL "https://deb.debian.org/debian/pool/main/libz/libzstd/libzstd_1.5.4+dfsg2.orig.tar.xz")
set(ENG_ZSTD_SHA256 8cf4bbb65e77ec348d052c8d6230eba66d435bddf64c8b5be2fcb16880c19953)
set(ENG_ZSTD_TARBALL "${CMAKE_SOURCE_DIR}/build/_downloads/libzstd_1.5.4+dfsg2.orig.tar.xz")
set(ENG_ZSTD_SOURCE "${CMAKE_BINARY_DIR}/zstd-${ENG_ZSTD_VERSION}")

if(EXISTS "${ENG_ZSTD_TARBALL}")
    file(SHA256 "${ENG_ZSTD_TARBALL}" ENG_ZSTD_HAVE)
    if(NOT ENG_ZSTD_HAVE STREQUAL ENG_ZSTD_SHA256)
        message(FATAL_ERROR "${ENG_ZSTD_TARBALL}: SHA-256 ${ENG_ZSTD_HAVE} is not the pinned "
                            "${ENG_ZSTD_SHA256}; delete it to fetch it again")
    endif()
else()
    # Downloaded beside its final name and renamed only once it checks out.
    file(DOWNLOAD "${ENG_ZSTD_URL}" "${ENG_ZSTD_TARBALL}.part"
         EXPECTED_HASH SHA256=${ENG_ZSTD_SHA256} TLS_VERIFY ON STATUS ENG_ZSTD_STATUS)
    list(GET ENG_ZSTD_STATUS 0 ENG_ZSTD_CODE)
    if(NOT ENG_ZSTD_CODE EQUAL 0)
        file(REMOVE "${ENG_ZSTD_TARBALL}.part")
        message(FATAL_ERROR "zstd source: ${ENG_ZSTD_URL}: ${ENG_ZSTD_STATUS}")
    endif()
    file(RENAME "${ENG_ZSTD_TARBALL}.part" "${ENG_ZSTD_TARBALL}")
endif()
if(NOT EXISTS "${ENG_ZSTD_SOURCE}/lib/zstd.h")
    file(ARCHIVE_EXTRACT INPUT "${ENG_ZSTD_TARBALL}" DESTINATION "${CMAKE_BINARY_DIR}"
         PATTERNS zstd-${ENG_ZSTD_VERSION}/lib/common zstd-${ENG_ZSTD_VERSION}/lib/decompress
                  zstd-${ENG_ZSTD_VERSION}/lib/zstd.h zstd-${ENG_ZSTD_VERSION}/lib/zstd_errors.h
                  zstd-${ENG_ZSTD_VERSION}/LICENSE)
endif()

set(ENG_ZSTD_LIB "${ENG_ZSTD_SOURCE}/lib")
add_library(eng_zstd STATIC
    ${ENG_ZSTD_LIB}/common/entropy_common.c ${ENG_ZSTD_LIB}/common/error_private.c
    ${ENG_ZSTD_LIB}/common/fse_decompress.c ${ENG_ZSTD_LIB}/common/xxhash.c
    ${ENG_ZSTD_LIB}/common/zstd_common.c ${ENG_ZSTD_LIB}/common/debug.c
    ${ENG_ZSTD_LIB}/decompress/huf_decompress.c ${ENG_ZSTD_LIB}/decompress/zstd_ddict.c
    ${ENG_ZSTD_LIB}/decompress/zstd_decompress.c ${ENG_ZSTD_LIB}/decompress/zstd_decompress_block.c)
target_include_directories(eng_zstd SYSTEM PUBLIC ${ENG_ZSTD_LIB})
# Plain C for wasm: no x86 assembly, no threads, no legacy formats, no tracing hooks.
target_compile_definitions(eng_zstd PRIVATE ZSTD_DISABLE_ASM=1 ZSTD_LEGACY_SUPPORT=0 ZSTD_NO_TRACE=1)
target_compile_options(eng_zstd PRIVATE -w)
