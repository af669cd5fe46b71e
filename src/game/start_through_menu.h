// A run that starts in a scene other than the menu (--scene N) starts through it: the menu
// loads first for the objects every scene keeps, its one frame runs unseen, and N loads after
// it. Everything that way of starting changes is here: the asset store uploads nothing for the
// menu's frame and reads N ahead instead of the menu's next scenes, the colour flags are set
// as N loads (the menu's frame clears them), and that frame is not shown.
#pragma once

#include <optional>
#include <span>

namespace eng {
class Assets;
class World;
}  // namespace eng

namespace game {

class StartThroughMenu {
public:
    // The run is to start at `start` through the menu, which the caller loads now.
    void begin(int start, eng::Assets& assets);
    // The scene the run starts at, until its load has been asked for.
    std::optional<int> start() const { return start_; }
    // As `build_index` loads: true once, for the start scene, when the colour is to be set.
    bool colour_now(int build_index);
    // What to read ahead as `build_index` loads: the start scene as the menu does, else `usual`.
    std::span<const int> read_ahead(int build_index, std::span<const int> usual) const;
    // After the frame's update: on the menu's frame, asks for the start scene's load and says
    // the frame is not to be shown.
    bool hides_frame(eng::World& world);

private:
    std::optional<int> start_, colour_on_;
    int start_list_[1] = {0};
};

}  // namespace game
