#!/usr/bin/env bash
# Bakes the game's glyph page, content/fonts/DejaVuSans-Bold.glyphs, from the font and the
# characters in content/fonts/charset.txt, with the dev build's bakefont (g++, libstb-dev,
# libzstd-dev). Run it after editing charset.txt and commit the page; CTest's
# GlyphPage.committed_page_is_baked_from_the_charset fails until then.
#   content/tools/bake_font.sh [BUILD_DIR]      default build/dev
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
cmake --build "$build" --target bakefont -j 4 >/dev/null
"$build/bakefont" content/fonts/DejaVuSans-Bold.ttf content/fonts/charset.txt 64 content/fonts/DejaVuSans-Bold.glyphs
