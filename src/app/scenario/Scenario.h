#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/WallClock.h"

namespace app {

// A scenario file read into typed lines. Reading checks everything that can be
// checked without a game: word counts, numbers, names from fixed lists, and
// what may come before the game starts. Each kind of line is one row of the
// command table (app/runner/Commands.h), which reads it and runs it.

enum class Op {
    // Set-up: allowed anywhere; after the start they apply from the next frame.
    SetFps, SetSeed, SetPlatform, SetOs, SetLanguage, SetScreen, SetSafeArea, SetOrientation,
    SetClock, SetStats, SetSignin, SetCloud, Pref, FileSave, SetService,
    // Starting and running.
    Launch, Load, Run, Frames, Until, Clock,
    // Input.
    Key, KeyDown, KeyUp, Button, Click, Press, Move, Release, Touches, Tap, Input, PressObject, MoveObject, Select, TapButton,
    ButtonDown, ButtonUp, Scroll,
    // The game's own interfaces.
    Hook, Send, Sequence, Global, Local, State, Dialog, Mark,
    // A picture of the frame.
    Screenshot,
    // Expectations.
    ExpectScene, ExpectActive, ExpectInactive, ExpectPref, ExpectGlobal, ExpectLocal,
    ExpectLog, ExpectNoLog, ExpectSound, ExpectNoSound, ExpectTrace, ExpectNoTrace,
    ExpectText, ExpectSave, ExpectAchievement, ExpectStat, ExpectGamestate, ExpectFramework, ExpectField,
    ExpectPlayer, ExpectAnimation,
};

// Limits that keep a line from asking for an unending run.
inline constexpr double kMaxFps = 10000;
inline constexpr int64_t kMaxFramesPerLine = 100'000'000;  // for run, until and frames

enum class Platform { Desktop, Android, Ios, Iphone };
enum class Orientation { LandscapeLeft, LandscapeRight, Portrait };
enum class InputMethod { Mouse, Touch, Controller };
enum class GameState { Normal, Cutscene, DialogOptions, Paused };
enum class DialogAnswer { Positive, Negative, Neutral };
enum class PointerButton { Left, Right, Middle };
enum class PrefKind { Int, Float, Text, Delete };
enum class Compare { Eq, Ne, Lt, Le, Gt, Ge };

// The words as scenarios write them ("landscapeleft", "dialogoptions", "<=").
std::string_view Name(Platform v);
std::string_view Name(Orientation v);
std::string_view Name(InputMethod v);
std::string_view Name(GameState v);
std::string_view Name(DialogAnswer v);
std::string_view Name(PointerButton v);
std::string_view Name(Compare v);

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The optional argument of `hook` and `send`: none, a whole number, or a text.
using Argument = std::variant<std::monostate, int64_t, std::string>;
// What `expect pref` / `expect stat` compare against: a number or a text.
using Expected = std::variant<double, std::string>;

// What `expect field` compares against, as written on the line.
struct FieldValue {
    enum class Kind { Number, Numbers, Text, True, False, None };
    Kind kind = Kind::Number;
    std::vector<double> numbers;  // one for Number, two or more for Numbers ("0.5,1")
    std::string text;             // for Text (always quoted)
    bool operator==(const FieldValue&) const = default;
};

// One command. Only the fields its op uses are set; the rest keep their defaults.
//
//   SetFps            real (1 to kMaxFps)
//   SetSeed           seed
//   SetPlatform       platform
//   SetOs             text
//   SetLanguage       name
//   SetScreen         width, height (> 0)
//   SetSafeArea       width, height (> 0)
//   SetOrientation    orientation
//   SetClock          clock (a valid local date and time)
//   SetStats          flag (on)
//   SetSignin         flag (on), name (the user when on)
//   SetCloud          name (the folder)
//   Pref              name (the key, UTF-8), prefKind, then integer (Int, 32-bit range) | real (Float, within
//                     a float's range) | text (Text, UTF-8)
//   FileSave          name (the file to copy from)
//   SetService        name (a named service setting), text (the value as written), flag (it was quoted)
//   Launch            -
//   Load              name (the scene), flag (true: this line starts the game, it came before any start)
//   Run               seconds (>= 0)
//   Frames            integer (0 to kMaxFramesPerLine)
//   Until             name (the scene), seconds (>= 0, the limit)
//   Clock             integer (signed seconds to move the wall clock)
//   Key/KeyDown/KeyUp name (a known key; a single lowercase letter is given as its capital)
//   Button            name
//   ButtonDown/Up     name
//   Click             x, y, button
//   Press             x, y, button
//   Move              x, y
//   Release           button
//   Scroll            x, y (the wheel's notches; x is 0 when only one is given)
//   Touches           touches (possibly empty)
//   Tap               object
//   TapButton         object, button
//   Input             input
//   PressObject       object, button
//   MoveObject        object
//   Select            name (an item's name, or its id in digits)
//   Hook              name, argument (a number within 32-bit range)
//   Send              object, name (the handler), argument
//   Sequence          name
//   Global/Local      integer (the index, >= 0), flag (the value)
//   State             state
//   Dialog            answer
//   Mark              -
//   ExpectScene       name
//   ExpectActive      object
//   ExpectInactive    object
//   ExpectPref        name (the key), flag (false: the key must be absent; true: compare, expected)
//                     a text in expected only ever goes with == or !=
//   ExpectGlobal/Local integer (the index), flag (the value)
//   ExpectLog/NoLog   text
//   ExpectSound/NoSound name (the clip)
//   ExpectTrace/NoTrace text
//   ExpectText        object, text
//   ExpectSave        flag (exists)
//   ExpectAchievement name (the API name), flag (unlocked)
//   ExpectStat        name, compare, expected (always a double)
//   ExpectGamestate   state
//   ExpectFramework   flag (on)
//   ExpectPlayer      name ("walk", "run", "idle": text is the name, possibly empty; "moving", "standing")
//   ExpectAnimation   object, name (the state)
//   ExpectField       object, name (the component type), text (the field, and any parts after it:
//                     "color.a"), compare, value (a text or a word only ever goes with == or !=)
struct Line {
    int number = 0;         // 1-based line in the file
    Op op = Op::Mark;
    std::string keyword;    // the command words: "run", "set fps", "expect pref"
    std::string source;     // the line as written, without its comment, trimmed

    std::string name;
    std::string object;
    std::string text;
    int64_t integer = 0;
    uint64_t seed = 0;
    double seconds = 0;
    double real = 0;
    double x = 0, y = 0;
    int width = 0, height = 0;
    bool flag = false;
    Platform platform = Platform::Desktop;
    Orientation orientation = Orientation::LandscapeLeft;
    InputMethod input = InputMethod::Mouse;
    GameState state = GameState::Normal;
    DialogAnswer answer = DialogAnswer::Positive;
    PointerButton button = PointerButton::Left;
    PrefKind prefKind = PrefKind::Int;
    Compare compare = Compare::Eq;
    Expected expected;
    engine::DateTime clock;
    std::vector<Point> touches;
    Argument argument;
    FieldValue value;

    bool operator==(const Line&) const = default;
};

struct Scenario {
    std::string file;
    std::vector<Line> lines;  // blank and comment-only lines are left out
};

// A scenario that can't be run as written. what() is "FILE:LINE: WHY"; the
// runner can throw it too for problems found while running (exit status 2).
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(std::string file, int line, std::string why);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& why() const { return why_; }

private:
    std::string file_;
    int line_;
    std::string why_;
};

// Throws ScenarioError at the first line that is wrong.
Scenario ParseScenario(std::string_view text, std::string fileName);

}  // namespace app
