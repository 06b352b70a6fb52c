#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Everything observable goes through here: the runner prints it, tests and
// scenario expectations read it.
struct TraceLine {
    double time = 0;
    uint64_t frame = 0;
    std::string text;
    std::string Format() const;
};

class Trace {
public:
    using Listener = std::function<void(const TraceLine&)>;

    // Time and frame stamps come from the world that owns the trace.
    void SetClock(const double* time, const uint64_t* frame) { time_ = time; frame_ = frame; }
    void Add(std::string text);
    const std::vector<TraceLine>& Lines() const { return lines_; }
    void SetListener(Listener l) { listener_ = std::move(l); }
    // Tracing can be switched off for benchmarks; lines are then dropped.
    // Callers that build a line ask first, so that no text is made for nothing.
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // Quotes a text the way trace lines show it.
    static std::string Quote(std::string_view text);

private:
    const double* time_ = nullptr;
    const uint64_t* frame_ = nullptr;
    std::vector<TraceLine> lines_;
    Listener listener_;
    bool enabled_ = true;
};

enum class LogLevel { Debug, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    size_t traceIndex;  // where it sits in the trace, for windowed expectations
};

class Log {
public:
    explicit Log(Trace& trace) : trace_(trace) {}
    void Write(LogLevel level, std::string text);
    void Debug(std::string text) { Write(LogLevel::Debug, std::move(text)); }
    void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
    const std::vector<LogLine>& Lines() const { return lines_; }

private:
    Trace& trace_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
