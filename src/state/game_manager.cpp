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
