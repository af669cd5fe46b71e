#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "platform/render/assets.h"
#include "bake_glyphs.h"
#include "platform/base/file_io.h"
#include "platform/render/font.h"
#include "platform/core/world.h"

namespace {

TEST(SpriteAnimator, plays_default_clip_loops_and_reports_the_end_of_a_one_shot_clip_once) {
    eng::World w;
    eng::Object& o = w.create("track");
    auto& sprite = o.add_sprite();
    auto& anim = o.add_animator();
    anim.clips = {{"run", {3, 4, 5}, 10, true}, {"once", {7, 8}, 10, false}};
    std::vector<std::string> completed;
    // The looping clip wraps twice in the eight steps below, yet the final list holds only "once",
    // so a wrap must not count as completion.
    anim.on_clip_completed = [&](const std::string& c) { completed.push_back(c); };
    anim.play();
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        // At 10 frames per second a 0.1 s step moves one frame on, so the first value recorded is
        // 4, not the starting 3.
        w.frame(0.1f);
        frames.push_back(sprite.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{4, 5, 3, 4, 5, 3, 4, 5}));
    anim.play("once");
    // Five steps outlast the two-frame clip, which shows that it holds its last frame, 8, and does
    // not report its end again on later steps.
    for (int i = 0; i < 5; ++i) w.frame(0.1f);
    EXPECT_EQ(sprite.frame, 8);
    EXPECT_FALSE(anim.is_playing());
    EXPECT_EQ(completed, std::vector<std::string>{"once"});
    anim.stop();
    anim.play("no such clip");  // falls back to the default clip
    EXPECT_TRUE(anim.is_playing());
    EXPECT_EQ(anim.current_clip(), 0);
}

TEST(ParticleSystem, burst_lives_its_lifetime_and_a_rate_emitter_stops_after_its_duration) {
    eng::World w;
    eng::Object& o = w.create("stars");
    o.set_local_position({1, 2, 0});
    auto& p = o.add_particles();
    p.burst = 20;
    p.lifetime = 0.5f;
    p.play(o);
    // The burst exists as soon as play returns, before any world frame has run.
    EXPECT_EQ(p.alive.size(), 20u);
    EXPECT_TRUE(p.is_playing());
    // 31 steps make about 0.517 s, just past the 0.5 s lifetime; 30 would land on the limit and
    // depend on float rounding.
    for (int i = 0; i < 31; ++i) w.frame(1.0f / 60);
    EXPECT_TRUE(p.alive.empty());
    EXPECT_FALSE(p.is_playing());

    // Without a burst, the particles counted in this second run come from the rate alone. The
    // lifetime stays 0.5 s.
    p.burst = 0;
    p.rate = 60;
    p.duration = 0.5f;
    p.play(o);
    for (int i = 0; i < 30; ++i) w.frame(1.0f / 60);
    // 60 per second for 0.5 s gives about 30 particles; the loose bound leaves room for rounding
    // and for early ones expiring.
    EXPECT_GT(p.alive.size(), 15u);
    EXPECT_FALSE(p.emitting);
    for (int i = 0; i < 31; ++i) w.frame(1.0f / 60);
    EXPECT_TRUE(p.alive.empty()) << "nothing emitted after its duration";
    EXPECT_EQ(p.times_played, 2);
}

