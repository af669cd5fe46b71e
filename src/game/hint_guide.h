// Shows a child who has stopped, unsure, what to do next: after a while without a touch a
// friendly hand takes a see-through copy (the ghost) of the part on offer and glides it to
// its place, or taps the padlock, the model or a colour. It comes back every few seconds
// until the child touches the screen; a touch stops it at once. It shows only while the move
// can be made: never while the level itself moves, while a finger is down, or while an
// overlay, advert or dialog lies over the move. One mechanism; what each scene asks of the
// child is a row of data in hint_guide.cpp. The guide draws only (no collider, no drag, no
// name anything looks up), so the autoplayer and the levels never see it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/math.h"
#include "platform/core/behaviour.h"

namespace game {

struct HintTiming {
    float delay;   // seconds without a touch, once the move can be made, before the first hint
    float repeat;  // seconds from one hint's start to the next
};
// The one place the guide's timing comes from: sooner for a younger child.
HintTiming hint_timing(const eng::World& world);

class HintGuide : public eng::Behaviour {
public:
    // Puts a guide into the scene just loaded, when it is one where a child must act.
    static void attach(eng::World& world);
    // The scene's guide, if it has one.
    static HintGuide* of(const eng::World& world);

    void on_first_frame() override;
    void on_every_frame() override;

    bool showing() const { return shown_ >= 0; }

    // One move a child can make: tap `what`, or drag it from `from` to `to`.
    struct Move {
        std::uint32_t what;
        bool drag;
        eng::Vec2 from, to;
    };

    explicit HintGuide(int plan) : plan_(plan) {}

private:
    std::optional<Move> current_move() const;
    std::optional<Move> tap_move() const;
    std::optional<Move> drag_move() const;
    bool still(const Move& move);
    void rest();
    void start(const Move& move);
    void show(float t);
    void show_tap(float t);
    void show_drag(float t);
    void put_hand(eng::Vec2 fingertip, float alpha, float press);

    int plan_;                      // the row of this scene's plan
    std::uint64_t touches_seen_ = 0;
    float idle_ = 0;                // seconds the move has been there with no touch
    float next_at_ = 0;             // idle time at which the next hint starts
    int turn_ = 0;                  // hints played to the end here: taps in turn go round the buttons
    float shown_ = -1;              // seconds into the hint on show; < 0: none
    std::optional<Move> last_;      // last frame's move, to see that it stands still
    Move move_{};                   // the move the hint on show plays
    std::uint32_t hand_ = 0, ghost_ = 0;
};

}  // namespace game
