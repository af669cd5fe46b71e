#include "platform/render/page_file.h"

#include <zstd.h>

#include <cstring>

namespace eng {

namespace {

std::uint32_t get32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

bool decode_page(std::string_view bytes, Image& out, std::string& error) {
    if (bytes.size() < kPageHeaderBytes || std::memcmp(bytes.data(), kPageMagic, sizeof kPageMagic) != 0) {
        error = "header: not an atlas page (TTPAGE1)";
        return false;
    }
    const std::uint32_t w = get32(bytes, 8), h = get32(bytes, 12);
    if (w == 0 || h == 0 || w > kMaxPageSide || h > kMaxPageSide) {
        error = "header: size " + std::to_string(w) + "x" + std::to_string(h) + " is not 1 to " +
                std::to_string(kMaxPageSide) + " on each side";
        return false;
    }
    const std::size_t want = static_cast<std::size_t>(w) * h * 4;
    const char* data = bytes.data() + kPageHeaderBytes;
    const std::size_t size = bytes.size() - kPageHeaderBytes;
    if (ZSTD_getFrameContentSize(data, size) != want) {
        error = "pixels: the compressed frame does not hold " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
        return false;
    }
    Image img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.rgba.resize(want);
    const std::size_t n = ZSTD_decompress(img.rgba.data(), want, data, size);
    if (ZSTD_isError(n) || n != want) {
        error = std::string("pixels: ") + (ZSTD_isError(n) ? ZSTD_getErrorName(n) : "short data");
        return false;
    }
    out = std::move(img);
    return true;
}

}  // namespace eng
