// Scenes 2 and 3: the train's and the wagon's colour. The title drops in, the four colour
// buttons (1 yellow, 2 green, 3 black, 4 red) come alive with a gentle pulse, and a tap
// records the colour in the game state and loads the path's first level. The two pickers run
// one mechanism; what differs between them is a Picker row beside it.
#pragma once

#include <span>

#include "platform/core/behaviour.h"

struct Picker;

class ColourPicker : public eng::Behaviour {
public:
    void on_first_frame() override;
    std::span<const eng::Method> methods() const override;

protected:
    explicit ColourPicker(const Picker& picker) : picker_(picker) {}

private:
    void enable_btns();
    void tap_colr1() { tap_colr(1); }
    void tap_colr2() { tap_colr(2); }
    void tap_colr3() { tap_colr(3); }
    void tap_colr4() { tap_colr(4); }
    void tap_colr(int n);
    void set_buttons(bool enabled);

    const Picker& picker_;
};

class seltraincolor : public ColourPicker {
public:
    seltraincolor();
};

class selbogiecolor : public ColourPicker {
public:
    selbogiecolor();
};
