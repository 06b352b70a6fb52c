#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date and time, without a time zone: what the device shows.
struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Seconds since 0001-01-01T00:00:00 (the earliest representable moment).
    int64_t ToSeconds() const;
    static DateTime FromSeconds(int64_t seconds);
    std::string ToIso() const;                                   // 2026-03-01T10:00:00
    static std::optional<DateTime> ParseIso(std::string_view text);
    bool operator==(const DateTime&) const = default;
};

// The injectable local wall clock. It runs with real time, and can be set or
// moved ahead without moving game time (a replay stays exact).
class WallClock {
public:
    void Set(const DateTime& now, double realNow) { base_ = now.ToSeconds(); setAtReal_ = realNow; }
    void Advance(int64_t seconds) { base_ += seconds; }
    int64_t NowSeconds(double realNow) const { return base_ + static_cast<int64_t>(realNow - setAtReal_); }
    DateTime Now(double realNow) const { return DateTime::FromSeconds(NowSeconds(realNow)); }
    // With the fraction of the running second: a countdown to a whole-second
    // moment reads 4:07 at 4 min 7.9 s left, not 4:08.
    double NowExact(double realNow) const { return static_cast<double>(base_) + (realNow - setAtReal_); }

private:
    int64_t base_ = DateTime{2026, 1, 1, 12, 0, 0}.ToSeconds();
    double setAtReal_ = 0;
};

}  // namespace engine
