// The browser fetches most of the content while the game plays: a scene whose files have not
// arrived waits, with the scene on screen kept as it is and deaf to touches, and loads as soon
// as they are there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "game/app.h"
#include "game/frame_allocations.h"
#include "platform/base/log.h"
#include "platform/render/draw_list.h"
#include "state/game_manager.h"
#include "support/app_support.h"
#include "support/heap_count.h"
#include "support/own_packs.h"

namespace {

namespace fs = std::filesystem;

struct Fixture : fixtures::AppSupport {
    Fixture() {
        platform.scene_content_ready = [this](int scene) {
            asked.insert(scene);
            return arrived.count(scene) != 0;
        };
    }
    game::App make(int start_scene) {
        game::AppOptions o;
        o.start_scene = start_scene;
        o.seed = 3;
        return game::App(o, services(), clips);
    }
    int loads(const char* scene) const {
        int n = 0;
        for (const std::string& line : log.texts(eng::LogLevel::info)) n += line == scene;
        return n;
    }
    std::set<int> arrived{0};
    std::set<int> asked;
};

// `seconds` of 1/60 s frames.
void run_frames(game::App& app, double seconds) {
    eng::DrawList out;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        out.clear_quads();
        ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    }
}

TEST(ContentWait, ASceneWaitsOnScreenUntilItsFilesArriveThenLoads) {
    Fixture f;
    game::App app = f.make(4);
    eng::DrawList out;
    for (int i = 0; i < 30; ++i) {
        out.clear_quads();
        ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    }
    EXPECT_EQ(f.loads("scene 0 loaded"), 1);
    EXPECT_EQ(f.loads("scene 4 loaded"), 0);
    EXPECT_TRUE(f.asked.count(4));
    EXPECT_EQ(app.world().scene_index(), 0);
    EXPECT_EQ(app.world().pending_load(), std::optional<int>(4));
    // The menu's picture is still drawn while it waits, and stands still.
    EXPECT_FALSE(out.quads.empty());
    const std::size_t drawn = out.quads.size();
    const double world_time = app.world().time();
    app.on_pointer({eng::PointerEvent::Kind::down, {640, 360}});
    app.on_pointer({eng::PointerEvent::Kind::up, {640, 360}});
    out.clear_quads();
    ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    EXPECT_EQ(out.quads.size(), drawn);
    EXPECT_EQ(app.world().time(), world_time);

    f.arrived.insert(4);
    out.clear_quads();
    ASSERT_TRUE(app.frame(1.0f / 60, 1280, 720, out));
    EXPECT_EQ(f.loads("scene 4 loaded"), 1);
    EXPECT_EQ(app.world().scene_index(), 4);
    EXPECT_GT(app.world().time(), world_time);
}

// The browser starts the game on the logo's files: the logo plays, and the menu slides in over
// it only once the menu's own files are here too (asked for every frame meanwhile).
TEST(ContentWait, TheLogoRestsAfterTheHatUntilTheMenusFilesArrive) {
    Fixture f;
    f.arrived.clear();
    game::App app = f.make(0);
    const auto run = [&](double seconds) { run_frames(app, seconds); };
    const auto menu_x = [&] { return app.world().find("MainMenu")->position().x; };
    run(6);  // words 1.5 s and hat 1 s, then long past the 1 s slide
    EXPECT_EQ(app.world().scene_index(), 0);
    EXPECT_EQ(menu_x(), 18) << "the menu stays away while its files are on their way";
    EXPECT_EQ(app.world().find("title")->local_scale().x, 0);
    f.asked.clear();
    run(0.1);
    EXPECT_TRUE(f.asked.count(0)) << "it asks again each frame";

    f.arrived.insert(0);
    run(0.5);
    EXPECT_NEAR(menu_x(), 9, 0.5) << "half way after half the 1 s slide";
    run(0.6);
    EXPECT_EQ(menu_x(), 0);
    EXPECT_EQ(f.log.texts(eng::LogLevel::error).size(), 0u);
}

