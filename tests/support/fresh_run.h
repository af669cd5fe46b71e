// The statics a run of the game keeps (the game state and the front end's once-per-run flags),
// reset so each test starts as a fresh launch of the app.
#pragma once

#include "frontend/exit_dialog.h"
#include "frontend/logo.h"
#include "frontend/mainmenu.h"
#include "state/game_manager.h"

namespace fixtures {

inline void reset_run_statics() {
    GameManager::reset_for_tests();
    mainmenu::reset_for_tests();
    ExitDialog::reset_for_tests();
    Logo::reset_for_tests();
}

}  // namespace fixtures
