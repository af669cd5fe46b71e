// A level's "next": out of play from the level's first frame until the level is done, so no
// screen shape shows it early; then in from just below the view, rising on its own line (the
// scene gives its x) to where it rests.
#pragma once

#include "platform/base/ease.h"
#include "platform/core/tween.h"

namespace eng {
class Behaviour;
}

void hold_back_next(const eng::Behaviour& level);
// The rise to local `y` in one second; the caller may chain a completion.
eng::Tween bring_in_next(const eng::Behaviour& level, float y, eng::Ease ease);
