// The game with one piece of its content broken, as a careless content author or a cut
// download leaves it: the font or the sounds. One error line names the file and what is
// wrong, and the game goes on without the piece (no text, or silence): the autoplayer still
// takes it from the logo to the first level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "game/app.h"
#include "platform/base/log.h"
#include "state/game_manager.h"
#include "support/fresh_run.h"

namespace {

namespace fs = std::filesystem;

// A content folder of this run: every entry of the real one linked, but the folder `own`
// copied so a case can break a file in it.
fs::path content_with_own(const std::string& own) {
    const fs::path real = eng::Assets::default_content_dir();
    const fs::path dir = fs::path(testing::TempDir()) / ("toytrain_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(real)) {
        const fs::path name = entry.path().filename();
        if (name == own) fs::copy(entry.path(), dir / name, fs::copy_options::recursive);
        else fs::create_directory_symlink(fs::absolute(entry.path()), dir / name);
    }
    return dir;
}

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

TEST(BrokenContent, a_broken_font_or_sound_manifest_is_said_once_and_the_game_plays_on_without_it) {
    struct Case {
        const char* name;
        const char* folder;
        std::function<void(const fs::path& dir)> breaks;
        std::string says;  // the error line after the content folder
    };
    const char* font = "fonts/DejaVuSans-Bold.glyphs";
    // 'A' is the font's 34th glyph; its box's x0 and x1 lie 4 and 8 bytes into its record.
    const auto a_box_inside_out = [&](const fs::path& d) {
        std::string b = bytes_of(d / font);
        b[36 + 33 * 32 + 4] = '\xff', b[36 + 33 * 32 + 5] = 0, b[36 + 33 * 32 + 8] = 0, b[36 + 33 * 32 + 9] = 0;
        put(d / font, b);
    };
    const Case cases[] = {
        {"font cut in half", "fonts",
         [&](const fs::path& d) {
             const std::string whole = bytes_of(d / font);
             put(d / font, whole.substr(0, whole.size() / 2));
         },
         std::string("/") + font + ": coverage: "},
        {"a glyph's box with x0 > x1", "fonts", a_box_inside_out, std::string("/") + font + ": glyph U+0041: box 255,"},
        {"font gone", "fonts", [&](const fs::path& d) { fs::remove(d / font); }, std::string("/") + font + ": "},
        {"font a folder", "fonts", [&](const fs::path& d) { fs::remove(d / font), fs::create_directory(d / font); },
         std::string("/") + font + ": not a regular file"},
        {"manifest cut short", "sounds",
         [](const fs::path& d) { put(d / "sounds/sounds.json", bytes_of(d / "sounds/sounds.json").substr(0, 200)); },
         "/sounds/sounds.json: "},
        {"a clip's file gone", "sounds", [](const fs::path& d) { fs::remove(d / "sounds/pop.ogg"); },
         "/sounds/sounds.json: clip \"pop\": file not found: "},
        {"a clip's file empty", "sounds", [](const fs::path& d) { put(d / "sounds/pop.ogg", ""); },
         "/sounds/sounds.json: clip \"pop\": empty file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = content_with_own(c.folder);
        c.breaks(dir);
        fixtures::reset_run_statics();
        eng::LogCapture log;
        eng::ClipLibrary clips;
        std::string error;
        if (!clips.load_manifest((dir / "sounds").string(), error)) eng::log().error(error);
        eng::MemorySettings settings;
        eng::SilentAudio audio(clips);
        eng::PlatformServices platform;
        game::AppOptions o;
        o.autoplay = true;
        o.seed = 4;
        o.colour = Colour::green;
        o.content_dir = dir.string();
        game::App app(o, {&settings, &audio, &platform}, clips);
        eng::DrawList out;
        bool level = false;
        for (int i = 0; i < 60 * 120 && !level && app.frame(1.0f / 60, 1280, 720, out); ++i)
            level = log.contains("scene 4 loaded");
        EXPECT_TRUE(level) << "the autoplayer reaches the first level";
        EXPECT_FALSE(app.finished());
        const std::vector<std::string> errors = log.texts(eng::LogLevel::error);
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1]);
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(dir.string() + c.says), std::string::npos) << errors[0];
        fs::remove_all(dir);
    }
}

}  // namespace
