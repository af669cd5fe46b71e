// The bogie build level: the child builds the wagon from seventeen parts, one at a time, on
// the tray cycle (levels/tray_level.h), dressed in the bogie colour. No overlay and no
// adverts: the tray brings the first part in as the scene starts.
// Scene 6 (content/scenes/6.json, written by content/scenes/src/scene6_bogie_build.py); the controller keeps
// the type name its scene file binds, scene3_bogie.
#pragma once

#include "levels/tray_level.h"

class scene3_bogie : public TrayLevel {
public:
    scene3_bogie();

    void on_first_frame() override;
};
