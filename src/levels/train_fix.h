// The train fix level: the child rebuilds the toy train one part at a time, on the tray
// cycle (levels/tray_level.h). It opens behind the loading overlay; the tray brings the
// first part in when the overlay has gone.
// Scene 7 (content/scenes/7.json, written by content/scenes/src/scene7_train_fix.py); the controller keeps
// the type name its scene file binds, scene4_trainfix.
#pragma once

#include "ads/loading_overlay.h"
#include "levels/tray_level.h"

class scene4_trainfix : public TrayLevel {
public:
    scene4_trainfix();

    LoadingOverlay overlay;  // shown with the banner before it starts

    void on_first_frame() override;
    void on_every_frame() override;
};
