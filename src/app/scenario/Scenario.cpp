/*
 * Turns scenario text into a Scenario, one Line for each source line that holds a token; nothing
 * is played here. The command table drives the work: the loop in ParseScenario tokenizes a line,
 * settles its keyword (one word, or a group word plus a second), finds the row that takes that
 * many arguments and lets that row's parse function fill the Line. Only then is the line's place
 * relative to the start of the game checked. Complaints inside the loop carry no position; its
 * catch adds file and line number, so the first bad line ends the parse and no partial scenario is
 * returned.
 */
#include "app/scenario/Scenario.h"

#include "app/runner/Commands.h"
#include "app/scenario/Words.h"

namespace app {
namespace {

using words::Args;
using words::BadLine;
using words::Fail;
using words::Q;
using words::Token;

// "set" -> "fps, seed, ...": the second words a group takes; empty when it isn't a group.
std::string GroupWords(std::string_view first) {
    std::string out;
    for (const Command& c : Commands()) {
        if (!c.listed) continue;
        // With `first` as "set", a row "set fps" splits at the space and adds "fps"; one-word rows
        // have no space and are passed over.
        size_t space = c.keyword.find(' ');
        if (space == std::string_view::npos || c.keyword.substr(0, space) != first) continue;
        if (!out.empty()) out += ", ";
        out += c.keyword.substr(space + 1);
    }
    return out;
}

// Whether GroupWords has any: a group of unlisted rows only is no group.
bool IsGroup(std::string_view first) {
    // The size test must come before the index, and the space test keeps a longer single word that
    // merely begins with `first` from making it a group.
    for (const Command& c : Commands())
        if (c.listed && c.keyword.size() > first.size() && c.keyword.starts_with(first) &&
            c.keyword[first.size()] == ' ')
            return true;
    return false;
}

// kAnyCount lifts only the upper limit; minArgs still holds.
bool Fits(const Command& c, size_t count) {
    return static_cast<int>(count) >= c.minArgs && (c.maxArgs == kAnyCount || static_cast<int>(count) <= c.maxArgs);
}

// A keyword may have rows for different argument counts (`press X Y`, `press
// OBJECT`): the first that takes this many. When none does, the first row of
// the keyword, for its count error.
const Command* Find(std::string_view keyword, size_t count) {
    // The result may be a row that does not fit, so callers must test Fits again before parsing
    // with it. Null means that no row has the keyword.
    const Command* first = nullptr;
    for (const Command& c : Commands()) {
        if (c.keyword != keyword) continue;
        if (Fits(c, count)) return &c;
        if (!first) first = &c;
    }
    return first;
}

std::string CountError(const Command& c, size_t got) {
    std::string usage = std::string(c.keyword) + (c.usage.empty() ? "" : " ") + std::string(c.usage);
    std::string need;
    // Tested first, since a row with 0 and 0 would otherwise read "needs 0 arguments". Limits of 1
    // and 2 give "needs 1 or 2 arguments", 1 and 3 give "needs 1 to 3 arguments".
    if (c.maxArgs == 0) need = "takes no arguments";
    else if (c.minArgs == c.maxArgs)
        need = "needs " + std::to_string(c.minArgs) + (c.minArgs == 1 ? " argument" : " arguments");
    else if (c.maxArgs == c.minArgs + 1)
        need = "needs " + std::to_string(c.minArgs) + " or " + std::to_string(c.maxArgs) + " arguments";
    else
        need = "needs " + std::to_string(c.minArgs) + " to " + std::to_string(c.maxArgs) + " arguments";
    return Q(c.keyword) + " " + need + " (" + usage + "), got " + std::to_string(got);
}

}  // namespace

std::string_view Name(Platform v) { return words::NameIn(words::kPlatforms, v); }
std::string_view Name(Orientation v) { return words::NameIn(words::kOrientations, v); }
std::string_view Name(InputMethod v) { return words::NameIn(words::kInputs, v); }
std::string_view Name(GameState v) { return words::NameIn(words::kStates, v); }
std::string_view Name(DialogAnswer v) { return words::NameIn(words::kAnswers, v); }
std::string_view Name(PointerButton v) { return words::NameIn(words::kButtons, v); }
std::string_view Name(Compare v) { return words::NameIn(words::kCompares, v); }

// The base class is built before the members, so the message copies `file` and `why` before they
// are moved from.
ScenarioError::ScenarioError(std::string file, int line, std::string why)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + why),
      file_(std::move(file)),
      line_(line),
      why_(std::move(why)) {}

Scenario ParseScenario(std::string_view text, std::string fileName) {
    Scenario scenario;
    scenario.file = std::move(fileName);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors on some systems add a BOM

    // Line numbers begin at 1, so 0 is free to mean "not started".
    int startLine = 0;           // where the game was started, 0 while not yet
    bool startedByLoad = false;
    int number = 0;
    std::vector<Token> tokens;
    // A last line without a newline ends at text.size(), and the step past it ends the loop. Blank
    // lines are counted too, which keeps reported numbers in line with an editor's.
    for (size_t pos = 0; pos < text.size();) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++number;
        try {
            tokens.clear();
            std::string_view source = words::Tokenize(raw, tokens);
            if (tokens.empty()) continue;

            const Token& first = tokens[0];
            std::string keyword = first.quoted ? std::string(first.raw) : first.text;
            size_t used = 1;
            // The group's second words are spelled out only for a message.
            const bool grouped = !first.quoted && IsGroup(first.text);
            if (grouped) {
                if (tokens.size() < 2) Fail(Q(keyword) + " needs one of: " + GroupWords(first.text));
                keyword += " " + std::string(tokens[1].raw);
                used = 2;
            }
            // For `set fps 30`, used is 2 and count is 1.
            const size_t count = tokens.size() - used;
            // tokens[used - 1] is the keyword's last word. Quoting it turns it into plain text, so
            // a quoted "launch" is reported as an unknown command.
            const Command* c = tokens[used - 1].quoted ? nullptr : Find(keyword, count);
            if (!c) {
                if (grouped)
                    Fail("unknown command " + Q(keyword) + " (" + Q(first.text) + " takes " + GroupWords(first.text) +
                         ")");
                Fail("unknown command " + Q(keyword));
            }

            Line line;
            line.number = number;
            line.op = c->op;
            line.keyword = keyword;
            line.source = std::string(source);
            std::span<const Token> rest(tokens.begin() + static_cast<std::ptrdiff_t>(used), tokens.end());
            // Find falls back to a row with the wrong count, so this must stop the line before
            // parse sees the arguments.
            if (!Fits(*c, rest.size())) Fail(CountError(*c, rest.size()));
            c->parse(Args(c->keyword, rest), line);

            // What may come where is checked once the line itself is known to be right.
            if (c->op == Op::Launch) {
                if (startLine && startedByLoad)
                    Fail("'launch' after 'load' on line " + std::to_string(startLine) +
                         ", which already started the game");
                if (startLine) Fail("'launch' given twice (first on line " + std::to_string(startLine) + ")");
                startLine = number;
            } else if (c->op == Op::Load) {
                line.flag = startLine == 0;
                if (line.flag) startLine = number, startedByLoad = true;
            } else if (c->needsGame && !startLine) {
                if (c->op == Op::Clock) Fail("'clock' before 'launch' (use 'set clock' for the starting time)");
                Fail(Q(keyword) + " before 'launch'");
            }
            scenario.lines.push_back(std::move(line));
        } catch (BadLine& bad) {
            throw ScenarioError(scenario.file, number, std::move(bad.why));
        }
    }
    return scenario;
}

}  // namespace app
