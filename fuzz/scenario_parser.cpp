// The scenario reader: any text either reads or throws ScenarioError at a
// line of the file. What it reads means the same when written back: the
// lines' own sources, one per line, read again to the very same commands.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/scenario/Scenario.h"

namespace {

size_t LineCount(std::string_view text) {
    size_t n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

std::string Describe(const app::Line& l) {
    return std::to_string(l.number) + " [" + l.keyword + "] " + fuzz::Printable(l.source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsString(data, size);
    app::Scenario first;
    try {
        first = app::ParseScenario(text, "fuzz.scn");
    } catch (const app::ScenarioError& e) {
        FUZZ_CHECK(e.file() == "fuzz.scn", e.what());
        FUZZ_CHECK(e.line() >= 1 && static_cast<size_t>(e.line()) <= LineCount(text), e.what());
        FUZZ_CHECK(!e.why().empty(), e.what());
        return 0;
    }

    std::string again;
    for (const app::Line& l : first.lines) {
        FUZZ_CHECK(l.number >= 1 && static_cast<size_t>(l.number) <= LineCount(text), Describe(l));
        FUZZ_CHECK(!l.source.empty() && l.source.find('\n') == std::string::npos, Describe(l));
        again += l.source + "\n";
    }
    app::Scenario second;
    try {
        second = app::ParseScenario(again, "again.scn");
    } catch (const app::ScenarioError& e) {
        FUZZ_CHECK(false, std::string("a line's own source does not read again: ") + e.what());
    }
    FUZZ_CHECK(second.lines.size() == first.lines.size(),
               std::to_string(first.lines.size()) + " lines read again as " + std::to_string(second.lines.size()));
    for (size_t i = 0; i < first.lines.size(); ++i) {
        app::Line renumbered = second.lines[i];
        renumbered.number = first.lines[i].number;
        FUZZ_CHECK(renumbered == first.lines[i],
                   "line " + Describe(first.lines[i]) + " reads again as " + Describe(second.lines[i]));
    }
    return 0;
}
