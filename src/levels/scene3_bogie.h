// The bogie build level: the child builds the wagon from seventeen parts, one at a time, on
// the tray cycle (levels/tray_level.h), dressed in the bogie colour. No overlay and no
// adverts: the tray brings the first part in as the scene starts.
#pragma once

#include "levels/tray_level.h"

class scene3_bogie : public TrayLevel {
public:
    scene3_bogie();

    void on_first_frame() override;
};