// The browser brings the hat's trick just behind the logo's first frame: until its pages are
// here the hat holds its first frame, never drawing one that is not; then it plays, as ever.
TEST(ContentWait, TheHatHoldsItsFirstFrameUntilItsPagesArrive) {
    fixtures::OwnPacks packs;
    if (packs.built.empty()) GTEST_SKIP() << "a build without packed pages draws from the PNGs";
    std::vector<std::string> trick;
    for (int i = 1; i < 12; ++i) trick.push_back("hat_" + std::to_string(i));
    const std::vector<std::string> aside = packs.move_aside_pages_of("menu", trick);
    ASSERT_FALSE(aside.empty());
    Fixture f;
    game::App app = f.make(0);
    const auto run = [&](double seconds) { run_frames(app, seconds); };
    run(3);  // the words are up after 1.5 s; the trick would be over at 2.5 s
    const eng::Object* hat = app.world().find("HatAnim");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->sprite()->frame_name(), "hat_0");
    EXPECT_FALSE(hat->animator()->is_playing());
    EXPECT_FALSE(f.asked.count(0)) << "the logo asks for the menu only once the hat is done";

    packs.bring_back(aside);
    run(0.5);
    EXPECT_TRUE(hat->animator()->is_playing());
    EXPECT_NE(hat->sprite()->frame_name(), "hat_0");
    run(0.6);  // its twelve frames at 12 a second
    EXPECT_EQ(hat->sprite()->frame_name(), "hat_11");
    EXPECT_TRUE(f.asked.count(0));
    EXPECT_EQ(f.log.texts(eng::LogLevel::error).size(), 0u);
}

// The game's content as the browser has it while the logo plays: everything but the glyph
// page, which arrives as the page writes it (under another name, then renamed), between frames
// and without allocating, so the count sees only the game.
class ContentWithoutFont {
public:
    ContentWithoutFont() : dir_(fs::temp_directory_path() / ("toytrain_late_font_" + std::to_string(::getpid()))) {
        const fs::path content = eng::Assets::default_content_dir();
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "fonts");
        for (const char* folder : {"atlases", "scenes", "sounds"}) fs::create_directory_symlink(content / folder, dir_ / folder);
        font_ = (dir_ / "fonts/DejaVuSans-Bold.glyphs").string();
        part_ = font_ + ".part";
        fs::copy_file(content / "fonts/DejaVuSans-Bold.glyphs", part_);
    }
    ~ContentWithoutFont() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }
    void arrive_font() const { ASSERT_EQ(std::rename(part_.c_str(), font_.c_str()), 0); }

private:
    fs::path dir_;
    std::string font_, part_;
};

const test_support::HeapCount* g_heap = nullptr;
std::uint64_t heap_allocations() { return static_cast<std::uint64_t>(g_heap->allocations()); }

// Until the glyph page is here, looking for it each frame allocates nothing; the frame that
// takes it in is a load, and lays out every text made so far (the advert pages' texts are made
// with the first scene and first shown much later), so that none is laid out in play.
TEST(ContentWait, TheGlyphPageComingLateIsTakenInByALoadAndNoFrameInPlayAllocates) {
    const ContentWithoutFont content;
    Fixture f;
    f.platform.scene_content_ready = [](int) { return true; };  // the browser's answer, which allocates nothing of ours
    game::AppOptions o;
    o.start_scene = 0;
    o.seed = 3;
    o.content_dir = content.dir();
    game::App app(o, f.services(), f.clips);
    const test_support::HeapCount heap;
    g_heap = &heap;
    game::FrameAllocations counted(app, heap_allocations);
    eng::DrawList out;
    out.quads.reserve(4096);
    const auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(counted.frame(1.0f / 60, 1280, 720, out));
    };
    run(61);
    EXPECT_EQ(counted.totals().frames, 60);
    EXPECT_EQ(counted.totals().load_frames, 1);  // the first, which loads the menu
    EXPECT_EQ(counted.totals().allocating_frames, 0);

    content.arrive_font();
    run(10 * 60);
    EXPECT_EQ(counted.totals().load_frames, 2);
    EXPECT_EQ(counted.totals().allocating_frames, 0) << counted.totals().allocations << " allocations";
    // Every text is laid out already, the hidden ones too (the advert pages' among them).
    const eng::Font* font = app.world().assets().default_font();
    ASSERT_TRUE(font && font->loaded());
    int texts = 0;
    for (const auto& o : app.world().objects()) {
        if (!o->text() || o->text()->value.empty()) continue;
        ++texts;
        const test_support::HeapCount drawn;
        o->text()->glyphs(*font);
        EXPECT_EQ(drawn.allocations(), 0) << o->name() << ": \"" << o->text()->value << "\"";
    }
    EXPECT_GT(texts, 5);
    EXPECT_NE(app.world().find("ads_sim_banner_text"), nullptr);
    EXPECT_EQ(f.log.texts(eng::LogLevel::error).size(), 0u);
}

}  // namespace
