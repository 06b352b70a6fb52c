/*
 * Feeds short scenario texts to ParseScenario and checks what comes back: a Line compared field by
 * field with a hand-built one, or the message of the ScenarioError it throws. The accepted and
 * refused lines stand in tables of Good and Bad rows, which loops walk with the row's text in the
 * failure trace. Accepted rows are parsed below a `launch` line, because many commands are refused
 * before the game has started; refused rows are passed to ErrorOf exactly as written. Other tests
 * cover quoting, comments, line numbers and what may precede the start. The last test leaves
 * parsing aside and checks that the rows of the command table don't compete for the same input.
 */
#include "app/scenario/Scenario.h"

#include <gtest/gtest.h>

#include "app/runner/Commands.h"

#include <cfloat>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// Lines print field by field when a comparison fails, instead of as raw bytes.
void PrintTo(const Line& l, std::ostream* os) {
    *os << "{#" << l.number << " op=" << static_cast<int>(l.op) << " kw='" << l.keyword << "' src='" << l.source
        << "' name='" << l.name << "' object='" << l.object << "' text='" << l.text << "' integer=" << l.integer
        << " seed=" << l.seed << " seconds=" << l.seconds << " real=" << l.real << " x=" << l.x << " y=" << l.y
        << " size=" << l.width << "x" << l.height << " flag=" << l.flag << " platform=" << Name(l.platform)
        << " orientation=" << Name(l.orientation) << " input=" << Name(l.input) << " state=" << Name(l.state)
        << " answer=" << Name(l.answer) << " button=" << Name(l.button)
        << " prefKind=" << static_cast<int>(l.prefKind) << " compare=" << Name(l.compare) << " expected=";
    // `expected` holds either a number or a text, so once the double is ruled out std::get can
    // take the string. The quotes keep the two apart in the output: the number prints as 4, the
    // text as "4", and the `expect pref` rows depend on that difference.
    if (auto* d = std::get_if<double>(&l.expected)) *os << *d;
    else *os << '"' << std::get<std::string>(l.expected) << '"';
    *os << " clock=" << l.clock.year << "-" << l.clock.month << "-" << l.clock.day << "T" << l.clock.hour << ":"
        << l.clock.minute << ":" << l.clock.second << " touches=[";
    // Points are written without a separator, so `touches 800 500 1100.5 0` prints as
    // [(800,500)(1100.5,0)] and a line without touches as [].
    for (const Point& p : l.touches) *os << "(" << p.x << "," << p.y << ")";
    *os << "] argument=";
    // Three outcomes have to stay distinguishable: a whole number prints bare, a text in quotes,
    // and a missing argument as none. `hook OpenDoor ""` therefore shows "" while `hook OpenDoor`
    // shows none, although both would look empty without the quotes.
    if (auto* i = std::get_if<int64_t>(&l.argument)) *os << *i;
    else if (auto* s = std::get_if<std::string>(&l.argument)) *os << '"' << *s << '"';
    else *os << "none";
    *os << "}";
}

