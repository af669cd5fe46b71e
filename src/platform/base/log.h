// Log lines of three levels. They go to every sink: stderr (or the browser console) by
// default, and a capture that tests read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { debug, info, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void debug(std::string_view text) { write(LogLevel::debug, text); }
    void info(std::string_view text) { write(LogLevel::info, text); }
    void error(std::string_view text) { write(LogLevel::error, text); }
    void write(LogLevel level, std::string_view text);

    // Replaces the console sink (nullptr silences it); captures are unaffected.
    void set_console(Sink sink) { console_ = std::move(sink); }
    // Lines as "info: text"; with a clock, each line begins with its reading in seconds
    // ("[62.500] info: text"), so a long run's log can be read against game time.
    using Clock = std::function<double()>;
    static Sink stderr_sink(Clock clock = nullptr);

    // Capture: every line from now on is kept until stop_capture().
    void start_capture() { capturing_ = true; captured_.clear(); }
    void stop_capture() { capturing_ = false; }
    const std::vector<LogLine>& captured() const { return captured_; }
    std::vector<std::string> captured_texts(LogLevel level) const;

private:
    Sink console_ = stderr_sink();
    bool capturing_ = false;
    std::vector<LogLine> captured_;
};

// The process-wide log.
Log& log();

// Tests: capture for the scope of this object, and keep the console quiet.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<LogLine>& lines() const { return log().captured(); }
    std::vector<std::string> texts(LogLevel level) const { return log().captured_texts(level); }
    bool contains(std::string_view text) const;
};

}  // namespace eng
