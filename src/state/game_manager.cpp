#include "state/game_manager.h"

GameManager* GameManager::instance = nullptr;

// Created on first use and never replaced: all game code runs on the main thread.
GameManager& GameManager::Instance() {
    if (!instance) instance = new GameManager();
    return *instance;
}

void GameManager::reset_for_tests() {
    if (instance) *instance = GameManager();
}

namespace {
int first_set(const bool (&flags)[4]) {
    for (int i = 0; i < 4; ++i)
        if (flags[i]) return i;
    return -1;
}
}  // namespace

int GameManager::train_colour() const { return first_set({yellow, green, black, red}); }
int GameManager::bogie_colour() const { return first_set({yellow_bogie, green_bogie, black_bogie, red_bogie}); }
