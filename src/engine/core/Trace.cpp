#include "engine/core/Trace.h"

#include <cstdio>

namespace engine {

std::string TraceLine::Format() const {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%.3f f%llu] ", time, static_cast<unsigned long long>(frame));
    return stamp + text;
}

void Trace::Add(std::string text) {
    if (!enabled_) return;
    TraceLine line{time_ ? *time_ : 0.0, frame_ ? *frame_ : 0, std::move(text)};
    lines_.push_back(std::move(line));
    if (listener_) listener_(lines_.back());
}

std::string Trace::Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        out += c;
    }
    out += '"';
    return out;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "debug";
}

void Log::Write(LogLevel level, std::string text) {
    lines_.push_back({level, text, trace_.Lines().size()});
    trace_.Add(std::string("log ") + LogLevelName(level) + " " + Trace::Quote(text));
}

}  // namespace engine