// The 16:9 design area (x +-5.69, y +-3.2) stays whole on every shape: wider screens see
// more to the sides, narrower ones more above and below.
TEST(Camera, shows_the_whole_design_area_on_every_screen_shape) {
    // Half the design width: 3.2 * 16 / 9 is about 5.69. Screens wider than 16:9 keep the half
    // height of 3.2 and widen, so 2340x1080 gives about 6.93; narrower ones keep this width and
    // grow taller, so 1024x768 gives a half height of about 4.27.
    const float design_w = 3.2f * 16 / 9;
    struct Case {
        const char* shape;
        eng::Vec2 screen;
        float half_width, half_height;
    };
    const Case cases[] = {
        {"16:9", {1280, 720}, design_w, 3.2f},
        {"21:9", {2340, 1080}, 3.2f * 2340 / 1080, 3.2f},
        {"4:3", {1024, 768}, design_w, design_w * 768 / 1024},
        {"5:4", {1280, 1024}, design_w, design_w * 1024 / 1280},
        {"upright phone", {900, 1950}, design_w, design_w * 1950 / 900},
        {"square", {500, 500}, design_w, design_w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        eng::World w;
        eng::Object& cam = w.create("Main Camera");
        cam.add_camera();
        // An off-centre camera makes the expected edges depend on its position, so a conversion
        // that ignored it would fail.
        cam.set_local_position({1, -1, -10});
        w.set_screen_size(c.screen);
        const eng::Vec2 top_left = w.screen_to_world({0, 0});
        const eng::Vec2 bottom_right = w.screen_to_world(c.screen);
        EXPECT_NEAR(top_left.x, 1 - c.half_width, 1e-3);
        // Screen y grows downwards and world y upwards, so the top edge is the camera's y plus the
        // half height.
        EXPECT_NEAR(top_left.y, -1 + c.half_height, 1e-3);
        EXPECT_NEAR(bottom_right.x, 1 + c.half_width, 1e-3);
        EXPECT_NEAR(bottom_right.y, -1 - c.half_height, 1e-3);
        // The pixel lies inside even the smallest screen, 500x500, and the tolerance here is in
        // pixels, not world units.
        const eng::Vec2 back = w.world_to_screen(w.screen_to_world({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-2);
        EXPECT_NEAR(back.y, 456, 1e-2);
        eng::DrawList list;
        w.collect_draw_list(list);
        EXPECT_NEAR(list.left, 1 - c.half_width, 1e-3);
        EXPECT_NEAR(list.top, -1 + c.half_height, 1e-3);
        const eng::ViewRect v = w.view();
        EXPECT_NEAR(v.right, list.right, 1e-5);
        EXPECT_NEAR(v.bottom, list.bottom, 1e-5);
    }
}

// A text keeps its layout between frames; every change that moves a glyph lays it out again.
TEST(Text, layout_is_kept_until_value_height_alignment_or_font_change) {
    eng::Font font, other;
    std::string error;
    std::string ttf;
    ASSERT_TRUE(eng::read_file(eng::Assets::default_content_dir() + "/fonts/DejaVuSans-Bold.ttf", 1 << 20, ttf).ok());
    // The letters of the case baked at a height.
    const auto bake = [&](eng::Font& f, float height) {
        eng::GlyphPage page;
        return bakefont::bake_glyphs({ttf.begin(), ttf.end()}, {' ', '?', 'P', 'a', 'g', 'i', 'l', 'n', 'y'}, height,
                                     page, error) &&
               f.load_from_memory(bakefont::encode_glyph_page(page), error);
    };
    ASSERT_TRUE(bake(font, 32)) << error;
    ASSERT_TRUE(bake(other, 48)) << error;
    const auto fresh = [](const eng::Text& t, const eng::Font& f) {
        std::vector<eng::GlyphQuad> g;
        f.layout(t.value, t.height, t.align, g);
        return g;
    };
    const auto same = [](const std::vector<eng::GlyphQuad>& a, const std::vector<eng::GlyphQuad>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 4; ++k)
                if (a[i].corners[k].x != b[i].corners[k].x || a[i].corners[k].y != b[i].corners[k].y ||
                    a[i].uv[k].x != b[i].uv[k].x || a[i].uv[k].y != b[i].uv[k].y)
                    return false;
        return true;
    };
    eng::Text t;
    t.value = "Play";
    const std::vector<eng::GlyphQuad>* first = &t.glyphs(font);
    EXPECT_EQ(&t.glyphs(font), first) << "the kept layout is handed out again";
    EXPECT_TRUE(same(t.glyphs(font), fresh(t, font)));
    const struct {
        const char* name;
        void (*change)(eng::Text&);
    } changes[] = {
        {"longer value", [](eng::Text& x) { x.value = "Play again"; }},
        {"same length, other letters", [](eng::Text& x) { x.value = "Plan again"; }},
        {"height", [](eng::Text& x) { x.height = 0.8f; }},
        {"alignment", [](eng::Text& x) { x.align = 0; }},
    };
    for (const auto& c : changes) {
        const std::vector<eng::GlyphQuad> before = t.glyphs(font);
        c.change(t);
        EXPECT_FALSE(same(t.glyphs(font), before)) << c.name;
        EXPECT_TRUE(same(t.glyphs(font), fresh(t, font))) << c.name;
    }
    EXPECT_TRUE(same(t.glyphs(other), fresh(t, other))) << "another font";
    ASSERT_TRUE(bake(font, 40)) << error;  // baked again: new uvs
    EXPECT_TRUE(same(t.glyphs(font), fresh(t, font))) << "the same font baked again";
}

}  // namespace
