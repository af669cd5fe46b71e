// Which frames of a run allocate on the heap, scene loads apart: the game as its shell runs
// it, each frame counted from its start to the next one's start, so what the shell does between
// two frames (drawing, presenting, handing in touches) is in it. A frame that applies a load
// or asks for one builds scenes and may allocate, and so may one that takes in content its
// scene started without (App::content_taken_in: the browser's glyph page, which comes while
// the logo plays); every other frame must not.
//
// The program counts its own allocations (its operator new: bench_allocs, the browser build)
// and hands the count in as `allocations`; this class only says which frame they fall in.
//
//     game::FrameAllocations counted(app, [] { return g_news; });
//     eng::run_desktop(counted, shell);   // the shell runs `counted` instead of `app`
//     counted.totals().allocating_frames  // 0 is the target
#pragma once

#include <cstdint>

#include "game/app.h"

namespace game {

class FrameAllocations : public eng::ShellGame {
public:
    using Counter = std::uint64_t (*)();
    struct Totals {
        long frames = 0, load_frames = 0, allocating_frames = 0;
        std::uint64_t allocations = 0;  // in the allocating frames
    };
    // Told of each frame as it starts (counted: false when it starts with a load) and as it
    // ends (loaded: it applied or asked for a load, or took in content, and its allocations do
    // not count).
    struct Observer {
        virtual ~Observer() = default;
        virtual void frame_started(long frame, int scene, bool counted) = 0;
        virtual void frame_ended(long frame, int scene, bool loaded, std::uint64_t allocations) = 0;
    };

    FrameAllocations(App& app, Counter allocations, Observer* observer = nullptr)
        : app_(app), count_(allocations), observer_(observer) {}

    // The frames that have ended (the one running is not in yet).
    const Totals& totals() const { return totals_; }

    void on_pointer(const eng::PointerEvent& e) override { app_.on_pointer(e); }
    void on_back() override { app_.on_back(); }
    void on_focus(bool active) override { app_.on_focus(active); }
    bool frame(float dt, int width_px, int height_px, eng::DrawList& out) override;
    bool frame_shown() const override { return app_.frame_shown(); }
    void on_renderer_ready(eng::GlRenderer& renderer) override { app_.on_renderer_ready(renderer); }

private:
    void close_frame();

    App& app_;
    Counter count_;
    Observer* observer_;
    Totals totals_;
    long frame_ = 0;
    int scene_ = 0;
    bool open_ = false, loading_ = false;
    std::uint64_t before_ = 0;
};

}  // namespace game
