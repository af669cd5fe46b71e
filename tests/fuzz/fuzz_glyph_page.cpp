// libFuzzer target: any bytes as the font's glyph page, then text of every kind laid out with it.
#include <vector>

#include "fuzz_support.h"
#include "platform/render/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::folder();
    eng::Font font;
    std::string error;
    if (!font.load_from_memory(std::string_view(reinterpret_cast<const char*>(data), size), error)) return 0;
    std::vector<eng::GlyphQuad> quads;
    for (const char* text : {"Toy Train", "AV\nWA  \xC3\xA9\xE2\x80\xA6", "\xF0\x9F\x9A\x82?\t\r", ""}) {
        font.layout(text, 1.0f, 0.5f, quads);
        (void)font.measure(text, 2.0f);
    }
    return 0;
}
