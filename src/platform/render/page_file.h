// Atlas pages as the build packs them: premultiplied RGBA8, zstd-compressed, behind a small
// header, so loading one is a decompress straight into the buffer the GPU upload reads.
//   bytes 0-7   "TTPAGE1\n", or "TTPAGE2\n" for a page packed against another (below)
//   bytes 8-15  width, height (little-endian 32-bit)
//   TTPAGE1: bytes 16-   one zstd frame of width * height * 4 bytes, top row first
//   TTPAGE2: byte 16     n, the length of the reference page's file name (1-64)
//            bytes 17-   that name (a TTPAGE1 page of the same size in the same folder), then
//                        one zstd frame that starts from the reference's pixels: the pages of
//                        one atlas in another colour share most of their bytes, so a page
//                        packed against its sibling is often half its size or less.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"

namespace eng {

// The limits of the page reader, each checked before the bytes it guards are allocated.
constexpr int kMaxPageSide = 8192;
constexpr std::size_t kMaxPageFileBytes = 256u << 20;
constexpr char kPageMagic[8] = {'T', 'T', 'P', 'A', 'G', 'E', '1', '\n'};
constexpr char kPageAgainstMagic[8] = {'T', 'T', 'P', 'A', 'G', 'E', '2', '\n'};
constexpr std::size_t kPageHeaderBytes = 16;
constexpr std::size_t kMaxPageReferenceName = 64;

// `image` holds premultiplied pixels; level is zstd's (1 fast .. 19 small, 22 smallest). With
// `reference` (a page of the same size, written as `reference_name` beside this one) the page
// is packed against it. Only the packer writes pages (tools/packatlas/encode_page.cpp), so the
// game carries only the decoder.
bool encode_page(const Image& image, int level, std::string& out, std::string& error,
                 const Image* reference = nullptr, std::string_view reference_name = {});

// The pages of one atlas, in the order of their numbers, for encode_pages.
struct PageToEncode {
    const Image* image;
    std::string file;         // its name in the packs folder
    std::vector<int> scenes;  // the scenes that load it, sorted
};
// Encodes each page alone or, where that is at least a fifth smaller, against an earlier page
// of the same size that stands alone and that every scene loading this page loads too (so the
// reference is always there when the page is decoded). One byte string per page. Which page
// to pack against is decided at `choosing_level` when `level` is higher: the choice needs only
// the sizes' ratio, and the highest levels take several times as long per page.
bool encode_pages(const std::vector<PageToEncode>& pages, int level, std::vector<std::string>& out, std::string& error,
                  int choosing_level = 19);

// The size a page must have (the index's): a header that claims another is refused before a
// byte is allocated or decoded, so a small file claiming 8192x8192 costs nothing. {0, 0}: any
// size up to kMaxPageSide (tools, tests).
struct PageSize {
    int width = 0, height = 0;
};
// Checks the header, the frame's declared size and the decompressed size; on failure `out`
// is left empty and `error` says what is wrong (without the file's name: the caller adds it).
// The pixels go into `out`'s own buffer, so an image kept for it decodes without allocating.
// A page packed against another reads that page from `folder` (which must be the same size).
bool decode_page(std::string_view bytes, const std::string& folder, Image& out, std::string& error,
                 PageSize expected = {});
// The same with the reference's pixels at hand (nullptr for a page of its own).
bool decode_page_against(std::string_view bytes, const Image* reference, Image& out, std::string& error,
                         PageSize expected = {});
// True when the page is packed against a page that is not in `folder` (yet): in the browser
// the two may arrive in either order.
bool page_reference_missing(std::string_view bytes, const std::string& folder);
// The folder a page file's references are in: the page's own.
std::string page_folder(const std::string& page_path);

}  // namespace eng