namespace {

// Turns a refusal into a string that can be compared in one EXPECT_EQ. The default file name is
// the one the expected messages in the tables start with, so changing it breaks those rows. An
// exception of another type isn't caught here and reaches the test framework as a failure of the
// calling test.
std::string ErrorOf(const std::string& text, const std::string& file = "t.scn") {
    try {
        // The parsed Scenario is dropped on purpose; what matters is whether the call throws.
        ParseScenario(text, file);
    } catch (const ScenarioError& e) {
        // The return type is std::string, so the message is copied before the exception object
        // goes away at the end of the handler.
        return e.what();
    }
    // Reached when the text was accepted. No expected message equals this string, so a line that
    // should be refused but parses shows up as an ordinary mismatch, with the wanted message
    // beside it.
    return "(no error)";
}

// ---- good lines ---------------------------------------------------------------

struct Good {
    // A single line without `launch` and without a line end. It is also the expected Line::source,
    // so a row must not carry outer blanks or a trailing comment, which the parser leaves out of
    // that field.
    std::string source;
    // The keyword as the parser reports it, which is two words for the `set`, `file` and `expect`
    // families: `set fps 30` has the keyword `set fps`, while `run 2.5` has just `run`.
    std::string keyword;
    Op op;
    // It receives a Line that is otherwise at its defaults. A row with nothing to set still needs
    // an empty lambda, since calling an empty std::function throws.
    std::function<void(Line&)> fill;  // the payload fields the line should set
};

// A field that a row's fill leaves alone is expected at its default, which makes the short rows
// claims too: `click 960 540` says that a missing button gives the default one, and `pref Volume
// int` that Int is the default kind. Several rows sit on a limit whose other side is in kBad:
// 100000000 frames pass and 100000001 don't, and seed 18446744073709551615 is the largest 64-bit
// unsigned value. Others fix a conversion, such as `key r` giving R, or `set signin "off"` naming
// a user called off where the bare word means no sign-in.
const std::vector<Good> kGood = {
    {"set fps 30", "set fps", Op::SetFps, [](Line& l) { l.real = 30; }},
    {"set fps 59.94", "set fps", Op::SetFps, [](Line& l) { l.real = 59.94; }},
    {"set fps 10000", "set fps", Op::SetFps, [](Line& l) { l.real = 10000; }},
    {"set seed 18446744073709551615", "set seed", Op::SetSeed, [](Line& l) { l.seed = 18446744073709551615ULL; }},
    {"set seed 0", "set seed", Op::SetSeed, [](Line&) {}},
    {"set platform iphone", "set platform", Op::SetPlatform, [](Line& l) { l.platform = Platform::Iphone; }},
    {"set os \"Android OS 6.0 / API-23\"", "set os", Op::SetOs,
     [](Line& l) { l.text = "Android OS 6.0 / API-23"; }},
    {"set os \"\"", "set os", Op::SetOs, [](Line&) {}},
    {"set language Klingon", "set language", Op::SetLanguage, [](Line& l) { l.name = "Klingon"; }},
    {"set screen 1920x1080", "set screen", Op::SetScreen, [](Line& l) { l.width = 1920, l.height = 1080; }},
    {"set safearea 1x2", "set safearea", Op::SetSafeArea, [](Line& l) { l.width = 1, l.height = 2; }},
    {"set orientation landscaperight", "set orientation", Op::SetOrientation,
     [](Line& l) { l.orientation = Orientation::LandscapeRight; }},
    {"set clock 2024-02-29T23:59:59", "set clock", Op::SetClock,
     [](Line& l) { l.clock = {2024, 2, 29, 23, 59, 59}; }},
    {"set clock 2000-02-29T00:00:00", "set clock", Op::SetClock, [](Line& l) { l.clock = {2000, 2, 29, 0, 0, 0}; }},
    {"set stats on", "set stats", Op::SetStats, [](Line& l) { l.flag = true; }},
    {"set stats off", "set stats", Op::SetStats, [](Line&) {}},
    {"set signin Ada", "set signin", Op::SetSignin, [](Line& l) { l.flag = true, l.name = "Ada"; }},
    {"set signin off", "set signin", Op::SetSignin, [](Line&) {}},
    {"set signin \"off\"", "set signin", Op::SetSignin, [](Line& l) { l.flag = true, l.name = "off"; }},
    {"set cloud \"/tmp/my cloud\"", "set cloud", Op::SetCloud, [](Line& l) { l.name = "/tmp/my cloud"; }},
    {"pref Volume int -2147483648", "pref", Op::Pref, [](Line& l) { l.name = "Volume", l.integer = -2147483648LL; }},
    {"pref Volume float .5", "pref", Op::Pref,
     [](Line& l) { l.name = "Volume", l.prefKind = PrefKind::Float, l.real = 0.5; }},
    {"pref Volume float -340282346638528859811704183484516925440", "pref", Op::Pref,
     [](Line& l) { l.name = "Volume", l.prefKind = PrefKind::Float, l.real = -FLT_MAX; }},
    {"pref Name text \"Zoë \\\"Z\\\"\"", "pref", Op::Pref,
     [](Line& l) { l.name = "Name", l.prefKind = PrefKind::Text, l.text = "Zoë \"Z\""; }},
    {"pref Name text plain", "pref", Op::Pref,
     [](Line& l) { l.name = "Name", l.prefKind = PrefKind::Text, l.text = "plain"; }},
    {"pref \"two words\" delete", "pref", Op::Pref,
     [](Line& l) { l.name = "two words", l.prefKind = PrefKind::Delete; }},
    {"file save saves/old.sav", "file save", Op::FileSave, [](Line& l) { l.name = "saves/old.sav"; }},
    {"load 2_GARDEN", "load", Op::Load, [](Line& l) { l.name = "2_GARDEN"; }},  // after launch: not a start
    {"run 2.5", "run", Op::Run, [](Line& l) { l.seconds = 2.5; }},
    {"run 0", "run", Op::Run, [](Line&) {}},
    {"frames 0", "frames", Op::Frames, [](Line&) {}},
    {"frames 3", "frames", Op::Frames, [](Line& l) { l.integer = 3; }},
    {"frames 100000000", "frames", Op::Frames, [](Line& l) { l.integer = 100000000; }},
    {"until scene 1_LOCATION 30", "until", Op::Until, [](Line& l) { l.name = "1_LOCATION", l.seconds = 30; }},
    {"clock +300", "clock", Op::Clock, [](Line& l) { l.integer = 300; }},
    {"clock 300", "clock", Op::Clock, [](Line& l) { l.integer = 300; }},
    {"clock -86400", "clock", Op::Clock, [](Line& l) { l.integer = -86400; }},
    {"key Escape", "key", Op::Key, [](Line& l) { l.name = "Escape"; }},
    {"keydown Space", "keydown", Op::KeyDown, [](Line& l) { l.name = "Space"; }},
    {"keyup LeftShift", "keyup", Op::KeyUp, [](Line& l) { l.name = "LeftShift"; }},
    {"key Return", "key", Op::Key, [](Line& l) { l.name = "Return"; }},
    {"keydown RightAlt", "keydown", Op::KeyDown, [](Line& l) { l.name = "RightAlt"; }},
    {"key R", "key", Op::Key, [](Line& l) { l.name = "R"; }},
    {"key r", "key", Op::Key, [](Line& l) { l.name = "R"; }},
    {"button InteractionA", "button", Op::Button, [](Line& l) { l.name = "InteractionA"; }},
    {"click 960 540", "click", Op::Click, [](Line& l) { l.x = 960, l.y = 540; }},
    {"click -1.5 +2 middle", "click", Op::Click,
     [](Line& l) { l.x = -1.5, l.y = 2, l.button = PointerButton::Middle; }},
    {"press 10 20", "press", Op::Press, [](Line& l) { l.x = 10, l.y = 20; }},
    {"move 100 100.25", "move", Op::Move, [](Line& l) { l.x = 100, l.y = 100.25; }},
    {"release", "release", Op::Release, [](Line&) {}},
    {"touches", "touches", Op::Touches, [](Line&) {}},
    {"touches 800 500 1100.5 0", "touches", Op::Touches,
     [](Line& l) { l.touches = {{800, 500}, {1100.5, 0}}; }},
    {"tap \"Menu Button\"", "tap", Op::Tap, [](Line& l) { l.object = "Menu Button"; }},
    {"tap figure right", "tap", Op::TapButton,
     [](Line& l) { l.object = "figure", l.button = PointerButton::Right; }},
    {"input controller", "input", Op::Input, [](Line& l) { l.input = InputMethod::Controller; }},
    {"hook OpenDoor", "hook", Op::Hook, [](Line& l) { l.name = "OpenDoor"; }},
    {"hook OpenDoor -3", "hook", Op::Hook, [](Line& l) { l.name = "OpenDoor", l.argument = int64_t{-3}; }},
    {"hook OpenDoor 2147483647", "hook", Op::Hook,
     [](Line& l) { l.name = "OpenDoor", l.argument = int64_t{2147483647}; }},
    {"send Door Open -2147483648", "send", Op::Send,
     [](Line& l) { l.object = "Door", l.name = "Open", l.argument = int64_t{-2147483648LL}; }},
    {"hook OpenDoor \"3\"", "hook", Op::Hook, [](Line& l) { l.name = "OpenDoor", l.argument = std::string("3"); }},
    {"hook OpenDoor left", "hook", Op::Hook, [](Line& l) { l.name = "OpenDoor", l.argument = std::string("left"); }},
    {"hook OpenDoor \"\"", "hook", Op::Hook, [](Line& l) { l.name = "OpenDoor", l.argument = std::string(); }},
    {"send Door Open \"a b\"", "send", Op::Send,
     [](Line& l) { l.object = "Door", l.name = "Open", l.argument = std::string("a b"); }},
    {"send Door Open", "send", Op::Send, [](Line& l) { l.object = "Door", l.name = "Open"; }},
    {"sequence Intro", "sequence", Op::Sequence, [](Line& l) { l.name = "Intro"; }},
    {"global 36 true", "global", Op::Global, [](Line& l) { l.integer = 36, l.flag = true; }},
    {"local 0 false", "local", Op::Local, [](Line&) {}},
    {"state dialogoptions", "state", Op::State, [](Line& l) { l.state = GameState::DialogOptions; }},
    {"dialog Neutral", "dialog", Op::Dialog, [](Line& l) { l.answer = DialogAnswer::Neutral; }},
    {"mark", "mark", Op::Mark, [](Line&) {}},
    {"expect scene 1_LOCATION", "expect scene", Op::ExpectScene, [](Line& l) { l.name = "1_LOCATION"; }},
    {"expect active PausePanel", "expect active", Op::ExpectActive, [](Line& l) { l.object = "PausePanel"; }},
    {"expect inactive PausePanel", "expect inactive", Op::ExpectInactive,
     [](Line& l) { l.object = "PausePanel"; }},
    {"expect pref Lives == 4", "expect pref", Op::ExpectPref,
     [](Line& l) { l.name = "Lives", l.flag = true, l.expected = 4.0; }},
    {"expect pref Lives >= -0.5", "expect pref", Op::ExpectPref,
     [](Line& l) { l.name = "Lives", l.flag = true, l.compare = Compare::Ge, l.expected = -0.5; }},
    {"expect pref Lang != \"pt BR\"", "expect pref", Op::ExpectPref,
     [](Line& l) { l.name = "Lang", l.flag = true, l.compare = Compare::Ne, l.expected = std::string("pt BR"); }},
    {"expect pref Lang == \"4\"", "expect pref", Op::ExpectPref,
     [](Line& l) { l.name = "Lang", l.flag = true, l.expected = std::string("4"); }},
    {"expect pref Lives absent", "expect pref", Op::ExpectPref, [](Line& l) { l.name = "Lives"; }},
    {"expect global 40 true", "expect global", Op::ExpectGlobal, [](Line& l) { l.integer = 40, l.flag = true; }},
    {"expect local 8 false", "expect local", Op::ExpectLocal, [](Line& l) { l.integer = 8; }},
    {"expect log \"save slot\"", "expect log", Op::ExpectLog, [](Line& l) { l.text = "save slot"; }},
    {"expect nolog error", "expect nolog", Op::ExpectNoLog, [](Line& l) { l.text = "error"; }},
    {"expect sound openSound", "expect sound", Op::ExpectSound, [](Line& l) { l.name = "openSound"; }},
    {"expect nosound openSound", "expect nosound", Op::ExpectNoSound, [](Line& l) { l.name = "openSound"; }},
    {"expect trace \"scene 2\"", "expect trace", Op::ExpectTrace, [](Line& l) { l.text = "scene 2"; }},
    {"expect notrace \"framework off\"", "expect notrace", Op::ExpectNoTrace,
     [](Line& l) { l.text = "framework off"; }},
    {"expect text Title \"\"", "expect text", Op::ExpectText, [](Line& l) { l.object = "Title"; }},
    {"expect text Title \"Chapter 1\"", "expect text", Op::ExpectText,
     [](Line& l) { l.object = "Title", l.text = "Chapter 1"; }},
    {"expect save exists", "expect save", Op::ExpectSave, [](Line& l) { l.flag = true; }},
    {"expect save absent", "expect save", Op::ExpectSave, [](Line&) {}},
    {"expect achievement ACH_1 unlocked", "expect achievement", Op::ExpectAchievement,
     [](Line& l) { l.name = "ACH_1", l.flag = true; }},
    {"expect achievement ACH_1 locked", "expect achievement", Op::ExpectAchievement,
     [](Line& l) { l.name = "ACH_1"; }},
    {"expect stat Deaths < 3", "expect stat", Op::ExpectStat,
     [](Line& l) { l.name = "Deaths", l.compare = Compare::Lt, l.expected = 3.0; }},
    {"expect stat Deaths <= 2.5", "expect stat", Op::ExpectStat,
     [](Line& l) { l.name = "Deaths", l.compare = Compare::Le, l.expected = 2.5; }},
    {"expect gamestate paused", "expect gamestate", Op::ExpectGamestate,
     [](Line& l) { l.state = GameState::Paused; }},
    {"expect framework off", "expect framework", Op::ExpectFramework, [](Line&) {}},
    {"expect player walk AntWalkC", "expect player", Op::ExpectPlayer,
     [](Line& l) { l.name = "walk", l.text = "AntWalkC"; }},
    {"expect player idle \"\"", "expect player", Op::ExpectPlayer, [](Line& l) { l.name = "idle"; }},
    {"expect player standing", "expect player", Op::ExpectPlayer, [](Line& l) { l.name = "standing"; }},
    {"expect player facing Left locked", "expect player", Op::ExpectPlayer,
     [](Line& l) { l.name = "facing", l.text = "Left", l.flag = true; }},
    {"expect animation Sprite Empty", "expect animation", Op::ExpectAnimation,
     [](Line& l) { l.object = "Sprite", l.name = "Empty"; }},
};

// Builds the expected Line from the four values common to the rows plus the row's own fill, then
// compares it with the parsed one as a whole instead of picking out fields.
TEST(ScenarioParse, GoodLinesParseToTheirFields) {
    for (const Good& g : kGood) {
        SCOPED_TRACE(g.source);
        Scenario s = ParseScenario("launch\n" + g.source + "\n", "t.scn");
        // A fatal check, because lines[1] below would read past the end if the row gave no line.
        // It ends the whole test, so later rows aren't tried after such a failure, whereas a
        // failed EXPECT_EQ lets the loop go on.
        ASSERT_EQ(s.lines.size(), 2u);
        Line want;
        want.number = 2;
        want.op = g.op;
        want.keyword = g.keyword;
        want.source = g.source;
        // Called after the common fields are set, so a row's fill has the last word and adds its
        // payload to an otherwise default Line.
        g.fill(want);
        EXPECT_EQ(s.lines[1], want);
    }
}

// ---- bad lines ----------------------------------------------------------------

struct Bad {
    std::string text;
    // The message with its `file:line: ` prefix. kBad rows need it in full, while the test of the
    // additions accepts it as the beginning of a longer message.
    std::string error;
};

// The rows also fix which complaint wins. Shape is told apart from range: `run 1e3` isn't taken as
// a number at all, while `run -1` is one below the minimum. Offending words are quoted back as
// typed, with their own quotes, so `run "2"` shows '"2"'. The float row ending in 568448 lies
// halfway between FLT_MAX and 2 to the 128th, so it is just outside the range. For dates, 1900 is
// refused because a century year is a leap year only if 400 divides it, which is why kGood can use
// 2000-02-29.
const std::vector<Bad> kBad = {
    // The line number counts comment and blank lines.
    {"# a title\n\nrun abc\n", "t.scn:3: 'run' needs a number of seconds, got 'abc'"},
    {"launch\r\n# crlf\r\n\r\njump 3\r\n", "t.scn:4: unknown command 'jump'"},
    {"\"launch\"", "t.scn:1: unknown command '\"launch\"'"},
    {"Launch", "t.scn:1: unknown command 'Launch'"},
    {"set platform xbox", "t.scn:1: unknown platform 'xbox' (desktop, android, ios, iphone)"},
    {"set platform \"desktop\"", "t.scn:1: unknown platform '\"desktop\"' (desktop, android, ios, iphone)"},
    {"set orientation landscape",
     "t.scn:1: unknown orientation 'landscape' (landscapeleft, landscaperight, portrait)"},
    {"set", "t.scn:1: 'set' needs one of: fps, seed, platform, os, language, screen, safearea, orientation, clock, "
            "stats, signin, cloud"},
    {"set volume 3", "t.scn:1: unknown command 'set volume' ('set' takes fps, seed, platform, os, language, screen, "
                     "safearea, orientation, clock, stats, signin, cloud)"},
    {"file load x", "t.scn:1: unknown command 'file load' ('file' takes save)"},
    {"launch\nexpect", "t.scn:2: 'expect' needs one of: scene, active, inactive, pref, global, local, log, nolog, "
                       "sound, nosound, trace, notrace, text, save, achievement, stat, gamestate, framework, player, "
                       "animation"},
    // Counts.
    {"launch\nrun", "t.scn:2: 'run' needs 1 argument (run SECONDS), got 0"},
    {"launch\nrun 1 2", "t.scn:2: 'run' needs 1 argument (run SECONDS), got 2"},
    {"launch now", "t.scn:1: 'launch' takes no arguments (launch), got 1"},
    {"launch\nclick 1", "t.scn:2: 'click' needs 2 or 3 arguments (click X Y [left|right|middle]), got 1"},
    {"launch\nexpect text Title", "t.scn:2: 'expect text' needs 2 arguments (expect text OBJECT TEXT), got 1"},
    {"launch\nuntil scene A", "t.scn:2: 'until' needs 3 arguments (until scene NAME SECONDS), got 2"},
    // Numbers.
    {"launch\nrun -1", "t.scn:2: 'run' needs a number of seconds, at least 0, got '-1'"},
    {"launch\nrun 1e3", "t.scn:2: 'run' needs a number of seconds, got '1e3'"},
    {"launch\nrun \"2\"", "t.scn:2: 'run' needs a number of seconds, got '\"2\"'"},
    {"launch\nrun 1.2.3", "t.scn:2: 'run' needs a number of seconds, got '1.2.3'"},
    {"launch\nrun .", "t.scn:2: 'run' needs a number of seconds, got '.'"},
    {"launch\nframes 2.5", "t.scn:2: 'frames' needs a whole number of frames, got '2.5'"},
    {"launch\nframes -1", "t.scn:2: 'frames' needs a whole number of frames, at least 0, got '-1'"},
    {"launch\nframes 9223372036854775808",
     "t.scn:2: 'frames' needs a whole number of frames, at most 100000000, got '9223372036854775808'"},
    {"launch\nframes 100000001", "t.scn:2: 'frames' needs a whole number of frames, at most 100000000, got '100000001'"},
    {"set fps 0", "t.scn:1: 'set fps' needs a number of frames per second, at least 1, got '0'"},
    {"set fps 0.5", "t.scn:1: 'set fps' needs a number of frames per second, at least 1, got '0.5'"},
    {"set fps 10000.5", "t.scn:1: 'set fps' needs a number of frames per second, at most 10000, got '10000.5'"},
    {"set fps 9223372036854775807",
     "t.scn:1: 'set fps' needs a number of frames per second, at most 10000, got '9223372036854775807'"},
    {"set seed -1", "t.scn:1: 'set seed' needs a whole number as the seed, at least 0, got '-1'"},
    {"set seed 18446744073709551616",
     "t.scn:1: 'set seed' needs a whole number as the seed, at most 18446744073709551615, got "
     "'18446744073709551616'"},
    {"launch\nclock 1.5", "t.scn:2: 'clock' needs a whole number of seconds, like +300, got '1.5'"},
    {"launch\nuntil scene A soon", "t.scn:2: 'until' needs a number of seconds as the limit, got 'soon'"},
    {"launch\nuntil level A 3", "t.scn:2: 'until' needs 'scene' as its first word, got 'level'"},
    {"launch\nclick 1 y", "t.scn:2: 'click' needs a y coordinate, got 'y'"},
    {"launch\nclick 1 2 back", "t.scn:2: unknown pointer button 'back' (left, right, middle)"},
    {"launch\ntap figure back", "t.scn:2: unknown pointer button 'back' (left, right, middle)"},
    {"launch\ntouches 1 2 3", "t.scn:2: 'touches' needs x y pairs, got 3 numbers"},
    {"launch\ntouches 1 2 3 x", "t.scn:2: 'touches' needs a y coordinate, got 'x'"},
    {"launch\nglobal -1 true", "t.scn:2: 'global' needs a variable index, at least 0, got '-1'"},
    {"launch\nlocal 3 yes", "t.scn:2: 'local' needs true or false, got 'yes'"},
    {"launch\nhook Open 1.5",
     "t.scn:2: 'hook' needs a whole number or a text as its argument (quote it for a text), got '1.5'"},
    {"launch\nhook Open 2147483648",
     "t.scn:2: 'hook' needs a whole number or a text as its argument, at most 2147483647, got '2147483648'"},
    {"launch\nsend O H -2147483649",
     "t.scn:2: 'send' needs a whole number or a text as its argument, at least -2147483648, got '-2147483649'"},
    {"pref K int 2147483648", "t.scn:1: 'pref' needs a whole number, at most 2147483647, got '2147483648'"},
    {"pref K float 1000000000000000000000000000000000000000000000",
     "t.scn:1: 'pref' needs a number, at most 3.4028234663852886e+38, got '1000000000000000000000000000000000000000000000'"},
    {"pref K float -340282356779733661637539395458142568448",
     "t.scn:1: 'pref' needs a number, at least -3.4028234663852886e+38, got "
     "'-340282356779733661637539395458142568448'"},
    // The preference file holds UTF-8 only.
    {"pref K text \"a\xFF\"", "t.scn:1: 'pref' needs a text in UTF-8, got '\"a\xFF\"'"},
    {"pref K text \"\xED\xA0\x80\"", "t.scn:1: 'pref' needs a text in UTF-8, got '\"\xED\xA0\x80\"'"},
    {"pref \xC3 int 1", "t.scn:1: 'pref' needs a key in UTF-8, got '\xC3'"},
    // Key names the game reads, or the documented ones.
    {"launch\nkey Esc",
     "t.scn:2: unknown key 'Esc' (Escape, Space, Return, LeftShift, LeftAlt, RightAlt, or a letter A to Z)"},
    {"launch\nkeydown escape",
     "t.scn:2: unknown key 'escape' (Escape, Space, Return, LeftShift, LeftAlt, RightAlt, or a letter A to Z)"},
    {"launch\nkeyup F1",
     "t.scn:2: unknown key 'F1' (Escape, Space, Return, LeftShift, LeftAlt, RightAlt, or a letter A to Z)"},
    {"pref K int 1.5", "t.scn:1: 'pref' needs a whole number, got '1.5'"},
    {"pref K float x", "t.scn:1: 'pref' needs a number, got 'x'"},
    {"pref K bool 1", "t.scn:1: 'pref' needs int, float, text or delete after the key, got 'bool'"},
    {"pref K int", "t.scn:1: 'pref' KEY int needs a value"},
    {"pref K delete now", "t.scn:1: 'pref' KEY delete takes nothing after delete, got 'now'"},
    // Sizes and dates.
    {"set screen 1920*1080",
     "t.scn:1: 'set screen' needs WIDTHxHEIGHT in whole pixels above 0, like 1920x1080, got '1920*1080'"},
    {"set safearea 0x1080",
     "t.scn:1: 'set safearea' needs WIDTHxHEIGHT in whole pixels above 0, like 1920x1080, got '0x1080'"},
    {"set screen 1920x-1",
     "t.scn:1: 'set screen' needs WIDTHxHEIGHT in whole pixels above 0, like 1920x1080, got '1920x-1'"},
    {"set screen 99999999999x1",
     "t.scn:1: 'set screen' needs WIDTHxHEIGHT in whole pixels above 0, like 1920x1080, got '99999999999x1'"},
    {"set clock 2026-3-1T10:00:00",
     "t.scn:1: 'set clock' needs a local date and time like 2026-03-01T10:00:00, got '2026-3-1T10:00:00'"},
    {"set clock 2026-03-01 10:00:00", "t.scn:1: 'set clock' needs 1 argument (set clock YYYY-MM-DDTHH:MM:SS), got 2"},
    {"set clock 2025-02-29T10:00:00", "t.scn:1: 'set clock': there is no date 2025-02-29"},
    {"set clock 1900-02-29T10:00:00", "t.scn:1: 'set clock': there is no date 1900-02-29"},
    {"set clock 2026-13-01T10:00:00", "t.scn:1: 'set clock': there is no date 2026-13-01"},
    {"set clock 2026-04-31T10:00:00", "t.scn:1: 'set clock': there is no date 2026-04-31"},
    {"set clock 0000-01-01T10:00:00", "t.scn:1: 'set clock': there is no date 0000-01-01"},
    {"set clock 2026-03-01T24:00:00", "t.scn:1: 'set clock': there is no time of day 24:00:00"},
    {"set clock 2026-03-01T10:00:60", "t.scn:1: 'set clock': there is no time of day 10:00:60"},
    // Fixed words.
    {"set stats yes", "t.scn:1: 'set stats' needs on or off, got 'yes'"},
    {"launch\ninput keyboard", "t.scn:2: unknown input method 'keyboard' (mouse, touch, controller)"},
    {"launch\nstate dialog", "t.scn:2: unknown game state 'dialog' (normal, cutscene, dialogoptions, paused)"},
    {"launch\nexpect gamestate Paused",
     "t.scn:2: unknown game state 'Paused' (normal, cutscene, dialogoptions, paused)"},
    {"launch\ndialog positive", "t.scn:2: unknown dialog answer 'positive' (Positive, Negative, Neutral)"},
    {"launch\nexpect framework true", "t.scn:2: 'expect framework' needs on or off, got 'true'"},
    {"expect save gone", "t.scn:1: 'expect save' needs exists or absent, got 'gone'"},
    {"launch\nexpect achievement A done", "t.scn:2: 'expect achievement' needs unlocked or locked, got 'done'"},
    {"launch\nexpect player sitting", "t.scn:2: 'expect player' needs walk, run, idle, moving, standing or facing, got 'sitting'"},
    {"launch\nexpect player facing Up locked", "t.scn:2: 'expect player' needs Left or Right, got 'Up'"},
    {"launch\nexpect player facing Left", "t.scn:2: 'expect player facing' needs a way and locked or unlocked"},
    {"launch\nexpect player facing Left stuck", "t.scn:2: 'expect player' needs locked or unlocked, got 'stuck'"},
    {"launch\nexpect player run", "t.scn:2: 'expect player' run needs a name (\"\" for an empty one)"},
    {"launch\nexpect player moving fast", "t.scn:2: 'expect player' moving takes nothing after it, got 'fast'"},
    {"launch\nexpect animation Sprite", "t.scn:2: 'expect animation' needs 2 arguments (expect animation OBJECT STATE), got 1"},
    // Comparisons.
    {"expect pref K = 4", "t.scn:1: unknown comparison '=' (==, !=, <, <=, >, >=)"},
    {"expect pref K ==4", "t.scn:1: 'expect pref' needs absent, or a comparison and a value, after the key, got '==4'"},
    {"expect pref K < \"b\"", "t.scn:1: 'expect pref' compares a text only with == or !=, got '<'"},
    {"expect pref K == English", "t.scn:1: 'expect pref' needs a number or a quoted text to compare with, got 'English'"},
    {"expect pref K absent 3", "t.scn:1: 'expect pref' KEY absent takes nothing after absent, got '3'"},
    {"launch\nexpect stat S == \"3\"", "t.scn:2: 'expect stat' needs a number to compare with, got '\"3\"'"},
    // Names are never empty.
    {"launch\ntap \"\"", "t.scn:2: 'tap' needs an object name, got an empty text"},
    {"load \"\"", "t.scn:1: 'load' needs a scene name, got an empty text"},
    // Quoting.
    {"launch\n\nexpect log \"open", "t.scn:3: unterminated quote starting at column 12"},
    {"launch\nexpect log \"open\\\"", "t.scn:2: unterminated quote starting at column 12"},
    {"launch\nexpect log \"a\"b", "t.scn:2: a space must follow the closing quote of '\"a\"'"},
    {"launch\nexpect log a\"b c\"",
     "t.scn:2: a quote inside the word 'a\"b' (a quoted text must start a word)"},
};

// Message texts are compared in full, so rewording one in the parser, or adding a word to one of
// the lists of choices it prints, means changing the matching rows here as well.
TEST(ScenarioParse, BadLinesSayWhatIsWrongAndWhere) {
    for (const Bad& b : kBad) {
        // The trace names the row in a failure report. Without it a mismatch would point to the
        // same source line whichever row caused it.
        SCOPED_TRACE(b.text);
        EXPECT_EQ(ErrorOf(b.text), b.error);
    }
}

// The tables see just the joined message, so this test covers the accessors that hand out its
// parts, and that the message is built from them as file, colon, line, colon, blank, why.
TEST(ScenarioParse, ErrorCarriesFileLineAndWhySeparately) {
    try {
        ParseScenario("launch\n\n  frames x  # why\n", "dir/door.scn");
        // FAIL records a fatal failure and returns instead of throwing a ScenarioError, so the
        // handler below can't swallow it.
        FAIL() << "no error";
    } catch (const ScenarioError& e) {
        // The name comes back as it was passed in, directory included, and isn't cut down to the
        // last part.
        EXPECT_EQ(e.file(), "dir/door.scn");
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.why(), "'frames' needs a whole number of frames, got 'x'");
        EXPECT_STREQ(e.what(), "dir/door.scn:3: 'frames' needs a whole number of frames, got 'x'");
    }
}

