#include "game/frame_allocations.h"

namespace game {

bool FrameAllocations::frame(float dt, int width_px, int height_px, eng::DrawList& out) {
    close_frame();
    eng::World& world = app_.world();
    const auto loads_before = world.load_requests().size();
    const auto taken_in_before = app_.content_taken_in();
    // The first frame loads the start scene.
    loading_ = world.pending_load().has_value() || frame_ == 0;
    scene_ = world.scene_index();
    if (observer_) observer_->frame_started(frame_, scene_, !loading_);
    before_ = count_();
    const bool go_on = app_.frame(dt, width_px, height_px, out);
    loading_ = loading_ || world.load_requests().size() != loads_before || app_.content_taken_in() != taken_in_before;
    open_ = true;
    return go_on;
}

void FrameAllocations::close_frame() {
    if (!open_) return;
    open_ = false;
    const std::uint64_t n = count_() - before_;
    ++totals_.frames;
    if (observer_) observer_->frame_ended(frame_, scene_, loading_, n);
    ++frame_;
    if (loading_) {
        ++totals_.load_frames;
    } else if (n != 0) {
        ++totals_.allocating_frames;
        totals_.allocations += n;
    }
}

}  // namespace game
