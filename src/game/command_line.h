// The toytrain command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/app.h"

namespace game {

struct CommandLine {
    AppOptions app;
    bool headless = false;
    bool fixed_step = false;
    double seconds = 0;
    std::string screenshot;
    int width = 1280, height = 720;  // --size: the window's or the headless frame's pixels
    bool help = false;
    bool log_time = false;  // each log line begins with the game time, in seconds
};

extern const char* const kUsage;

// Parses argv (without the program name); on a bad flag returns nullopt and sets `error`.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error);

}  // namespace game