// ---- words, quotes and comments -------------------------------------------------

TEST(ScenarioParse, QuotesKeepSpacesHashesAndEscapes) {
    // The C++ literals add a layer of escaping of their own. The source `\\\\` is two backslashes
    // in the scenario and one in the parsed text. Inside quotes three escapes are resolved: a
    // quote, a backslash and `\n`. A backslash before another character stays, so `\t` comes out
    // as two characters, while a real tab is kept as a tab. In the row ending in `\\\\\"` the
    // scenario has an escaped backslash followed by the closing quote; with a single backslash
    // there, the quote would be escaped and the text unterminated, which kBad covers.
    const struct {
        std::string line;
        std::string text;
    } cases[] = {
        {"expect log \"a # not a comment\"", "a # not a comment"},
        {"expect log \"say \\\"hi\\\" \\\\ now\"", "say \"hi\" \\ now"},
        {"expect log \"two\\nlines\"", "two\nlines"},
        // Any other backslash is kept as written.
        {"expect log \"C:\\Windows\"", "C:\\Windows"},
        {"expect log \"a\\tb\"", "a\\tb"},
        {"expect log \"C:\\\\\"", "C:\\"},
        {"expect log \"\"", ""},
        {"expect log \"  padded  \"", "  padded  "},
        {"expect log \"tab\there\"", "tab\there"},
        {"expect log \"ünïcödé ✓\"", "ünïcödé ✓"},
        {"expect log back\\slash", "back\\slash"},  // outside quotes a backslash is just a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // No line end follows the tested line, so these rows also rely on the end of the text
        // closing the last line.
        Scenario s = ParseScenario("launch\n" + c.line, "t.scn");
        ASSERT_EQ(s.lines.size(), 2u);
        // Looks at the text field alone; the remaining fields of `expect log` are covered by its
        // row in kGood.
        EXPECT_EQ(s.lines[1].text, c.text);
    }
}

