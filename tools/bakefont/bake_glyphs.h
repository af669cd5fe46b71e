// The build's half of the game's font: reads our own TrueType font (content/fonts), draws the
// characters of charset.txt into a coverage atlas and writes the glyph page the game reads
// (src/platform/render/glyph_page.h). The font is parsed here, on the build machine, never by
// the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/glyph_page.h"

namespace bakefont {

// The characters to bake, from charset.txt: one a line, as U+XXXX or a range U+XXXX-U+YYYY,
// anything after them a note; '#' starts a comment line. Sorted and without repeats; false
// with the line named when a line is neither.
bool read_charset(std::string_view text, std::vector<char32_t>& out, std::string& error);

// Draws every character at pixel_height (the height of a line, ascender to descender) into
// the smallest doubling atlas from 128x128 that holds them, 2 pixels apart, in sixteen steps of
// coverage; kerning for every two of them. A character the font lacks is an error (the page would draw '?' for it).
bool bake_glyphs(const std::vector<unsigned char>& ttf, const std::vector<char32_t>& chars, float pixel_height,
                 eng::GlyphPage& out, std::string& error);

// The page's bytes, as decode_glyph_page reads them.
std::string encode_glyph_page(const eng::GlyphPage& page);

}  // namespace bakefont
