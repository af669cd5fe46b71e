// Keeps a screen backdrop over the whole of the camera's view, whatever the screen's shape:
// the object sits on the view's centre and its sprite and collider (a backdrop that swallows
// taps) grow to cover the view. For panels and pictures laid over the scene in a scene file.
#pragma once

#include "platform/core/behaviour.h"

class CoverView : public eng::Behaviour {
public:
    void on_created() override { cover(); }
    void on_every_frame() override { cover(); }

private:
    void cover();
};