// Checks both halves of skipping: comments and blank lines give no Line, yet they still count for
// the numbers of the lines after them.
TEST(ScenarioParse, CommentsBlankLinesAndSeparatorsAreSkipped) {
    // Nine lines, of which 4, 5, 6, 7 and 9 hold commands. The mark at the front has to be dropped
    // before the first character is looked at, or the `#` would no longer begin the line and the
    // title would be read as an unknown command.
    const std::string text =
        "\xEF\xBB\xBF# a scenario with a byte-order mark\n"
        "\n"
        "   \t  \n"
        "set\tfps   30# right after a word\n"
        "  launch   # started\r\n"
        "expect text \"Title\" \"\"#comment \"x\"\n"
        "expect log \"#\"   #  and \"quotes\" in a comment are ignored\n"
        "# the end, no newline after the last line\n"
        "run 1";
    Scenario s = ParseScenario(text, "t.scn");
    EXPECT_EQ(s.file, "t.scn");
    // Fatal, because the checks below index up to lines[4].
    ASSERT_EQ(s.lines.size(), 5u);

    EXPECT_EQ(s.lines[0].number, 4);
    EXPECT_EQ(s.lines[0].keyword, "set fps");
    // The source ends where the comment begins, even with no blank before the `#`. The tab and the
    // three blanks between the words are kept as typed, but the keyword joins its two words with a
    // single blank.
    EXPECT_EQ(s.lines[0].source, "set\tfps   30");
    EXPECT_EQ(s.lines[0].real, 30);

    EXPECT_EQ(s.lines[1].number, 5);
    // The indent, the blanks before the comment, the comment itself and the carriage return are
    // all gone from the source.
    EXPECT_EQ(s.lines[1].source, "launch");

    EXPECT_EQ(s.lines[2].number, 6);
    EXPECT_EQ(s.lines[2].object, "Title");
    // An empty quoted text counts as an argument. If it were dropped, `expect text` would be
    // refused for having one argument instead of two.
    EXPECT_EQ(s.lines[2].text, "");
    EXPECT_EQ(s.lines[2].source, "expect text \"Title\" \"\"");

    // A `#` within quotes belongs to the text, and the one after the closing quote starts the
    // comment. Quotes inside that comment need no partner.
    EXPECT_EQ(s.lines[3].text, "#");
    EXPECT_EQ(s.lines[3].source, "expect log \"#\"");

    EXPECT_EQ(s.lines[4].number, 9);
    EXPECT_EQ(s.lines[4].seconds, 1);
}

