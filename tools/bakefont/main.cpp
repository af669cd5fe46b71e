// bakefont FONT.ttf CHARSET.txt PIXEL_HEIGHT OUT.glyphs: bakes the game's glyph page. Run by
// content/tools/bake_font.sh; the page is committed beside the font.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bake_glyphs.h"
#include "platform/base/file_io.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bakefont FONT.ttf CHARSET.txt PIXEL_HEIGHT OUT.glyphs\n");
        return 2;
    }
    const float height = std::strtof(argv[3], nullptr);
    std::string ttf, charset, error;
    for (const auto& [path, into] : {std::pair{argv[1], &ttf}, std::pair{argv[2], &charset}})
        if (const eng::FileRead r = eng::read_file(path, 64u << 20, *into); !r.ok()) {
            std::fprintf(stderr, "bakefont: %s\n", r.error.c_str());
            return 1;
        }
    std::vector<char32_t> chars;
    eng::GlyphPage page;
    if (!bakefont::read_charset(charset, chars, error)) {
        std::fprintf(stderr, "bakefont: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (!bakefont::bake_glyphs(std::vector<unsigned char>(ttf.begin(), ttf.end()), chars, height, page, error)) {
        std::fprintf(stderr, "bakefont: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!eng::write_file_atomically(argv[4], bakefont::encode_glyph_page(page), error)) {
        std::fprintf(stderr, "bakefont: %s\n", error.c_str());
        return 1;
    }
    std::printf("bakefont: %zu glyphs, %zu kerning pairs, %dx%d atlas -> %s\n", page.glyphs.size(),
                page.kerning.size(), page.width, page.height, argv[4]);
    return 0;
}
