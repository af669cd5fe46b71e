// The plainest shell: no window, no GL, fixed 1/60 s frames as fast as the machine goes. For
// long logic-only runs (the monkey), where drawing would only cost time; the draw list is
// still collected each frame, so everything up to the renderer runs.
#pragma once

#include "platform/core/shell.h"

namespace eng {

// Runs frames until the game quits or `seconds_limit` of game time pass (0: no limit).
// Returns 0.
int run_without_window(ShellGame& game, double seconds_limit, int width = 1280, int height = 720);

}  // namespace eng