// A text without commands is valid and gives an empty list. The parser therefore doesn't insist on
// a `launch`; a missing start matters once a command needs the game.
TEST(ScenarioParse, EmptyAndCommentOnlyFilesHaveNoLines) {
    EXPECT_TRUE(ParseScenario("", "t.scn").lines.empty());
    EXPECT_TRUE(ParseScenario("# nothing\n\n   # at all\n", "t.scn").lines.empty());
}

// ---- what may come before the game starts ------------------------------------------

// One line of every kind, and whether it is refused before launch.
const struct {
    // A well-formed line, so that a refusal can be blamed on its position and not on its
    // arguments. `launch` and `load` have no entry because they start the game themselves; the two
    // tests after this one deal with them.
    std::string line;
    // False for the `set` lines, `pref`, `file save`, `expect pref` and `expect save`, which work
    // on the set-up or on stored data. A new command whose answer is false is also tried both
    // before and after the start.
    bool needsGame;
} kEveryKind[] = {
    {"set fps 30", false}, {"set seed 7", false}, {"set platform android", false}, {"set os x", false},
    {"set language German", false}, {"set screen 800x600", false}, {"set safearea 800x560", false},
    {"set orientation portrait", false}, {"set clock 2026-03-01T10:00:00", false}, {"set stats on", false},
    {"set signin off", false}, {"set cloud c", false}, {"pref K int 1", false}, {"file save f", false},
    {"expect pref K absent", false}, {"expect save absent", false},
    {"run 1", true}, {"frames 1", true}, {"until scene A 1", true}, {"clock +1", true}, {"key R", true},
    {"keydown R", true}, {"keyup R", true}, {"button B", true}, {"click 1 1", true}, {"press 1 1", true},
    {"move 1 1", true}, {"release", true}, {"touches", true}, {"tap T", true}, {"input touch", true},
    {"hook H", true}, {"send O H", true}, {"sequence S", true}, {"global 1 true", true}, {"local 1 true", true},
    {"state normal", true}, {"dialog Positive", true}, {"mark", true}, {"expect scene A", true},
    {"expect active O", true}, {"expect inactive O", true}, {"expect global 1 true", true},
    {"expect local 1 true", true}, {"expect log x", true}, {"expect nolog x", true}, {"expect sound c", true},
    {"expect nosound c", true}, {"expect trace x", true}, {"expect notrace x", true},
    {"expect text O x", true}, {"expect achievement A locked", true}, {"expect stat S == 1", true},
    {"expect gamestate normal", true}, {"expect framework on", true},
};

