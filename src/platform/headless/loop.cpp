/*
 * Calls game.frame at a fixed 1/60 s step until it returns false or the limit is reached.
 */
#include "platform/headless/loop.h"

namespace eng {

int run_without_window(ShellGame& game, double seconds_limit, int width, int height) {
    constexpr double kStep = 1.0 / 60.0;
    DrawList list;
    double game_time = 0;
    for (long long frame = 1;; ++frame) {
        const double dt = static_cast<double>(frame) * kStep - game_time;  // no drift over long runs
        game_time += dt;
        list.clear_quads();
        if (!game.frame(static_cast<float>(dt), width, height, list)) return 0;
        // The slack ends a 1 s limit at frame 60 even if rounding falls short.
        if (seconds_limit > 0 && game_time >= seconds_limit - 1e-9) return 0;
    }
}

}  // namespace eng
