// The train fix level: the child rebuilds the toy train from eighteen parts, one at a time.
// The tray "pick" slides in with a part, the child drags it onto its place on the model, the
// tray slides out and comes back with the next part; the step counter picks which.
#pragma once

#include <span>

#include "platform/core/behaviour.h"
#include "ads/loading_overlay.h"

class scene4_trainfix : public eng::Behaviour {
    bool check_all = false;  // the end sequence has run

public:
    LoadingOverlay overlay;  // isOk, Obj, bar, adCalled, loading, loadingSprite, loadingAdSprite

    void on_first_frame() override;
    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    // After a part has snapped in: the tray goes out for the next one.
    void go_back();

private:
    void drag_parts();
    void pick1();
    void drag_again();
    void next();

    void load_onto_tray(const char* part);
    void slide_tray(float x, float delay, const char* completion);
};
