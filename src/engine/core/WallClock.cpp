/*
 * Converts a calendar date and time to a second count and back, and to and from text. Both numeric
 * directions shift chrono's 1970-based day count by the same origin, so they must change together.
 * Only parsing checks field ranges.
 */
#include "engine/core/WallClock.h"

#include <chrono>
#include <cstdio>

namespace engine {
namespace {
using namespace std::chrono;
int64_t DaysFromCivil(int y, int m, int d) {
    return sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}.time_since_epoch().count();
}
int64_t Origin() { return DaysFromCivil(1, 1, 1); }
}  // namespace

int64_t DateTime::ToSeconds() const {
    // Makes 0001-01-01 day 0, so 0001-01-02T00:00:01 gives 86401.
    int64_t days = DaysFromCivil(year, month, day) - Origin();
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSeconds(int64_t s) {
    int64_t days = s / 86400;
    int64_t rem = s % 86400;
    // Division truncates toward zero, so a negative count borrows a day: -1 becomes day -1 with
    // 86399 left, which is 23:59:59.
    if (rem < 0) { rem += 86400; --days; }
    year_month_day ymd{sys_days{std::chrono::days{days + Origin()}}};
    DateTime dt;
    dt.year = static_cast<int>(ymd.year());
    dt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    dt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    dt.hour = static_cast<int>(rem / 3600);
    dt.minute = static_cast<int>(rem / 60 % 60);
    dt.second = static_cast<int>(rem % 60);
    return dt;
}

std::string DateTime::ToIso() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    DateTime dt;
    char tail = 0;
    // sscanf needs a terminated string, which a view does not promise.
    std::string s(text);
    // The final %c catches trailing text: "10:00:00Z" converts seven items, not six, and is
    // refused.
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d%c", &dt.year, &dt.month, &dt.day, &dt.hour, &dt.minute, &dt.second,
                    &tail) != 6)
        return std::nullopt;
    if (dt.year < 1 || dt.year > 9999 || dt.month < 1 || dt.month > 12 || dt.hour < 0 || dt.hour > 23 || dt.minute < 0 ||
        dt.minute > 59 || dt.second < 0 || dt.second > 59)
        return std::nullopt;
    year_month_day ymd{std::chrono::year{dt.year} / std::chrono::month{static_cast<unsigned>(dt.month)} /
                       std::chrono::day{static_cast<unsigned>(dt.day)}};
    // ok() knows month lengths and leap years, so 2026-02-29 fails here.
    if (dt.day < 1 || !ymd.ok()) return std::nullopt;
    return dt;
}

}  // namespace engine