// Parses a line of the table after a start to learn its keyword, then puts it first and expects
// either acceptance or the message about the order.
TEST(ScenarioParse, OnlySetUpAndStoredStateMayComeBeforeTheStart) {
    for (const auto& k : kEveryKind) {
        SCOPED_TRACE(k.line);
        // Taking the keyword from the parser avoids splitting the line by hand, where `expect text
        // O x` has a keyword of two words and `tap T` one of a single word. The parse also proves
        // that the line is accepted after `launch`; if it weren't, the exception would fail the
        // test here.
        std::string keyword = ParseScenario("launch\n" + k.line, "t.scn").lines[1].keyword;
        if (!k.needsGame) {
            // The line stands on both sides of `launch`, so set-up is accepted while the game runs
            // as well. Three lines come back from four, since the comment gives none.
            EXPECT_EQ(ParseScenario("# first\n" + k.line + "\nlaunch\n" + k.line, "t.scn").lines.size(), 3u);
        } else if (keyword == "clock") {
            // `clock` has a message of its own because `set clock` is a likely mix-up: one moves
            // the time during the game, the other sets where it starts.
            EXPECT_EQ(ErrorOf("# first\n" + k.line),
                      "t.scn:2: 'clock' before 'launch' (use 'set clock' for the starting time)");
        } else {
            EXPECT_EQ(ErrorOf("# first\n" + k.line), "t.scn:2: '" + keyword + "' before 'launch'");
            // A load before the start starts the game just as well.
            EXPECT_EQ(ParseScenario("load A\n" + k.line, "t.scn").lines.size(), 2u);
        }
    }
}

// A `load` with no start before it does the work of `launch` too. The parser records this in the
// line's flag, so code that runs the scenario needn't look back at earlier lines.
TEST(ScenarioParse, LoadBeforeTheStartIsTheStart) {
    Scenario s = ParseScenario("set fps 30\nload 3_CELLAR\nrun 1\nload 4_ATTIC\n", "t.scn");
    ASSERT_EQ(s.lines.size(), 4u);
    EXPECT_EQ(s.lines[1].op, Op::Load);
    // The first `load` is the start, even though a `set` line precedes it; set-up lines don't
    // count as one.
    EXPECT_TRUE(s.lines[1].flag);
    EXPECT_EQ(s.lines[1].name, "3_CELLAR");
    EXPECT_EQ(s.lines[3].op, Op::Load);
    // By now the game runs, so the second `load` is a plain change of scene and its flag stays
    // false.
    EXPECT_FALSE(s.lines[3].flag);

    s = ParseScenario("launch\nload 4_ATTIC\n", "t.scn");
    // The same holds when `launch` was the start: the `load` after it is unmarked, which is also
    // what the `load` row in kGood expects.
    EXPECT_FALSE(s.lines[1].flag);
}

