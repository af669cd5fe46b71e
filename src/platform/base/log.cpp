#include "platform/base/log.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten/console.h>
#endif

namespace eng {

void Log::write(LogLevel level, std::string_view text) {
    if (console_) console_(level, text);
    if (capturing_) captured_.push_back({level, std::string(text)});
}

Log::Sink Log::stderr_sink(Clock clock) {
    return [clock = std::move(clock)](LogLevel level, std::string_view text) {
        static const char* const prefix[] = {"debug", "info", "error"};
        const char* p = prefix[static_cast<int>(level)];
        char stamp[32] = "";
        if (clock) std::snprintf(stamp, sizeof stamp, "[%.3f] ", clock());
#ifdef __EMSCRIPTEN__
        // The console takes a whole C string: one buffer, with room for any usual line from the
        // first one on (so a line logged in play allocates nothing), grown for a longer one.
        static std::string line = [] {
            std::string room;
            room.reserve(256);
            return room;
        }();
        line.assign(stamp).append(p).append(": ").append(text);
        if (level == LogLevel::error) emscripten_console_error(line.c_str());
        else emscripten_console_log(line.c_str());
#else
        std::fprintf(stderr, "%s%s: %.*s\n", stamp, p, static_cast<int>(text.size()), text.data());
#endif
    };
}

std::vector<std::string> Log::captured_texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : captured_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

Log& log() {
    static Log instance;
    return instance;
}

namespace {
Log::Sink saved_console;
}

LogCapture::LogCapture() {
    saved_console = Log::stderr_sink();
    log().set_console(nullptr);
    log().start_capture();
}

LogCapture::~LogCapture() {
    log().stop_capture();
    log().set_console(saved_console);
}

bool LogCapture::contains(std::string_view text) const {
    for (auto& l : lines())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace eng
