// Components are plain data an object may carry; the World's frame steps the ones that move
// on their own (animators, particles) and draws the ones that show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/font.h"

namespace eng {

class Atlas;
class Object;
class Random;
class Font;
using VoiceId = std::uint32_t;

struct SpriteRenderer {
    Atlas* atlas = nullptr;
    int frame = -1;
    Color tint;
    int order = 0;              // sorting order: higher draws on top
    std::optional<Vec2> size;   // draw size in world units; sliced when the frame has borders
    bool visible = true;
    // Scrolls this sprite's picture within its texture, in texture widths and heights (for
    // atlases that repeat); other sprites of the same atlas stay put.
    Vec2 texture_offset{};
    // Drawn this far (world units) from where its object is: the picture may trail behind
    // while the object itself, and what it touches, is already in its new place.
    Vec2 draw_offset{};

    // Picks a frame of the atlas the sprite already uses; false (and unchanged) when absent.
    bool set_frame(std::string_view name);
    std::string_view frame_name() const;
    Vec2 frame_size() const;   // world units at scale 1
    Vec2 draw_size() const { return size ? *size : frame_size(); }
};

struct BoxCollider {
    Vec2 size{1, 1};
    Vec2 offset{};
    // Point test in the object's own space, so rotated and scaled boxes hit correctly.
    bool contains(const Object& owner, Vec2 world_point) const;
    // World-space bounds of the (possibly rotated) box.
    void world_bounds(const Object& owner, Vec2& min, Vec2& max) const;
};

struct AudioSource {
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool play_on_awake = false;

    void play(Object& owner);
    void stop(Object& owner);
    bool is_playing(const Object& owner) const;
    VoiceId voice = 0;
};

// A burst emitter: play() throws `burst` particles at once; `rate` keeps emitting while playing.
struct ParticleSystem {
    // Far above any effect we draw; a bad rate set in a scene or in code stays bounded.
    static constexpr int kMaxAlive = 2000;
    static constexpr float kMaxRate = 1000;
    static constexpr float kMaxLifetime = 60;

    Atlas* atlas = nullptr;
    int frame = -1;
    int burst = 24;
    float rate = 0;            // particles per second while playing (0 = burst only)
    float duration = 1;        // seconds a rate emitter keeps emitting; <= 0 = until stopped
    float lifetime = 1.0f;
    float speed_min = 2, speed_max = 5;
    float direction = 90;      // degrees; centre of the spread
    float spread = 360;
    float gravity = -6;        // world units / s^2 on y
    float size_start = 0.35f, size_end = 0.05f;
    float spin = 360;          // degrees per second, random sign
    Color color;
    int order = 70;

    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 1, rotation = 0, spin = 0, size_scale = 1;
    };
    std::vector<Particle> alive;
    bool emitting = false;
    float emitted_for = 0;
    float emit_debt = 0;
    int times_played = 0;

    void play(Object& owner);
    // Room for overlapping bursts and a rate's worth of lifetimes, kept from then on, so
    // spawning in play allocates nothing. The scene loader calls it; play() too.
    void reserve_pool();
    // A burst lives a second or so; pieces delivered one after the other set off three
    // within one lifetime. Four bursts of stars are a few kilobytes.
    static constexpr int kBurstsAtOnce = 4;
    void stop() { emitting = false; }
    bool is_playing() const { return emitting || !alive.empty(); }
    void simulate(Object& owner, float dt, Random& random);

private:
    void spawn(Vec2 at, Random& random);
};

struct SpriteAnimator {
    static constexpr float kMaxFps = 240;

    struct Clip {
        std::string name;
        std::vector<int> frames;  // frame indices of the sprite's atlas
        float fps = 12;
        bool loop = true;
    };
    std::vector<Clip> clips;
    int default_clip = 0;
    bool play_on_start = true;

    // Fired with the clip's name when a non-looping clip reaches its last frame.
    std::function<void(const std::string&)> on_clip_completed;

    void play(std::string_view clip = {});
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }
    int current_clip() const { return current_; }
    void advance(float dt, SpriteRenderer* sprite);

private:
    bool playing_ = false;
    int current_ = -1;
    double time_ = 0;
};

// A tappable button: a tap (down and up on its collider) calls `method` on the object named
// `target`, but only while enabled.
struct Button {
    struct Call {
        std::string target, method;
    };
    bool enabled = true;
    std::string target;
    std::string method;
    bool pressed = false;  // drawn darker while the finger is on it
    // An overlay's close button: Back taps the topmost of these instead of reaching the
    // scene below.
    bool closes_on_back = false;
    std::vector<Call> also;  // further calls a tap makes, in order, after target.method
};

struct Text {
    std::string value;
    float height = 0.5f;   // world units
    float align = 0.5f;    // 0 left, 0.5 centre, 1 right
    Color color{0.17f, 0.18f, 0.26f, 1};
    int order = 80;
    // The room the text has, in world units (0: no limit): a line wider than box.x breaks at
    // its spaces; the tests hold every translation inside the whole box.
    Vec2 box{};
    Font* font = nullptr;

    // This text's glyphs in `with`, laid out again only when the value, height, alignment or
    // font changed since the last call: layout (kerning above all) costs far more than drawing.
    const std::vector<GlyphQuad>& glyphs(const Font& with) const;
    // The text as drawn in `with`: broken into lines at the box's width, if it has one.
    std::string shown(const Font& with) const;
    // The width and height the drawn text takes, world units.
    Vec2 extent(const Font& with) const;

private:
    struct Layout {
        std::string value;
        float height = 0, align = 0, box_width = 0;
        const Font* font = nullptr;
        std::uint32_t bakes = 0;
        std::vector<GlyphQuad> glyphs;
    };
    mutable Layout laid_out_;
};

// The world rectangle a camera shows.
struct ViewRect {
    float left = 0, right = 0, bottom = 0, top = 0;
    Vec2 centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// Orthographic, around a 16:9 design area `half_height` * 2 units tall: every screen shape
// shows that area whole. Wider screens see more to the sides (the art covers 21:9);
// narrower ones (4:3 tablets, upright phones) see more above and below, never less across.
struct Camera {
    static constexpr float kDesignAspect = 16.0f / 9.0f;
    float half_height = 3.2f;
    Color clear{0.56f, 0.82f, 0.99f, 1};
    // Half the width and half the height shown on a screen of `screen` pixels.
    Vec2 half_extent(Vec2 screen) const;
    ViewRect view(const Object& owner, Vec2 screen) const;
    Vec2 screen_to_world(const Object& owner, Vec2 screen_px, Vec2 screen_size) const;
    Vec2 world_to_screen(const Object& owner, Vec2 world, Vec2 screen_size) const;
};

}  // namespace eng
