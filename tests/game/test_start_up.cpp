// Start-up: the first scene's pages are decoded while the shell opens its window (with
// --scene N, N's: the menu's one frame before it is passed through, never shown, and uploads
// none of its pages); each scene then comes up from the decoded pixels. The page files are
// taken away once decoded, so a page read at the load (the slow way) shows as an error line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "game/app.h"
#include "platform/base/log.h"
#include "platform/desktop/desktop.h"
#include "platform/render/assets.h"
#include "support/app_support.h"
#include "support/own_packs.h"
#include "support/gl_kept_loaded.h"

namespace {

namespace fs = std::filesystem;

// The App in the desktop shell (offscreen), with `before_frame(n)` run before the shell's
// frame n reaches it.
using fixtures::OwnPacks;

struct StartUp : eng::ShellGame, fixtures::AppSupport {
    explicit StartUp(std::optional<int> start_scene) {
        game::AppOptions o;
        o.start_scene = start_scene;
        o.seed = 4;
        app.emplace(o, services(), clips);
    }
    void wait_for_decoding() {
        for (int i = 0; i < 2000 && !app->world().assets().prefetch_done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(app->world().assets().prefetch_done());
    }
    // false: no GL context on this machine.
    bool run(int frames) {
        eng::DesktopOptions o;
        o.headless = true;
        o.seconds_limit = frames / 60.0;
        o.width = 320;
        o.height = 180;
        return eng::run_desktop(*this, o) == 0 || renderer_seen;
    }

    void on_pointer(const eng::PointerEvent& e) override { app->on_pointer(e); }
    void on_back() override { app->on_back(); }
    void on_focus(bool active) override { app->on_focus(active); }
    bool frame(float dt, int w, int h, eng::DrawList& out) override {
        if (before_frame) before_frame(frames);
        ++frames;
        return app->frame(dt, w, h, out);
    }
    bool frame_shown() const override { return app->frame_shown(); }
    void on_renderer_ready(eng::GlRenderer& r) override {
        renderer_seen = true;
        app->on_renderer_ready(r);
    }

    std::optional<game::App> app;
    std::function<void(int frame)> before_frame;
    int frames = 0;
    bool renderer_seen = false;
};

// Every page of the scene on screen has its texture.
void expect_pages_up(eng::World& world, const nlohmann::json& index) {
    for (const auto& page : index["scenes"][std::to_string(world.scene_index())]) {
        const std::string file = page.get<std::string>();
        const std::string atlas = file.substr(0, file.find('.'));
        const int k = std::stoi(file.substr(file.find('.') + 1));
        eng::Atlas* a = world.assets().atlas(atlas);
        ASSERT_NE(a, nullptr) << atlas;
        const eng::AtlasPage& p = a->pages[static_cast<std::size_t>(k)];
        if (!p.on_draw) {
            EXPECT_NE(p.texture, 0u) << file;
        }
    }
}

TEST(StartUp, the_first_scene_comes_up_from_pages_decoded_while_the_window_opened) {
    OwnPacks packs;
    if (packs.dir.empty()) GTEST_SKIP() << "no packed pages for this content folder";
    StartUp s(std::nullopt);
    s.app->expect_renderer();
    s.wait_for_decoding();
    ASSERT_GT(packs.remove_pages_of(0), 0);
    if (!s.run(1)) GTEST_SKIP() << "no offscreen GL context on this machine";
    EXPECT_EQ(s.app->world().scene_index(), 0);
    EXPECT_TRUE(s.log.texts(eng::LogLevel::error).empty()) << s.log.texts(eng::LogLevel::error).front();
    expect_pages_up(s.app->world(), packs.index);
}

TEST(StartUp, a_start_scene_after_the_menu_comes_up_from_pages_decoded_while_the_window_opened) {
    OwnPacks packs;
    if (packs.dir.empty()) GTEST_SKIP() << "no packed pages for this content folder";
    for (int start : {4, 8}) {
        SCOPED_TRACE("--scene " + std::to_string(start));
        StartUp s(start);
        s.app->expect_renderer();
        s.before_frame = [&](int frame) {
            if (frame != 1) return;
            s.wait_for_decoding();
            EXPECT_GT(packs.remove_pages_of(start, 0), 0);
        };
        if (!s.run(2)) GTEST_SKIP() << "no offscreen GL context on this machine";
        EXPECT_EQ(s.app->world().scene_index(), start);
        EXPECT_TRUE(s.log.texts(eng::LogLevel::error).empty()) << s.log.texts(eng::LogLevel::error).front();
        expect_pages_up(s.app->world(), packs.index);
        packs.restore();
    }
}

// The pages only the menu shows: none of them is uploaded for its frame nobody sees.
TEST(StartUp, the_menu_passed_through_is_not_shown_and_uploads_none_of_its_own_pages) {
    OwnPacks packs;
    if (packs.dir.empty()) GTEST_SKIP() << "no packed pages for this content folder";
    const auto& scenes = packs.index["scenes"];
    std::vector<std::string> menu_only;
    for (const auto& page : scenes["0"])
        if (std::find(scenes["8"].begin(), scenes["8"].end(), page) == scenes["8"].end())
            menu_only.push_back(page.get<std::string>());
    ASSERT_FALSE(menu_only.empty());
    StartUp s(8);
    s.app->expect_renderer();
    std::vector<bool> shown;
    std::vector<std::string> uploaded;
    s.before_frame = [&](int frame) {
        if (frame == 0) return;
        shown.push_back(s.app->frame_shown());
        if (frame != 1) return;
        EXPECT_EQ(s.app->world().scene_index(), 0);
        for (const std::string& file : menu_only) {
            eng::Atlas* a = s.app->world().assets().atlas(file.substr(0, file.find('.')));
            ASSERT_NE(a, nullptr) << file;
            if (a->pages[static_cast<std::size_t>(std::stoi(file.substr(file.find('.') + 1)))].texture)
                uploaded.push_back(file);
        }
    };
    if (!s.run(3)) GTEST_SKIP() << "no offscreen GL context on this machine";
    EXPECT_EQ(s.app->world().scene_index(), 8);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_TRUE(uploaded.empty()) << uploaded.front();
    EXPECT_TRUE(s.log.texts(eng::LogLevel::error).empty()) << s.log.texts(eng::LogLevel::error).front();
}

}  // namespace
