#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Trace.h"

using namespace engine;

namespace {

// The text the i-th line of the fill below should carry.
std::string Expected(size_t i, const std::string& huge) {
    if (i % 5000 == 4999) return "huge " + huge;
    return "line " + std::to_string(i) + " of " + std::to_string(-static_cast<long long>(i)) + " " +
           Trace::Quote("q\"" + std::to_string(i % 7) + "\\\n");
}

// Lines handed out earlier keep their place and their text while many more
// are added, past the ends of several blocks of lines and of characters, and
// with lines longer than a whole block of characters among them.
TEST(Trace, LinesStayWhereTheyAreWhileMoreAreAdded) {
    Trace trace;
    double time = 0;
    uint64_t frame = 0;
    trace.SetClock(&time, &frame);
    std::vector<const TraceLine*> heard;
    trace.SetListener([&](const TraceLine& l) { heard.push_back(&l); });

    const std::string huge(2 * Trace::kTextBlock + 7, 'x');
    const size_t n = 3 * TraceLines::kBlockLines + 11;
    std::vector<const TraceLine*> where;
    std::vector<const char*> textAt;
    for (size_t i = 0; i < n; ++i) {
        time = static_cast<double>(i) / 60;
        frame = i;
        if (i % 5000 == 4999) {
            trace.Add("huge " + huge);  // the whole text at hand, as the cold callers have it
        } else {
            const std::string q = "q\"" + std::to_string(i % 7) + "\\\n";
            trace.Add("line ", i, " of ", -static_cast<long long>(i), " ", Trace::Quoted{q});
        }
        where.push_back(&trace.Lines().back());
        textAt.push_back(trace.Lines().back().text.data());
    }

    const TraceLines& lines = trace.Lines();
    ASSERT_EQ(lines.size(), n);
    ASSERT_EQ(heard, where);  // the listener is handed the kept line itself
    size_t i = 0;
    for (const TraceLine& l : lines) {
        ASSERT_EQ(&l, where[i]) << i;
        ASSERT_EQ(l.text.data(), textAt[i]) << i;
        ASSERT_EQ(l.text, Expected(i, huge)) << i;
        ASSERT_EQ(l.frame, i);
        ASSERT_EQ(l.time, static_cast<double>(i) / 60);
        ++i;
    }
    EXPECT_EQ(i, n);
    EXPECT_EQ(lines.end() - lines.begin(), static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(&lines.begin()[TraceLines::kBlockLines], &lines[TraceLines::kBlockLines]);
}

// A line written from its parts reads exactly as the same line put together
// in a string first.
TEST(Trace, PartsWriteWhatAStringWouldHold) {
    struct Case {
        const char* name;
        std::function<void(Trace&)> add;
        std::string expected;
    };
    const std::string name = "DropSpider0";
    const std::string_view on = " on ";
    const std::vector<Case> cases = {
        {"texts of every kind", [&](Trace& t) { t.Add("trigger ", name, on, std::string_view("Drop")); },
         "trigger DropSpider0 on Drop"},
        {"one literal", [](Trace& t) { t.Add("framework off"); }, "framework off"},
        {"empty parts", [](Trace& t) { t.Add("", std::string(), std::string_view(), Trace::Quoted{""}); }, "\"\""},
        {"whole numbers",
         [](Trace& t) {
             t.Add(0, " ", INT_MIN, " ", std::numeric_limits<uint64_t>::max(), " ", size_t{3}, " ",
                   static_cast<short>(-7), " ", std::numeric_limits<long long>::min());
         },
         "0 " + std::to_string(INT_MIN) + " " + std::to_string(std::numeric_limits<uint64_t>::max()) + " 3 -7 " +
             std::to_string(std::numeric_limits<long long>::min())},
        {"quoted", [](Trace& t) { t.Add("player idle name ", Trace::Quoted{"a \"b\"\\c\nd"}); },
         "player idle name " + Trace::Quote("a \"b\"\\c\nd")},
        {"all quotes", [](Trace& t) { t.Add(Trace::Quoted{"\"\"\n\n\\"}); }, Trace::Quote("\"\"\n\n\\")},
    };
    for (const Case& c : cases) {
        Trace trace;
        c.add(trace);
        ASSERT_EQ(trace.Lines().size(), 1u) << c.name;
        EXPECT_EQ(trace.Lines()[0].text, c.expected) << c.name;

        trace.SetEnabled(false);
        c.add(trace);
        EXPECT_EQ(trace.Lines().size(), 1u) << c.name << ": dropped while the trace is off";
    }
}

}  // namespace