// The message depends on what started the game. After `launch` a second one is called given twice,
// with the line of the first; after a starting `load` the message names that `load` instead.
TEST(ScenarioParse, TheGameStartsOnlyOnce) {
    const Bad cases[] = {
        {"launch\nrun 1\nlaunch", "t.scn:3: 'launch' given twice (first on line 1)"},
        {"# x\nload A\nlaunch", "t.scn:3: 'launch' after 'load' on line 2, which already started the game"},
        {"launch\nload B\nlaunch", "t.scn:3: 'launch' given twice (first on line 1)"},
        // The line's own mistakes come before where it stands.
        {"run x", "t.scn:1: 'run' needs a number of seconds, got 'x'"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(ErrorOf(b.text), b.error);
    }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// ---- the runner's additions ---------------------------------------------------------

FieldValue Value(FieldValue::Kind kind, std::vector<double> numbers = {}, std::string text = {}) {
    // Fills the members in the order kind, numbers, text. Kinds that carry no payload, such as
    // False and None, are built from the kind alone and leave both containers empty, so the parser
    // must leave them empty too for the comparison to hold.
    return FieldValue{kind, std::move(numbers), std::move(text)};
}

// Same method as the test of kGood, for commands whose meaning hangs on how a word is written as
// well as on how many there are.
TEST(ScenarioParse, AdditionsParseToTheirFields) {
    using K = FieldValue::Kind;
    // Quotes decide between readings: `press "5"` means an object named 5, while a bare number is
    // half of a point. For `set service` the row with a quoted value expects the flag and the rows
    // with bare ones don't. One number after `scroll` is the vertical amount; with two, the
    // horizontal one comes first. In `expect field` the type ends at the first dot, so
    // Image.color.a gives the name Image and the text color.a, and a comma in the bare value makes
    // it Numbers: 40,-40.5 becomes {40, -40.5}.
    const std::vector<Good> good = {
        {"set service stats.refuseStore true", "set service", Op::SetService,
         [](Line& l) { l.name = "stats.refuseStore", l.text = "true"; }},
        {"set service keys.cloudClientKey \"k 1\"", "set service", Op::SetService,
         [](Line& l) { l.name = "keys.cloudClientKey", l.text = "k 1", l.flag = true; }},
        {"set service stats.callbackGameId none", "set service", Op::SetService,
         [](Line& l) { l.name = "stats.callbackGameId", l.text = "none"; }},
        {"set service links.schemes https,market", "set service", Op::SetService,
         [](Line& l) { l.name = "links.schemes", l.text = "https,market"; }},
        {"press Door", "press", Op::PressObject, [](Line& l) { l.object = "Door"; }},
        {"press \"5\"", "press", Op::PressObject, [](Line& l) { l.object = "5"; }},
        {"move \"Main Camera\"", "move", Op::MoveObject, [](Line& l) { l.object = "Main Camera"; }},
        {"press 10 20 right", "press", Op::Press, [](Line& l) { l.x = 10, l.y = 20, l.button = PointerButton::Right; }},
        {"press figure right", "press", Op::PressObject,
         [](Line& l) { l.object = "figure", l.button = PointerButton::Right; }},
        {"press \"5\" middle", "press", Op::PressObject, [](Line& l) { l.object = "5", l.button = PointerButton::Middle; }},
        {"release middle", "release", Op::Release, [](Line& l) { l.button = PointerButton::Middle; }},
        {"buttondown CursorLeft", "buttondown", Op::ButtonDown, [](Line& l) { l.name = "CursorLeft"; }},
        {"buttonup CursorLeft", "buttonup", Op::ButtonUp, [](Line& l) { l.name = "CursorLeft"; }},
        {"scroll -1", "scroll", Op::Scroll, [](Line& l) { l.y = -1; }},
        {"scroll 0.5 -2.25", "scroll", Op::Scroll, [](Line& l) { l.x = 0.5, l.y = -2.25; }},
        {"select Leaf", "select", Op::Select, [](Line& l) { l.name = "Leaf"; }},
        {"select 1", "select", Op::Select, [](Line& l) { l.name = "1"; }},
        {"expect field Door Hotspot.size == 40,-40.5", "expect field", Op::ExpectField,
         [](Line& l) { l.object = "Door", l.name = "Hotspot", l.text = "size", l.value = Value(K::Numbers, {40, -40.5}); }},
        {"expect field Door Image.color.a >= .5", "expect field", Op::ExpectField,
         [](Line& l) {
             l.object = "Door", l.name = "Image", l.text = "color.a", l.compare = Compare::Ge;
             // Without a comma the value is of kind Number, with a single entry. That kind is the
             // one for which an order such as >= is accepted; the same operators are refused for
             // lists, texts and the fixed words.
             l.value = Value(K::Number, {0.5});
         }},
        {"expect field T Text.text != \"Hi, there\"", "expect field", Op::ExpectField,
         [](Line& l) {
             l.object = "T", l.name = "Text", l.text = "text", l.compare = Compare::Ne;
             // The comma is inside quotes, so the value stays one text and isn't split into a
             // list. The numbers remain empty.
             l.value = Value(K::Text, {}, "Hi, there");
         }},
        {"expect field Door Hotspot.on == false", "expect field", Op::ExpectField,
         [](Line& l) { l.object = "Door", l.name = "Hotspot", l.text = "on", l.value = Value(K::False); }},
        {"expect field Door Hotspot.walkTo != none", "expect field", Op::ExpectField,
         [](Line& l) {
             l.object = "Door", l.name = "Hotspot", l.text = "walkTo", l.compare = Compare::Ne;
             // A bare none is a kind of its own and not the text none, so it leaves the text of
             // the value empty.
             l.value = Value(K::None);
         }},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.source);
        Scenario s = ParseScenario("launch\n" + g.source + "\n", "t.scn");
        ASSERT_EQ(s.lines.size(), 2u);
        Line want;
        want.number = 2;
        want.op = g.op;
        want.keyword = g.keyword;
        want.source = g.source;
        g.fill(want);
        EXPECT_EQ(s.lines[1], want);
    }
}

// Covers the refusals for the commands above, including those where the same keyword has several
// forms and the parser must settle on one before it can say what is wrong.
TEST(ScenarioParse, AdditionsSayWhatIsWrong) {
    // Limits are probed one step outside: 60001 where 60000 is the maximum, 0 where 1 is the
    // minimum. Several rows show which form the parser took. In `press 5 right` the bare number
    // makes it a point, so `right` is refused as a y coordinate and isn't read as a button; in
    // `press 1 2 3` the point is complete and the 3 is refused as a button. `scroll -1` and
    // `select Leaf` are correct in themselves and fail because nothing started the game.
    const Bad bad[] = {
        {"set service stats.failStore true", "t.scn:1: unknown service setting 'stats.failStore' (stats.initialised, "},
        {"set service stats.refuseStore yes", "t.scn:1: 'set service' stats.refuseStore needs true or false, got 'yes'"},
        {"set service stats.refuseStore \"true\"",
         "t.scn:1: 'set service' stats.refuseStore needs true or false, got '\"true\"'"},
        {"set service stats.receivedResult ok",
         "t.scn:1: 'set service' stats.receivedResult needs OK, Fail, NoConnection or InvalidParam, got 'ok'"},
        {"set service cloud.queryDelay 60001",
         "t.scn:1: 'set service' cloud.queryDelay needs a whole number of milliseconds from 0 to 60000, got '60001'"},
        {"set service cloud.chunkBytes 0",
         "t.scn:1: 'set service' cloud.chunkBytes needs a whole number of bytes from 1 to 1073741824, got '0'"},
        {"set service stats.callbackGameId -1",
         "t.scn:1: 'set service' stats.callbackGameId needs a whole number or none, got '-1'"},
        {"set service stats.gameId 18446744073709551616",
         "t.scn:1: 'set service' stats.gameId needs a whole number, got '18446744073709551616'"},
        {"set service links.schemes https,,market",
         "t.scn:1: 'set service' links.schemes needs names separated by commas, like https,market, got "
         "'https,,market'"},
        {"set service stats.refuseStore", "t.scn:1: 'set service' needs 2 arguments (set service NAME VALUE), got 1"},
        // A lone number is half a point, as it always was.
        {"launch\npress 5", "t.scn:2: 'press' needs 2 arguments (press X Y), got 1"},
        {"launch\npress 1 2 3 4", "t.scn:2: 'press' needs 2 or 3 arguments (press X Y [left|right|middle]), got 4"},
        {"launch\npress 1 2 3", "t.scn:2: unknown pointer button '3'"},
        {"launch\npress 5 right", "t.scn:2: 'press' needs a y coordinate, got 'right'"},
        {"launch\nrelease up", "t.scn:2: unknown pointer button 'up'"},
        {"launch\nbuttondown", "t.scn:2: 'buttondown' needs 1 argument (buttondown NAME), got 0"},
        {"launch\nscroll", "t.scn:2: 'scroll' needs 1 or 2 arguments (scroll [DX] DY), got 0"},
        {"launch\nscroll down", "t.scn:2: 'scroll' needs the wheel's notches up, got 'down'"},
        {"scroll -1", "t.scn:1: 'scroll' before 'launch'"},
        {"launch\nmove 5.5", "t.scn:2: 'move' needs 2 arguments (move X Y), got 1"},
        {"launch\nselect Leaf Twig", "t.scn:2: 'select' needs 1 argument (select ITEM), got 2"},
        {"select Leaf", "t.scn:1: 'select' before 'launch'"},
        {"launch\nexpect field Door Hotspot == 1",
         "t.scn:2: 'expect field' needs a component type and its field, like Image.color, got 'Hotspot'"},
        {"launch\nexpect field Door \"Hotspot.on\" == true",
         "t.scn:2: 'expect field' needs a component type and its field, like Image.color, got '\"Hotspot.on\"'"},
        {"launch\nexpect field Door Hotspot.use. == 1",
         "t.scn:2: 'expect field' needs a component type and its field, like Image.color, got 'Hotspot.use.'"},
        {"launch\nexpect field Door Hotspot.size < 1,2",
         "t.scn:2: 'expect field' compares numbers only with == or !=, got '<'"},
        {"launch\nexpect field Door Text.text > \"a\"", "t.scn:2: 'expect field' compares a text only with == or !=, got '>'"},
        {"launch\nexpect field Door Hotspot.on <= true",
         "t.scn:2: 'expect field' compares 'true' only with == or !=, got '<='"},
        {"launch\nexpect field Door Text.text == hello",
         "t.scn:2: 'expect field' needs a number, numbers like 0.5,1, true, false, none or a quoted text to compare "
         "with, got 'hello'"},
        {"launch\nexpect field Door Hotspot.size == 1,+2",
         "t.scn:2: 'expect field' needs numbers separated by commas and no spaces, like 0.5,1, got '1,+2'"},
        {"launch\nexpect field Door Hotspot.size == 1,",
         "t.scn:2: 'expect field' needs numbers separated by commas and no spaces, like 0.5,1, got '1,'"},
        {"launch\nexpect field Door Hotspot.size = 1", "t.scn:2: unknown comparison '=' (==, !=, <, <=, >, >=)"},
        {"launch\nexpect field Door Hotspot.on",
         "t.scn:2: 'expect field' needs 4 arguments (expect field OBJECT TYPE.FIELD OP VALUE), got 2"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        // Compares just as many characters as the row gives, so a row may stop early: the first
        // one ends inside the list of settings and needn't change when that list grows at its end.
        // The start position 0 is valid even for an empty string, and a message shorter than
        // expected is returned whole and fails the comparison.
        EXPECT_EQ(ErrorOf(b.text).substr(0, b.error.size()), b.error);
    }
    // Set-up may come before the start like the other `set` lines.
    EXPECT_EQ(ParseScenario("set service stats.refuseStore true\nlaunch\n", "t.scn").lines.size(), 2u);
}

// A row per op, and rows sharing a keyword take different numbers of
// arguments, so every row can be reached and runs what it read.
TEST(CommandTable, EveryRowCanBeReachedAndRunsItsOwnOp) {
    // The check of addresses below works because the rows reached through this value are the very
    // objects CommandFor refers to. A list holding copies of the rows would fail it.
    const auto rows = Commands();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The keyword alone wouldn't identify the row, as several rows can share one; the usage
        // text tells them apart.
        SCOPED_TRACE(std::string(rows[i].keyword) + " " + std::string(rows[i].usage));
        // Compares identity, not content. If two rows had the same op, CommandFor could return
        // just one of them for it, and the check would fail for the other, so this also proves
        // that ops aren't repeated.
        EXPECT_EQ(&CommandFor(rows[i].op), &rows[i]);
        // Both functions must be set, because a row without one could be found by its keyword and
        // then fail when it is parsed or run.
        EXPECT_TRUE(rows[i].parse && rows[i].run);
        // Looks back at earlier rows only, so a pair is compared once and a row isn't compared
        // with itself.
        for (size_t j = 0; j < i; ++j) {
            // Rows with different keywords can't be mistaken for each other, whatever number of
            // arguments they take.
            if (rows[j].keyword != rows[i].keyword) continue;
            // kAnyCount is a marker and not a real count. It is replaced by the largest int so
            // that an open-ended row compares as reaching beyond the others.
            const int hiJ = rows[j].maxArgs == kAnyCount ? INT32_MAX : rows[j].maxArgs;
            const int hiI = rows[i].maxArgs == kAnyCount ? INT32_MAX : rows[i].maxArgs;
            // Two ranges are apart when one begins after the other ends. A row taking 2 to 3
            // arguments and one taking exactly 1 pass, since 1 is below 2. Ranges of 2 to 3 and 3
            // to 4 fail, because a line with three arguments would fit both rows and the count
            // could no longer decide between them. An open-ended row therefore needs a minimum
            // above the maximum of the others with its keyword.
            EXPECT_TRUE(rows[i].minArgs > hiJ || hiI < rows[j].minArgs) << "overlaps " << rows[j].usage;
        }
    }
}

}  // namespace
}  // namespace app
