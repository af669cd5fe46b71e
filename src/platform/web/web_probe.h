// A read-only window into the running game for browser tests (and curious developers): the
// page calls Module.toytrainQuery(name), Module.toytrainState() and Module.toytrainLog(from)
// (web_probe.js) and gets plain JSON back. Nothing here changes the game.
#pragma once

namespace eng {

class World;

// Starts keeping the last log lines for Module.toytrainLog; call first thing in main().
void capture_web_log();
// Queries answer about `world` from now on; it must outlive the page.
void set_web_probe_world(World& world);

}  // namespace eng
