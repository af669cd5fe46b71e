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

Log::Sink Log::stderr_sink() {
    return [](LogLevel level, std::string_view text) {
        static const char* const prefix[] = {"debug", "info", "error"};
        const std::string line = std::string(prefix[static_cast<int>(level)]) + ": " + std::string(text);
#ifdef __EMSCRIPTEN__
        if (level == LogLevel::error) emscripten_console_error(line.c_str());
        else emscripten_console_log(line.c_str());
#else
        std::fprintf(stderr, "%s\n", line.c_str());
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
