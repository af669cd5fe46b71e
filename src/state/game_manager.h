// The game state that carries the chosen colours and the level step counters from scene to
// scene. One plain object for the whole run; nothing of it is stored.
#pragma once

class GameManager {
public:
    static GameManager& Instance();

    bool red = false;
    bool green = false;
    bool yellow = false;
    bool black = false;
    bool yellow_bogie = false;
    bool red_bogie = false;
    bool black_bogie = false;
    bool green_bogie = false;
    int pick = 0;        // parts placed in the bogie build level
    int pick_parts = 0;  // step counter of the train fix and engine fix levels
    bool check1 = false; // the train path is finished: the selection offers the bogie
    // The colour of the engine just finished (0 yellow, 1 green, 2 black, 3 red; -1 none):
    // the pickers clear their flags before the wagon, and the depot keeps the pair.
    int finished_engine = -1;
    bool depot_arrival = false;  // the depot opens with its newest build driving in

    // Tests run many games in one process; the real game never calls this.
    static void reset_for_tests();

private:
    GameManager() = default;
    static GameManager* instance;
};
