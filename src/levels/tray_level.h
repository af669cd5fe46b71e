// The tray cycle of the two build levels (the bogie build level and the train fix level):
// the tray "pick" slides in with one part, the child drags it onto its place on the model,
// the tray slides out and comes back with the next part, chosen by the level's step counter.
// One mechanism; each level is a TrayLevelVariant of data next to its controller.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "state/colour_dressing.h"

class GameManager;

struct TrayLevelVariant {
    int GameManager::*counter;              // raised by the snap-in each time a part goes in
    void (*make_draggable)(eng::Object& part);
    void (*keep_drag_room)(eng::World& world);  // at the load: room for the one drag out at a time
    Vehicle dressed;                        // whose colour flags dress the model
    std::span<const Dressing> dressing;
    const char* end_line;                   // debug line of the end sequence
    float next_y;                           // where "next" rises to on its own line, local
    int next_scene;
    bool finished_train;                    // the finished model is a train: it whistles
    int level;                              // build index: its age fit (parts, tray speed)
};

class TrayLevel : public eng::Behaviour {
    bool check_all = false;  // the end sequence has run

public:
    // The part brought in for each value of the step counter, as the scene lists them.
    std::vector<std::string> parts;

    // The per-frame end check: once "new" holds every part.
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    // After a part has snapped in: the tray goes out for the next one.
    void go_back();

protected:
    explicit TrayLevel(const TrayLevelVariant& variant) : variant_(variant) {}
    // First frame: the step counter back to 0 and the end not yet run.
    void set_up();
    // Then the model in the chosen colour, the parts a younger child is spared in their
    // places, and the first part to bring onto the tray (still outside).
    void dress_and_load_first_part();
    // The tray's first move in; the first part becomes draggable when it has arrived.
    void bring_first_part();

private:
    void drag_parts();
    void pick1();
    void drag_again();
    void next();

    const char* part_for(int n) const;
    void load_onto_tray(const char* part);
    void fit_card(const eng::Object& part);
    void slide_tray(float x, float delay, const char* completion);
    void make_draggable(const char* part);

    const TrayLevelVariant& variant_;
    int first_ = 0;  // the first part the child places: those before it are in place already
    std::optional<eng::Vec2> card_size_;  // the card's own size, from the scene
    eng::Vec2 tray_out_{};                // where the tray waits outside, from the scene
    eng::Vec3 on_card_{};                 // where a part lies on the tray: the card's place
};
