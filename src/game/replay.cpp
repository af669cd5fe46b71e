#include "game/replay.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/file_io.h"
#include "platform/base/log.h"

namespace game {

namespace {

using Input = eng::World::Input;

const char* kind_name(Input k) {
    switch (k) {
        case Input::down: return "down";
        case Input::move: return "move";
        case Input::up: return "up";
        case Input::back: return "back";
    }
    return "";
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// A plain decimal number (no hex, no inf or nan) within [lo, hi].
bool number(const std::string& word, double lo, double hi, double& out) {
    if (word.empty() || word.find_first_not_of("0123456789.-+eE") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    return errno == 0 && end == word.c_str() + word.size() && std::isfinite(out) && out >= lo && out <= hi;
}

// One line: "" when it is good (an event into `e`, or nothing for a comment), else what is wrong.
std::string parse_line(const std::string& line, Recording& out) {
    if (line.rfind("#", 0) == 0) {
        const std::vector<std::string> w = words(line.substr(1));
        double seed = 0;
        if (w.size() == 2 && w[0] == "seed") {
            if (!number(w[1], 1, 9e15, seed) || seed != std::floor(seed)) return "the seed is not a positive whole number";
            out.seed = static_cast<std::uint64_t>(seed);
        }
        return {};
    }
    const std::vector<std::string> w = words(line);
    InputEvent e;
    if (w.empty()) return "an empty line";
    if (!number(w[0], 0, kMaxReplaySeconds, e.time)) return "the time \"" + w[0] + "\" is not seconds from 0 on";
    if (!out.events.empty() && e.time < out.events.back().time) return "the time goes back";
    if (w.size() == 2 && w[1] == "back") {
        e.kind = Input::back;
    } else if (w.size() == 4) {
        double x = 0, y = 0;
        if (!number(w[1], -kMaxReplayPixel, kMaxReplayPixel, x) || !number(w[2], -kMaxReplayPixel, kMaxReplayPixel, y))
            return "x and y must be window pixels";
        e.px = {static_cast<float>(x), static_cast<float>(y)};
        if (w[3] == "down") e.kind = Input::down;
        else if (w[3] == "move") e.kind = Input::move;
        else if (w[3] == "up") e.kind = Input::up;
        else return "\"" + w[3] + "\" is not down, move or up";
    } else {
        return "expected \"T x y down|move|up\" or \"T back\"";
    }
    out.events.push_back(e);
    return {};
}

}  // namespace

// Pixels to float's every digit (a finger between pixels drags a part between them), the time
// to the microsecond.
std::string format_event(const InputEvent& e) {
    char line[96];
    if (e.kind == Input::back) std::snprintf(line, sizeof line, "%.6f back\n", e.time);
    else std::snprintf(line, sizeof line, "%.6f %.9g %.9g %s\n", e.time, e.px.x, e.px.y, kind_name(e.kind));
    return line;
}

bool parse_recording(const std::string& text, const std::string& label, Recording& out, std::string& error) {
    Recording r;
    std::size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        if (const std::string why = parse_line(line, r); !why.empty()) {
            error = label + ": line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    out = std::move(r);
    return true;
}

bool read_recording(const std::string& path, Recording& out, std::string& error) {
    std::string text;
    if (const eng::FileRead r = eng::read_file(path, kMaxReplayBytes, text); !r.ok()) {
        error = r.error;
        return false;
    }
    return parse_recording(text, path, out, error);
}

Recorder::Recorder(eng::World& world, std::uint64_t seed) : world_(world) {
    text_ = "# toytrain input, one event a line: T x y down|move|up, or T back\n# seed " + std::to_string(seed) + "\n";
    world_.input_observer = [this](Input kind, eng::Vec2 px) { append(format_event({world_.time(), kind, px})); };
}

Recorder::~Recorder() {
    world_.input_observer = nullptr;
    if (fd_ >= 0) ::close(fd_);
}

bool Recorder::stream_to(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    append({});  // what came before: the header
    return true;
}

// Written as it comes: a run that crashes leaves every event before the crash in the file.
void Recorder::append(const std::string& line) {
    text_ += line;
    if (fd_ < 0 || write_failed_) return;
    const std::string& bytes = line.empty() ? text_ : line;
    if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        write_failed_ = true;
        eng::log().error("record: cannot write: " + std::string(std::strerror(errno)));
    }
}

void Replayer::before_frame() {
    // Printed to the microsecond: an event recorded at a frame's time is due at that time here.
    while (next_ < events_.size() && events_[next_].time <= world_.time() + 1e-6) {
        const InputEvent& e = events_[next_++];
        switch (e.kind) {
            case Input::down: world_.pointer_down(e.px); break;
            case Input::move: world_.pointer_move(e.px); break;
            case Input::up: world_.pointer_up(e.px); break;
            case Input::back: world_.back_key(); break;
        }
    }
}

}  // namespace game
