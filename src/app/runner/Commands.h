#pragma once
#include <span>
#include <string_view>

#include "app/scenario/Scenario.h"

namespace app {

namespace words {
class Args;
}
class ScenarioRun;

// One kind of scenario line: how it is written, how it is read into a Line,
// and what running it does. A new line is a new row in Commands.cpp (and, if
// it needs one, a new Op and the Line fields it fills).
struct Command {
    std::string_view keyword;  // one word, or two for the set/expect/file groups
    std::string_view usage;    // the arguments, for count errors
    int minArgs, maxArgs;      // maxArgs kAnyCount: no upper limit
    bool needsGame;            // refused before launch (or a starting load)
    Op op;                     // one row per op
    void (*parse)(const words::Args&, Line&);
    void (*run)(ScenarioRun&, const Line&);
    // Named where an error lists the words a group takes. The runner's own
    // additions are not, so those messages stay as the contract's lines had them.
    bool listed = true;
};

inline constexpr int kAnyCount = -1;

// Every row, in the order groups list their words.
std::span<const Command> Commands();
// The row that reads and runs lines of `op`.
const Command& CommandFor(Op op);

}  // namespace app
