// A run's touches and Backs as text, to play a run again exactly: one event a line,
//   T x y down|move|up     a finger at window pixel (x, y), T seconds of game time into the run
//   T back                 the Back key (Escape on the desktop)
//   # ...                  a comment (the recorder writes the run's seed as "# seed S")
// Events are played before the first frame at or after their time, in the order of the file;
// with fixed frames (--headless or --step) that is the very frame they came before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace game {

struct InputEvent {
    double time = 0;
    eng::World::Input kind = eng::World::Input::down;
    eng::Vec2 px{};
};

// The reader's limits: a recording of hours of play is a few megabytes.
constexpr std::size_t kMaxReplayBytes = 64u << 20;
constexpr double kMaxReplaySeconds = 1e6;
constexpr float kMaxReplayPixel = 1e6f;

// A headless replay without --seconds ends this long after its last event: a fault the events
// lead to shows within it.
constexpr double kReplayTail = 5;

// "1.250000 640.0 360.0 down"
std::string format_event(const InputEvent& e);

struct Recording {
    std::optional<std::uint64_t> seed;  // from "# seed S"
    std::vector<InputEvent> events;
};
// Every line checked: false with `error` = "<label>: line N: <what is wrong>" at the first bad one.
bool parse_recording(const std::string& text, const std::string& label, Recording& out, std::string& error);
bool read_recording(const std::string& path, Recording& out, std::string& error);

// Writes every input event the world is told of, with the world's time, to a file as it comes
// (a crash loses nothing) and keeps them in memory (the monkey writes them when it finds a fault).
class Recorder {
public:
    Recorder(eng::World& world, std::uint64_t seed);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // Streams to `path` from now on (created or emptied, never through a link).
    bool stream_to(const std::string& path, std::string& error);
    const std::string& text() const { return text_; }

private:
    void append(const std::string& line);
    eng::World& world_;
    std::string text_;
    int fd_ = -1;
    bool write_failed_ = false;
};

// Plays a recording into the world, frame by frame.
class Replayer {
public:
    Replayer(eng::World& world, std::vector<InputEvent> events) : world_(world), events_(std::move(events)) {}
    // Before each frame: every event whose time has come.
    void before_frame();
    bool done() const { return next_ >= events_.size(); }
    double last_time() const { return events_.empty() ? 0 : events_.back().time; }

private:
    eng::World& world_;
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace game
