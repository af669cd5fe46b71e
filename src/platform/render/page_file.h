// Atlas pages as the build packs them: premultiplied RGBA8, zstd-compressed, behind a small
// header, so loading one is a decompress straight into the buffer the GPU upload reads.
//   bytes 0-7   "TTPAGE1\n"
//   bytes 8-15  width, height (little-endian 32-bit)
//   bytes 16-   one zstd frame of width * height * 4 bytes, top row first
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/image.h"

namespace eng {

constexpr int kMaxPageSide = 8192;
constexpr std::size_t kMaxPageFileBytes = 256u << 20;
constexpr char kPageMagic[8] = {'T', 'T', 'P', 'A', 'G', 'E', '1', '\n'};
constexpr std::size_t kPageHeaderBytes = 16;

// `image` holds premultiplied pixels; level is zstd's (1 fast .. 19 small). Only the packer
// writes pages (tools/packatlas/encode_page.cpp), so the game carries only the decoder.
bool encode_page(const Image& image, int level, std::string& out, std::string& error);
// Checks the header, the frame's declared size and the decompressed size; on failure `out`
// is untouched and `error` says what is wrong (without the file's name: the caller adds it).
bool decode_page(std::string_view bytes, Image& out, std::string& error);

}  // namespace eng
