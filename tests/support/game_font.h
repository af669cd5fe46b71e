// The game's own font, loaded as the app loads it, for tests that measure what a text takes.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/render/assets.h"
#include "platform/render/font.h"

namespace fixtures {

inline const eng::Font& game_font() {
    static const eng::Font font = [] {
        eng::Font f;
        std::string error;
        EXPECT_TRUE(f.load(eng::Assets::default_content_dir() + "/fonts/DejaVuSans-Bold.glyphs", error)) << error;
        return f;
    }();
    return font;
}

}  // namespace fixtures
