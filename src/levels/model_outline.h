// The finished model to aim at, on the build levels' boards: every part's place shows from
// the first frame as a faint flat shadow of the part (plainly not a part: no colour, no
// shading, see-through), the place of the part that comes next breathes softly, and a part
// that goes in covers its shadow for good. Drawn by its own pictures, so the slots, the
// snap-in and the level's motions stay as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

class ModelOutline : public eng::Behaviour {
public:
    // `order`: the parts in the order they are brought; part k comes next once "new" holds k.
    // Attach it once the model is dressed: the shadows wear the slots' frames as they are then.
    explicit ModelOutline(std::span<const std::string> order) : order_(order.begin(), order.end()) {}

    void on_created() override;  // at once, so the very first picture shows them
    void on_every_frame() override;

    // The shadow of a part's place (for tests and the guide); nullptr before the first frame.
    eng::Object* outline_of(const char* part) const;

private:
    std::vector<std::string> order_;
    std::vector<std::uint32_t> outlines_;  // one per part of `order_`, same index
    float clock_ = 0;
};

// A soft pulse where the pieces of the delivery and parts levels go: a warm band over the
// drop zone "touch_track", while it takes deliveries.
class DropZoneMark : public eng::Behaviour {
public:
    void on_created() override;
    void on_every_frame() override;

private:
    std::uint32_t mark_ = 0;
    float clock_ = 0;
};
