#include <zstd.h>

#include "platform/render/page_file.h"

namespace eng {

namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

bool encode_page(const Image& image, int level, std::string& out, std::string& error) {
    if (!image.valid() || image.width > kMaxPageSide || image.height > kMaxPageSide) {
        error = "page image has no pixels, a wrong buffer size or a side over " + std::to_string(kMaxPageSide);
        return false;
    }
    std::string bytes(kPageMagic, sizeof kPageMagic);
    put32(bytes, static_cast<std::uint32_t>(image.width));
    put32(bytes, static_cast<std::uint32_t>(image.height));
    const std::size_t bound = ZSTD_compressBound(image.rgba.size());
    bytes.resize(kPageHeaderBytes + bound);
    const std::size_t n = ZSTD_compress(bytes.data() + kPageHeaderBytes, bound, image.rgba.data(), image.rgba.size(), level);
    if (ZSTD_isError(n)) {
        error = std::string("zstd: ") + ZSTD_getErrorName(n);
        return false;
    }
    bytes.resize(kPageHeaderBytes + n);
    out = std::move(bytes);
    return true;
}

}  // namespace eng
