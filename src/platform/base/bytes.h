// Little-endian numbers out of a file's bytes, as our own files store them (the glyph page,
// the atlas pages). The caller has checked that the bytes at `at` lie inside `b`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace eng {

inline std::uint32_t le_u32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

inline std::uint16_t le_u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

inline float le_f32(std::string_view b, std::size_t at) {
    const std::uint32_t bits = le_u32(b, at);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace eng
