// Scene 1: the train or the wagon to build. On a play-through's first visit the train's
// padlock wobbles; after the train path ("check1") the train is shown dimmed and the wagon's
// padlock wobbles instead. Tapping the wobbling padlock drops it, the shade over the model
// shrinks away, and the model leads to its colour picker. The scene opens behind the loading
// overlay, under which nothing can be tapped.
#pragma once

#include <span>

#include "platform/core/behaviour.h"
#include "ads/loading_overlay.h"

class selection : public eng::Behaviour {
public:
    LoadingOverlay overlay;  // the selection opens behind it

    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

private:
    void re_scale();
    void scale_sel();
    void tap_lock1() { tap_lock(1); }
    void tap_lock2() { tap_lock(2); }
    void remove1() { remove(1); }
    void remove2() { remove(2); }
    void train_1() { enable("train1"); }
    void train_2() { enable("train2"); }
    void tap_train() { tap_model(1); }
    void tap_bogie() { tap_model(2); }

    void tap_lock(int i);
    void remove(int i);
    void tap_model(int i);
    void enable(const char* name, bool on = true);
};
