// The scenario language, one row per kind of line: its words, how it is read,
// and what it does when played. docs/scenarios.md describes every row.
#include "app/runner/Commands.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "adventure/Framework.h"
#include "adventure/Inventory.h"
#include "adventure/SaveSlot.h"
#include "app/Game.h"
#include "app/runner/CharacterChecks.h"
#include "app/runner/FieldCheck.h"
#include "app/runner/ScenarioRun.h"
#include "app/scenario/Words.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/UiQueries.h"
#include "services/Services.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using words::Args;
using words::Fail;
using words::IsDecimal;
using words::Q;
using words::Token;

// ---- between the scenario's words and the layers' own ---------------------------

engine::Platform ToEngine(Platform p) {
    // Ios and Iphone are two scenario words for one engine platform, so after this step nothing
    // can tell which was written. The switches here have no default case, which lets a compiler
    // warn when an enumerator is added without a mapping; the return after each switch only serves
    // a value outside the enum.
    switch (p) {
        case Platform::Desktop: return engine::Platform::Desktop;
        case Platform::Android: return engine::Platform::Android;
        case Platform::Ios:
        case Platform::Iphone: return engine::Platform::IPhone;
    }
    return engine::Platform::Desktop;
}

engine::Orientation ToEngine(Orientation o) {
    switch (o) {
        case Orientation::LandscapeLeft: return engine::Orientation::LandscapeLeft;
        case Orientation::LandscapeRight: return engine::Orientation::LandscapeRight;
        case Orientation::Portrait: return engine::Orientation::Portrait;
    }
    return engine::Orientation::LandscapeLeft;
}

adventure::GameState ToFramework(GameState s) {
    switch (s) {
        case GameState::Normal: return adventure::GameState::Normal;
        case GameState::Cutscene: return adventure::GameState::Cutscene;
        case GameState::DialogOptions: return adventure::GameState::DialogOptions;
        case GameState::Paused: return adventure::GameState::Paused;
    }
    return adventure::GameState::Normal;
}

adventure::InputMethod ToFramework(InputMethod m) {
    switch (m) {
        case InputMethod::Mouse: return adventure::InputMethod::MouseAndKeyboard;
        case InputMethod::Touch: return adventure::InputMethod::Touch;
        case InputMethod::Controller: return adventure::InputMethod::KeyboardOrController;
    }
    return adventure::InputMethod::MouseAndKeyboard;
}

// Turns a parsed argument into what a hook or handler receives. The cast to int loses nothing,
// because ParseArgument admits only whole numbers within the int32_t range. When the line had no
// argument the variant holds neither type, and the result is a default HandlerArg.
engine::HandlerArg Arg(const Argument& a) {
    if (auto* i = std::get_if<int64_t>(&a)) return engine::HandlerArg::Int(static_cast<int>(*i));
    if (auto* s = std::get_if<std::string>(&a)) return engine::HandlerArg::Text(*s);
    return {};
}

// Left is 0, right is 1 and everything else is 2, so a new PointerButton would quietly count as
// the middle one until it gets a case here.
int MouseButton(PointerButton b) { return b == PointerButton::Left ? 0 : b == PointerButton::Right ? 1 : 2; }

// Compares exactly, with no tolerance. A caller whose found value was stored with less precision
// has to narrow the wanted value first, as ExpectPref does for floats.
bool Compares(double found, Compare c, double want) {
    switch (c) {
        case Compare::Eq: return found == want;
        case Compare::Ne: return found != want;
        case Compare::Lt: return found < want;
        case Compare::Le: return found <= want;
        case Compare::Gt: return found > want;
        case Compare::Ge: return found >= want;
    }
    return false;
}

adventure::Framework& Fw(ScenarioRun& r) { return adventure::Framework::Of(r.W()); }

// ---- argument shapes shared by several rows --------------------------------------

// The keys the game reads, and the rest of the documented list: a name no
// one reads would make a line that quietly does nothing.
constexpr std::string_view kKeys[] = {"Escape", "Space", "Return", "LeftShift", "LeftAlt", "RightAlt"};

// Accepts one letter in either case and stores the capital, so `key a` and `key A` queue the same
// name. The longer names must match kKeys letter for letter: "escape" is refused, because a key
// name is passed to the input as it stands.
void ParseKey(const Args& a, Line& l) {
    l.name = a.Name(0, "a key name");
    if (l.name.size() == 1 && l.name[0] >= 'a' && l.name[0] <= 'z') l.name[0] = static_cast<char>(l.name[0] - 'a' + 'A');
    if (l.name.size() == 1 && l.name[0] >= 'A' && l.name[0] <= 'Z') return;
    for (std::string_view k : kKeys)
        if (l.name == k) return;
    Fail("unknown key " + Q(a.At(0).raw) + " (Escape, Space, Return, LeftShift, LeftAlt, RightAlt, or a letter A to Z)");
}

void ParseSize(const Args& a, Line& l) {
    const std::string& s = a.At(0).text;
    // The first x splits the word: "1920x1080" gives the parts "1920" and "1080". A second x stays
    // in the height part, as in "10x20x30", where "20x30" then fails the digit check.
    size_t x = s.find('x');
    auto part = [&](std::string_view p, int& out) {
        if (p.empty() || a.At(0).quoted) return false;
        // Digits are checked before from_chars runs, since that would read a minus sign and stop
        // without an error at the first other character. Afterwards ec catches a number too large
        // for an int, and out > 0 turns down a width or height of 0.
        for (char c : p)
            if (c < '0' || c > '9') return false;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), out);
        return ec == std::errc() && end == p.data() + p.size() && out > 0;
    };
    if (x == std::string::npos || !part(std::string_view(s).substr(0, x), l.width) ||
        !part(std::string_view(s).substr(x + 1), l.height))
        a.Needs("WIDTHxHEIGHT in whole pixels above 0, like 1920x1080", 0);
}

// The Gregorian rule: 2028 is a leap year, 1900 is not because it divides by 100, and 2000 is
// because it divides by 400.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

void ParseClock(const Args& a, Line& l) {
    const std::string& s = a.At(0).text;
    // A pattern in which d stands for one digit and every other character for itself. Matching the
    // length first keeps the loop inside both strings, and a match is what lets num read fixed
    // positions below without looking at the characters again.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    bool ok = !a.At(0).quoted && s.size() == shape.size();
    for (size_t i = 0; ok && i < s.size(); ++i)
        ok = shape[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == shape[i];
    if (!ok) a.Needs("a local date and time like 2026-03-01T10:00:00", 0);
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    engine::DateTime& d = l.clock;
    // The positions follow the pattern: in 2026-03-01T10:00:00 the year starts at 0, the month at
    // 5, the day at 8, the hour at 11, the minute at 14 and the second at 17. Changing the pattern
    // means changing these too.
    d = {num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays, and the short circuit keeps the index between 0
    // and 11. For 2026-02-29 the limit is 28 + 0, so the date is refused; for 2028-02-29 it is 28
    // + 1, so it passes.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > kDays[d.month - 1] + (d.month == 2 && IsLeap(d.year) ? 1 : 0))
        Fail(Q(a.Keyword()) + ": there is no date " + s.substr(0, 10));
    // Only upper limits are needed, as digits alone cannot make a negative number. A second of 60
    // is refused, so a leap second cannot be written.
    if (d.hour > 23 || d.minute > 59 || d.second > 59) Fail(Q(a.Keyword()) + ": there is no time of day " + s.substr(11));
}

void ParsePoint(const Args& a, Line& l) {
    l.x = a.Number(0, "an x coordinate");
    l.y = a.Number(1, "a y coordinate");
}

void ParseObject(const Args& a, Line& l) { l.object = a.Name(0, "an object name"); }

// Asks whether a word names a pointer button without failing the line when it does not. The
// two-word `press` uses this to choose between its readings before committing to one. A word in
// quotes is never a button, so an object or text of that name stays possible.
bool IsButtonWord(const Token& t) {
    if (t.quoted) return false;
    for (const auto& w : words::kButtons)
        if (t.text == w.word) return true;
    return false;
}

// Shared by the rows that set and those that expect a global or local variable. The bounds matter
// later: with an index from 0 to the int32_t maximum, the casts to int and size_t in those rows
// keep the value.
void ParseVariable(const Args& a, Line& l) {
    l.integer = a.Integer<int64_t>(0, "a variable index", 0, std::numeric_limits<int32_t>::max());
    l.flag = a.Flag(1, "true", "false");
}

// Quoted is always a text; a bare whole number is a number; any other bare word
// is a text, except something that looks like a fraction, which is refused
// rather than quietly turned into a text.
Argument ParseArgument(const Args& a, size_t i) {
    // A missing word is kept apart from an empty text: `hook NAME` stores monostate, while `hook
    // NAME ""` stores a text of no characters.
    if (i >= a.Count()) return std::monostate{};
    const Token& t = a.At(i);
    if (t.quoted) return t.text;
    // Handlers take an int: a wider number would be cut.
    if (IsDecimal(t.text, false))
        return a.Integer<int64_t>(i, "a whole number or a text as its argument", std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
    if (IsDecimal(t.text, true)) a.Needs("a whole number or a text as its argument (quote it for a text)", i);
    return t.text;
}

// Reads the comparison at i and the value after it, so the caller must know that both words are
// there. The quotes alone decide the type kept in l.expected: `== "5"` stores a text and `== 5` a
// double. Whoever plays the line has to look at which of the two it holds, unless textAllowed was
// false, in which case it is a double.
void ParseComparison(const Args& a, Line& l, size_t i, bool textAllowed) {
    l.compare = a.Choice(i, words::kCompares, "comparison");
    if (textAllowed && a.At(i + 1).quoted) {
        if (l.compare != Compare::Eq && l.compare != Compare::Ne)
            Fail(Q(a.Keyword()) + " compares a text only with == or !=, got " + Q(a.At(i).raw));
        l.expected = a.Text(i + 1);
        return;
    }
    l.expected = a.Number(i + 1, textAllowed ? "a number or a quoted text to compare with" : "a number to compare with");
}

// ---- set service ---------------------------------------------------------------

std::string SettingNames() {
    std::string out;
    for (const services::NamedSetting& s : services::NamedSettings()) out += (out.empty() ? "" : ", ") + std::string(s.name);
    return out;
}

// A name in quotes never matches, even when the same letters without them would. The error lists
// the names the services know, so the list in the message follows their table.
const services::NamedSetting& FindSetting(const Args& a, size_t i) {
    const services::NamedSetting* s = a.At(i).quoted ? nullptr : services::FindNamedSetting(a.At(i).text);
    if (!s) Fail("unknown service setting " + Q(a.At(i).raw) + " (" + SettingNames() + ")");
    return *s;
}

// Being noreturn is what lets the cases in ServiceValue end on this call without a return or a
// break and still not run into the next case.
[[noreturn]] void SettingNeeds(const services::NamedSetting& s, std::string_view what, std::string_view raw) {
    Fail("'set service' " + std::string(s.name) + " needs " + std::string(what) + ", got " + Q(raw));
}

// The value of a `set service` line, as the settings file would hold it.
// Throws words::BadLine for a value the setting does not take.
json ServiceValue(const services::NamedSetting& s, const std::string& text, bool quoted, std::string_view raw) {
    auto needs = [&](std::string_view what) { SettingNeeds(s, what, raw); };
    // Reads the whole text as an unsigned number or refuses it. A leading + is turned down
    // explicitly; a leading - fails in from_chars, which reads no sign into an unsigned type.
    // Overflow shows in ec, leftover characters in end, and the setting's own min and max are the
    // last test. The empty test comes before text.front(), which needs at least one character.
    auto whole = [&]() -> json {
        uint64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (quoted || text.empty() || !IsDecimal(text, false) || text.front() == '+' || ec != std::errc() ||
            end != text.data() + text.size() || v < s.min || v > s.max)
            needs(s.kind == services::SettingKind::NumberOrNone ? "a whole number or none" : s.expects);
        return v;
    };
    switch (s.kind) {
        case services::SettingKind::Flag:
            if (!quoted && (text == "true" || text == "false")) return text == "true";
            SettingNeeds(s, "true or false", raw);
        case services::SettingKind::NumberOrNone:
            // A bare none becomes JSON null, which is how "no number" is told from 0. In quotes it
            // falls through to whole, which refuses it.
            if (!quoted && text == "none") return nullptr;
            return whole();
        case services::SettingKind::WholeNumber: return whole();
        // Any text is taken here, empty or quoted included. A folder is still as the scenario
        // wrote it at this point; the row's run step makes it a path from the scenario's folder.
        case services::SettingKind::Text:
        case services::SettingKind::Folder: return text;
        case services::SettingKind::Choice:
            for (std::string_view c : s.choices)
                if (!quoted && text == c) return text;
            SettingNeeds(s, s.expects, raw);
        // Splits at commas into a JSON array: "https,market" gives "https" from position 0 up to
        // the comma at 5, then "market" from position 6, where no further comma ends the loop. An
        // empty text is an empty list, but an empty name inside one is refused, so "https," and
        // "https,,market" both fail.
        case services::SettingKind::Words: {
            json list = json::array();
            if (text.empty()) return list;
            for (size_t at = 0;;) {
                const size_t comma = text.find(',', at);
                std::string word = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                if (word.empty()) needs("names separated by commas, like https,market");
                list.push_back(word);
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            return list;
        }
    }
    // Reached only by a kind that has no case above; it fails the line instead of running off the
    // end of the function.
    SettingNeeds(s, s.expects, raw);
}

// ---- expect field ----------------------------------------------------------------

// TYPE.FIELD, with any parts of the field after it ("Image.color.a").
void ParseFieldPath(const Args& a, Line& l, size_t i) {
    const Token& t = a.At(i);
    const size_t dot = t.text.find('.');
    // A dot at position 0 would leave the type empty, so it must come later. The loop then visits
    // every dot and wants a character other than a dot after it, which refuses "Image.",
    // "Image..a" and "Image.color.".
    bool ok = !t.quoted && dot != std::string::npos && dot > 0;
    for (size_t p = dot; ok && p != std::string::npos; p = t.text.find('.', p + 1))
        ok = p + 1 < t.text.size() && t.text[p + 1] != '.';
    if (!ok) a.Needs("a component type and its field, like Image.color", i);
    // Only the first dot separates type from field: "Image.color.a" becomes the name "Image" and
    // the text "color.a".
    l.name = t.text.substr(0, dot);
    l.text = t.text.substr(dot + 1);
}

// A number, numbers with commas and no spaces ("0.5,1"), true, false, none,
// or a quoted text. Words and lists only ever go with == and !=.
void ParseFieldValue(const Args& a, Line& l, size_t i) {
    const Token& t = a.At(i);
    FieldValue& v = l.value;
    // l.compare has to be filled in before this function is called, and the comparison has to be
    // the word just before the value, since the message below quotes the word at i - 1. With `<`,
    // a single number is accepted while "0.5,1", true and a quoted text are refused.
    const bool ordered = l.compare != Compare::Eq && l.compare != Compare::Ne;
    auto onlyEquality = [&](std::string_view what) {
        if (ordered) Fail("'expect field' compares " + std::string(what) + " only with == or !=, got " + Q(a.At(i - 1).raw));
    };
    if (t.quoted) {
        onlyEquality("a text");
        v.kind = FieldValue::Kind::Text;
        v.text = t.text;
        return;
    }
    if (t.text == "true" || t.text == "false" || t.text == "none") {
        onlyEquality(Q(t.text));
        v.kind = t.text == "true" ? FieldValue::Kind::True : t.text == "false" ? FieldValue::Kind::False
                                                                               : FieldValue::Kind::None;
        return;
    }
    // A value without a comma is a single number and the one kind that may be ordered. It is
    // stored as a list of one, so its kind, not the list's length, tells it from several numbers.
    if (t.text.find(',') == std::string::npos) {
        v.kind = FieldValue::Kind::Number;
        v.numbers = {a.Number(i, "a number, numbers like 0.5,1, true, false, none or a quoted text to compare with")};
        return;
    }
    onlyEquality("numbers");
    v.kind = FieldValue::Kind::Numbers;
    for (size_t at = 0;;) {
        const size_t comma = t.text.find(',', at);
        const std::string part = t.text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        double d = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), d);
        std::string_view digits = part;
        // from_chars alone would also read words such as inf and nan, so the part has to look like
        // a plain decimal first. An empty part, as in "0.5,,1", and a number out of range are
        // refused as well. For "0.5,1" the loop stores 0.5, moves to position 4, stores 1 and
        // stops.
        if (!IsDecimal(digits, true) || digits.front() == '+' || ec != std::errc() || end != part.data() + part.size())
            a.Needs("numbers separated by commas and no spaces, like 0.5,1", i);
        v.numbers.push_back(d);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
}

// ---- the longer run steps ---------------------------------------------------------

std::string Described(engine::PreferenceStore& p, const std::string& key) {
    // The kind comes before the value so that a mismatch of type shows in the message: a key
    // holding the number 5 reads `int 5`, one holding the text reads `text` and the quoted 5.
    switch (p.KindOf(key)) {
        case engine::PreferenceStore::Kind::Int: return "int " + std::to_string(p.GetInt(key));
        case engine::PreferenceStore::Kind::Float: return "float " + Num(p.GetFloat(key));
        case engine::PreferenceStore::Kind::Text: return "text " + engine::Trace::Quote(p.GetString(key));
        case engine::PreferenceStore::Kind::Absent: return "absent";
    }
    return "absent";
}

// A false l.flag means the line was `KEY absent`; otherwise l.expected holds a text or a number.
// The code after each r.Fail relies on that call not returning: without that, an absent key would
// go on to be compared.
void ExpectPref(ScenarioRun& r, const Line& l) {
    auto& p = r.Prefs();
    auto kind = p.KindOf(l.name);
    if (!l.flag) {
        if (kind != engine::PreferenceStore::Kind::Absent) r.Fail("the key is present: " + Described(p, l.name));
        return;
    }
    if (kind == engine::PreferenceStore::Kind::Absent) r.Fail("the key is absent");
    if (auto* want = std::get_if<std::string>(&l.expected)) {
        // A key of another kind fails under both operators, so `!= "5"` does not hold for an
        // integer key: the comparison is about a text that has to be there.
        if (kind != engine::PreferenceStore::Kind::Text) r.Fail(Described(p, l.name));
        bool eq = p.GetString(l.name) == *want;
        // Only == and != reach this point with a text, as ParseComparison refuses the others, so
        // everything that is not Eq is Ne. With equal texts and !=, eq is true and the right side
        // false, and the line fails.
        if (eq != (l.compare == Compare::Eq)) r.Fail(Described(p, l.name));
        return;
    }
    double want = std::get<double>(l.expected);
    // Left without a value because both readable kinds set it and the last branch does not come
    // back. An int fits a double exactly, so integer keys need none of the narrowing that follows
    // for floats.
    double found;
    if (kind == engine::PreferenceStore::Kind::Int)
        found = p.GetInt(l.name);
    else if (kind == engine::PreferenceStore::Kind::Float)
        found = p.GetFloat(l.name);
    else
        r.Fail(Described(p, l.name));
    // Floats are stored as floats: compare at float precision (a number no float can hold stays as it is).
    if (kind == engine::PreferenceStore::Kind::Float && std::abs(want) <= FLT_MAX) want = static_cast<float>(want);
    // A stored 0.1 reads back as about 0.1000000015. The wanted 0.1 was narrowed to the same value
    // above, so == holds; as plain doubles the two would differ.
    if (!Compares(found, l.compare, want)) r.Fail(Described(p, l.name));
}

// Plays both `expect log` and `expect nolog`; the op decides whether a hit is the success or the
// failure. Lines before the window's start do not count. The search stops at the first match, so a
// failing `nolog` reports the earliest offending line with its level.
void ExpectLog(ScenarioRun& r, const Line& l) {
    const auto& lines = r.W().GetLog().Lines();
    const engine::LogLine* hit = nullptr;
    for (auto& ll : lines)
        if (ll.traceIndex >= r.WindowStart() && ll.text.find(l.text) != std::string::npos) {
            hit = &ll;
            break;
        }
    if (l.op == Op::ExpectLog && !hit) r.Fail("no log line containing it" + r.RecentLog());
    if (l.op == Op::ExpectNoLog && hit)
        r.Fail(std::string("log ") + engine::LogLevelName(hit->level) + " " + engine::Trace::Quote(hit->text));
}

// The " on " at the end of the prefix closes the clip name: for the clip Door, a trace line
// starting "sound Door on " matches and "sound Door2 on " does not. As with logs, one function
// serves both the expectation and its opposite.
void ExpectSound(ScenarioRun& r, const Line& l) {
    std::string prefix = "sound " + l.name + " on ";
    const engine::TraceLine* hit = r.FindTrace([&](const engine::TraceLine& t) { return t.text.starts_with(prefix); });
    if (l.op == Op::ExpectSound && !hit) r.Fail("not started" + r.RecentSounds());
    if (l.op == Op::ExpectNoSound && hit) r.Fail(hit->Format());
}

void ExpectTrace(ScenarioRun& r, const Line& l) {
    // The text alone or the whole line as printed, stamp included.
    const engine::TraceLine* hit = r.FindTrace([&](const engine::TraceLine& t) {
        // The bare text is tried first, so a line is formatted only when that does not match.
        // Formatting matters for an expected text that reaches into the stamp, which the bare text
        // does not have.
        return t.text.find(l.text) != std::string::npos || t.Format().find(l.text) != std::string::npos;
    });
    if (l.op == Op::ExpectTrace && !hit) r.Fail("no trace line containing it");
    if (l.op == Op::ExpectNoTrace && hit) r.Fail(hit->Format());
}

void SetScreen(ScenarioRun& r, const Line& l) {
    engine::WorldSettings& s = r.Settings();
    // Must be worked out before the new size is stored, as it compares the safe area with the old
    // one. A safe area that covered the whole 1920x1080 screen follows to 1280x720, while one of
    // another size keeps its numbers. Only the size is compared, not the position.
    bool safeWasScreen = s.screen.safeArea.width == s.screen.width && s.screen.safeArea.height == s.screen.height;
    s.screen.width = l.width;
    s.screen.height = l.height;
    if (safeWasScreen) s.screen.safeArea = {0, 0, float(l.width), float(l.height)};
    // Hands a running world the whole screen record, so it also takes over the orientation and
    // safe area kept in the settings.
    if (r.Started()) r.W().GetScreen() = s.screen;
}

// By id in digits, else by the item's name, else by its label.
const adventure::Item* FindItem(ScenarioRun& r, const std::string& name) {
    auto& catalog = r.W().Shared<adventure::ItemCatalog>();
    // Fewer than ten digits keeps std::stoi in range: the largest, 999999999, fits an int. A name
    // of digits only is looked up as an id and nothing else, so the result may be null even if
    // some item has that name or label. A signed or longer number goes on to the search by name.
    if (IsDecimal(name, false) && name.front() != '+' && name.front() != '-' && name.size() < 10)
        return catalog.Find(std::stoi(name));
    if (const auto* item = r.W().Assets().Find<adventure::Item>(name)) return item;
    // Labels are the last resort, and with several items of the same label the first one in the
    // assets' order is taken. When nothing matches, the caller gets null and has to report it.
    for (const auto* item : r.W().Assets().All<adventure::Item>())
        if (item->label == name) return item;
    return nullptr;
}

// Fills the reader's place in the rows for `launch` and `mark`, whose lines carry no arguments.
void None(const Args&, Line&) {}

// The rows. Their order is the order errors list a group's words in.
const Command kCommands[] = {
    // ------------------------------------------------------------------ set-up
    {"set fps", "FPS", 1, 1, false, Op::SetFps,
     [](const Args& a, Line& l) { l.real = a.Number(0, "a number of frames per second", 1, kMaxFps); },
     [](ScenarioRun& r, const Line& l) {
         // The value is kept in the settings either way and passed on at once to a world that is
         // already running, so the line can stand before or after the start. Several rows below
         // follow the same two steps; leaving out the second would make them do nothing visible in
         // mid-run.
         r.Settings().fps = l.real;
         if (r.Started()) r.W().SetFps(l.real);
     }},
    {"set seed", "N", 1, 1, false, Op::SetSeed,
     [](const Args& a, Line& l) { l.seed = a.Integer<uint64_t>(0, "a whole number as the seed"); },
     [](ScenarioRun& r, const Line& l) {
         r.Settings().seed = l.seed;
         if (r.Started()) r.W().Rng().Seed(l.seed);
     }},
    {"set platform", "NAME", 1, 1, false, Op::SetPlatform,
     [](const Args& a, Line& l) { l.platform = a.Choice(0, words::kPlatforms, "platform"); },
     [](ScenarioRun& r, const Line& l) {
         r.Settings().platform.platform = ToEngine(l.platform);
         if (r.Started()) r.W().GetPlatform().platform = r.Settings().platform.platform;
     }},
    {"set os", "TEXT", 1, 1, false, Op::SetOs, [](const Args& a, Line& l) { l.text = a.Text(0); },
     [](ScenarioRun& r, const Line& l) {
         r.Settings().platform.operatingSystem = l.text;
         if (r.Started()) r.W().GetPlatform().operatingSystem = l.text;
     }},
    {"set language", "NAME", 1, 1, false, Op::SetLanguage,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a language"); },
     [](ScenarioRun& r, const Line& l) {
         r.Settings().platform.systemLanguage = l.name;
         if (r.Started()) r.W().GetPlatform().systemLanguage = l.name;
     }},
    {"set screen", "WIDTHxHEIGHT", 1, 1, false, Op::SetScreen, ParseSize, SetScreen},
    {"set safearea", "WIDTHxHEIGHT", 1, 1, false, Op::SetSafeArea, ParseSize,
     [](ScenarioRun& r, const Line& l) {
         // The line gives only a size, so the area always starts at 0, 0. If that size equals the
         // screen's, a later `set screen` will take the safe area along; see SetScreen.
         r.Settings().screen.safeArea = {0, 0, float(l.width), float(l.height)};
         if (r.Started()) r.W().GetScreen().safeArea = r.Settings().screen.safeArea;
     }},
    {"set orientation", "NAME", 1, 1, false, Op::SetOrientation,
     [](const Args& a, Line& l) { l.orientation = a.Choice(0, words::kOrientations, "orientation"); },
     [](ScenarioRun& r, const Line& l) {
         r.Settings().screen.orientation = ToEngine(l.orientation);
         if (r.Started()) r.W().GetScreen().orientation = r.Settings().screen.orientation;
     }},
    {"set clock", "YYYY-MM-DDTHH:MM:SS", 1, 1, false, Op::SetClock, ParseClock,
     [](ScenarioRun& r, const Line& l) {
         r.Settings().clock = l.clock;
         // The date goes in together with the real time elapsed so far, the same reading the
         // `clock` row uses to ask for the present time, so a clock set in mid-run is tied to this
         // moment and not to the start.
         if (r.Started()) r.W().Clock().Set(l.clock, r.W().GetTime().realSinceStart);
     }},
    {"set stats", "on|off", 1, 1, false, Op::SetStats,
     [](const Args& a, Line& l) { l.flag = a.Flag(0, "on", "off"); },
     [](ScenarioRun& r, const Line& l) {
         // The change is passed as a function with its own copy of the value, so it does not
         // depend on the line staying alive. The other rows that call SetService capture copies
         // for the same reason.
         r.SetService([on = l.flag](services::ServiceSettings& s) { s.statsInitialised = on; });
     }},
    // A bare "off" fails the sign-in; a user really called off is written "off" in quotes.
    {"set signin", "USER|off", 1, 1, false, Op::SetSignin,
     [](const Args& a, Line& l) {
         l.flag = !a.Is(0, "off");
         if (l.flag) l.name = a.Name(0, "a user name or off");
     },
     [](ScenarioRun& r, const Line& l) {
         r.SetService([on = l.flag, user = l.name](services::ServiceSettings& s) {
             // Turning the sign-in off leaves the user id as it was; only `set signin USER`
             // replaces it.
             s.signIn = on;
             if (on) s.userId = user;
         });
     }},
    {"set cloud", "DIR", 1, 1, false, Op::SetCloud, [](const Args& a, Line& l) { l.name = a.Name(0, "a folder"); },
     [](ScenarioRun& r, const Line& l) {
         fs::path dir = r.FromScenario(l.name);
         r.SetService([dir](services::ServiceSettings& s) { s.cloudDir = dir; });
     }},
    {"pref", "KEY int N | KEY float F | KEY text TEXT | KEY delete", 2, 3, false, Op::Pref,
     [](const Args& a, Line& l) {
         l.name = Utf8(a, a.Name(0, "a preference key"), 0, "a key");
         // The row allows two or three words because delete takes no value and the other kinds
         // need one. Which count is right depends on this word, so both cases are checked here:
         // `pref KEY delete 5` and `pref KEY int` are each refused.
         if (a.Is(1, "delete")) {
             l.prefKind = PrefKind::Delete;
             if (a.Count() > 2) Fail("'pref' KEY delete takes nothing after delete, got " + Q(a.At(2).raw));
             return;
         }
         if (a.Is(1, "int")) l.prefKind = PrefKind::Int;
         else if (a.Is(1, "float")) l.prefKind = PrefKind::Float;
         else if (a.Is(1, "text")) l.prefKind = PrefKind::Text;
         else a.Needs("int, float, text or delete after the key", 1);
         if (a.Count() < 3) Fail("'pref' KEY " + a.At(1).text + " needs a value");
         if (l.prefKind == PrefKind::Int)
             l.integer = a.Integer<int64_t>(2, "a whole number", std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
         else if (l.prefKind == PrefKind::Float)
             // Stored as a float: a larger number would become infinity.
             l.real = a.Number(2, "a number", -FLT_MAX, FLT_MAX);
         else
             l.text = Utf8(a, a.Text(2), 2, "a text");
     },
     [](ScenarioRun& r, const Line& l) {
         // The store is written at once, so an `expect pref` before the start already sees the
         // value. A line played before the start is also handed to KeepForStart, whatever its
         // kind, delete included.
         WritePref(r.Prefs(), l);
         if (!r.Started()) r.KeepForStart(l);
     }},
    {"file save", "FROM", 1, 1, false, Op::FileSave,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a file to copy from"); },
     [](ScenarioRun& r, const Line& l) {
         fs::path from = r.FromScenario(l.name);
         std::error_code ec;
         // Replaces a save that is already there. The form with an error code is used so that a
         // missing source or an unwritable target becomes an error of the scenario, with both the
         // path and the reason, and not an exception.
         fs::copy_file(from, r.DataDir() / adventure::SaveSlot::FileName, fs::copy_options::overwrite_existing, ec);
         if (ec) r.Error("cannot place the save file from " + from.string() + ": " + ec.message());
     }},
    {"set service", "NAME VALUE", 2, 2, false, Op::SetService,
     [](const Args& a, Line& l) {
         const services::NamedSetting& s = FindSetting(a, 0);
         l.name = a.At(0).text;
         l.text = a.Text(1);
         // The text is stored without its quotes, so whether it had them travels in the flag. The
         // run step needs this to tell a bare none from a text in quotes when it builds the value
         // again.
         l.flag = a.At(1).quoted;
         (void)ServiceValue(s, l.text, l.flag, a.At(1).raw);  // refused here, not half-way through the run
     },
     [](ScenarioRun& r, const Line& l) {
         // The pointer can be used unchecked because FindSetting refused unknown names when the
         // line was read. The value was tried then too, so building it again here gives the same
         // result.
         const services::NamedSetting& s = *services::FindNamedSetting(l.name);
         json value = ServiceValue(s, l.text, l.flag, l.text);
         // Folders are from the scenario's folder, as `set cloud` takes them.
         if (s.kind == services::SettingKind::Folder && !l.text.empty()) value = r.FromScenario(l.text).string();
         // Name and value are copied into the function; for a folder that value is already the
         // full path, so the services never see the scenario's relative one.
         r.SetService([name = l.name, value](services::ServiceSettings& settings) {
             services::ApplyNamedSetting(settings, name, value);
         });
     },
     false},

    // ------------------------------------------------------------------ running
    {"launch", "", 0, 0, false, Op::Launch, None,
     [](ScenarioRun& r, const Line&) {
         // The world has to be there before LaunchGame, which is given a reference to it.
         r.StartWorld();
         LaunchGame(r.W());
     }},
    {"load", "SCENE", 1, 1, false, Op::Load, [](const Args& a, Line& l) { l.name = a.Name(0, "a scene name"); },
     [](ScenarioRun& r, const Line& l) {
         // As the first line that needs a world, `load` starts one directly in the named scene, so
         // `launch` is not required before it. Once a world runs it only changes the scene, and an
         // unknown name is an error in both cases.
         if (!r.Started()) {
             r.StartWorld();
             if (!StartGameIn(r.W(), l.name)) r.Error("no scene \"" + l.name + "\" in this content");
         } else {
             // As a scripted sequence changes scene: the scene left keeps its data.
             if (!r.W().FindSceneDef(l.name)) r.Error("no scene \"" + l.name + "\" in this content");
             Fw(r).ChangeScene(l.name, false, false);
         }
     }},
    {"run", "SECONDS", 1, 1, true, Op::Run,
     [](const Args& a, Line& l) { l.seconds = a.Number(0, "a number of seconds", true); },
     [](ScenarioRun& r, const Line& l) { r.Frames(r.FramesFor(l.seconds)); }},
    {"frames", "N", 1, 1, true, Op::Frames,
     [](const Args& a, Line& l) { l.integer = a.Integer<int64_t>(0, "a whole number of frames", 0, kMaxFramesPerLine); },
     [](ScenarioRun& r, const Line& l) { r.Frames(static_cast<uint64_t>(l.integer)); }},
    {"until", "scene NAME SECONDS", 3, 3, true, Op::Until,
     [](const Args& a, Line& l) {
         if (!a.Is(0, "scene")) a.Needs("'scene' as its first word", 0);
         l.name = a.Name(1, "a scene name");
         l.seconds = a.Number(2, "a number of seconds as the limit", true);
     },
     [](ScenarioRun& r, const Line& l) {
         // Checked up front because a misspelt scene would otherwise run through the whole limit
         // and then look like a game that was too slow.
         if (!r.W().FindSceneDef(l.name)) r.Error("no scene \"" + l.name + "\" in this content");
         uint64_t limit = r.FramesFor(l.seconds);
         // The condition is tested before each step, so a scene that is already active costs no
         // frame. With a limit of 60, the steps run for i from 0 to 59; at i = 60 the scene is
         // tested once more, and only then does the line fail.
         for (uint64_t i = 0; r.W().ActiveSceneName() != l.name; ++i) {
             if (i >= limit)
                 r.Fail("scene " + l.name + " not active within " + Num(l.seconds) + " s (active: " +
                        (r.W().ActiveSceneName().empty() ? "none" : r.W().ActiveSceneName()) + ")");
             r.Step();
         }
     }},
    {"clock", "+SECONDS", 1, 1, true, Op::Clock,
     [](const Args& a, Line& l) { l.integer = a.Integer<int64_t>(0, "a whole number of seconds, like +300"); },
     [](ScenarioRun& r, const Line& l) {
         // Dates the clock can show: 0001-01-01T00:00:00 to 9999-12-31T23:59:59.
         static const int64_t last = engine::DateTime{9999, 12, 31, 23, 59, 59}.ToSeconds();
         // The limits are compared with the distance left on each side and not with now +
         // l.integer, which could overflow for a huge number. With now at 100, a move of -100
         // still reaches second 0, the first date, and -101 is refused. The check comes before
         // Advance, so a refused line leaves the clock alone.
         const int64_t now = r.W().Clock().NowSeconds(r.W().GetTime().realSinceStart);
         if (l.integer < -now || l.integer > last - now)
             r.Error("moving the wall clock " + std::to_string(l.integer) + " s from " + r.W().Now().ToIso() +
                     " leaves the dates it can show (years 1 to 9999)");
         r.W().Clock().Advance(l.integer);
     }},

    // ------------------------------------------------------------------ input
    {"key", "NAME", 1, 1, true, Op::Key, ParseKey,
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueueKeyTap(l.name); }},
    {"keydown", "NAME", 1, 1, true, Op::KeyDown, ParseKey,
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueueKey(l.name, true); }},
    {"keyup", "NAME", 1, 1, true, Op::KeyUp, ParseKey,
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueueKey(l.name, false); }},
    {"button", "NAME", 1, 1, true, Op::Button,
     [](const Args& a, Line& l) { l.name = a.Name(0, "an input button name"); },
     [](ScenarioRun& r, const Line& l) {
         // Press and release in one line, the release put off through QueueLater and not queued
         // right behind the press. `buttondown` queues just the first half, so it needs its own
         // `buttonup`.
         r.W().GetInput().QueueButton(l.name, true);
         r.W().GetInput().QueueLater(l.name, false, true);
     }},
    // A named button held down until its `buttonup`, as a controller's stick or pad holds the cursor's.
    {"buttondown", "NAME", 1, 1, true, Op::ButtonDown,
     [](const Args& a, Line& l) { l.name = a.Name(0, "an input button name"); },
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueueButton(l.name, true); }},
    {"buttonup", "NAME", 1, 1, true, Op::ButtonUp,
     [](const Args& a, Line& l) { l.name = a.Name(0, "an input button name"); },
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueueButton(l.name, false); }},
    {"click", "X Y [left|right|middle]", 2, 3, true, Op::Click,
     [](const Args& a, Line& l) {
         ParsePoint(a, l);
         // Without a third word l.button keeps the value a fresh Line has.
         if (a.Count() > 2) l.button = a.Choice(2, words::kButtons, "pointer button");
     },
     [](ScenarioRun& r, const Line& l) { r.Click({float(l.x), float(l.y)}, MouseButton(l.button)); }},
    // With a button word after it, a held right or middle button; `press OBJECT right`
    // has as many words as `press X Y` and is told from it by that word.
    {"press", "X Y [left|right|middle]", 2, 3, true, Op::Press,
     [](const Args& a, Line& l) {
         // Three cases meet here. `press Door right` is an object with a button. `press 10 right`
         // starts with a bare number, so it is read as a point and its second word is refused as a
         // coordinate. `press "10" right` is an object again, as the quotes make the 10 a name.
         // Three words are always a point with a button.
         if (a.Count() == 2 && !(!a.At(0).quoted && IsDecimal(a.At(0).text, true)) && IsButtonWord(a.At(1))) {
             ParseObject(a, l);
             l.button = a.Choice(1, words::kButtons, "pointer button");
             // Moves the line to the other `press` row: CommandFor then finds the step that
             // presses an object, which uses the button stored just above. This works only if the
             // row's own op was put into the line before this reader ran, as it would otherwise be
             // overwritten.
             l.op = Op::PressObject;
             return;
         }
         ParsePoint(a, l);
         if (a.Count() > 2) l.button = a.Choice(2, words::kButtons, "pointer button");
     },
     [](ScenarioRun& r, const Line& l) { r.Press({float(l.x), float(l.y)}, MouseButton(l.button)); }},
    // One word: an object, pressed where a finger would touch it (as `tap` finds it).
    {"press", "OBJECT", 1, 1, true, Op::PressObject,
     [](const Args& a, Line& l) {
         // A lone bare number is half a point, not an object called "5" (that is written in quotes).
         if (!a.At(0).quoted && IsDecimal(a.At(0).text, true)) Fail("'press' needs 2 arguments (press X Y), got 1");
         ParseObject(a, l);
     },
     [](ScenarioRun& r, const Line& l) { r.Press(r.ScreenPointOf(l.object, "press"), MouseButton(l.button)); }},
    {"move", "X Y", 2, 2, true, Op::Move, ParsePoint,
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueuePointerMove({float(l.x), float(l.y)}); }},
    // The pointer over an object without pressing: what a held item is shown over.
    {"move", "OBJECT", 1, 1, true, Op::MoveObject,
     [](const Args& a, Line& l) {
         // The same guard as in `press`: `move 5` is a point without its y, while `move "5"` means
         // the object of that name.
         if (!a.At(0).quoted && IsDecimal(a.At(0).text, true)) Fail("'move' needs 2 arguments (move X Y), got 1");
         ParseObject(a, l);
     },
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueuePointerMove(r.ScreenPointOf(l.object, "move over")); }},
    {"release", "[left|right|middle]", 0, 1, true, Op::Release,
     [](const Args& a, Line& l) {
         if (a.Count() > 0) l.button = a.Choice(0, words::kButtons, "pointer button");
     },
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueuePointerButton(MouseButton(l.button), false); }},
    // The wheel's notches: up (away from the player) and right are positive.
    {"scroll", "[DX] DY", 1, 2, true, Op::Scroll,
     [](const Args& a, Line& l) {
         // A single number is the vertical wheel, though it stands where DX would: `scroll 2` sets
         // y to 2, and `scroll 1 2` sets x to 1 and y to 2.
         if (a.Count() == 1) {
             l.y = a.Number(0, "the wheel's notches up");
             return;
         }
         l.x = a.Number(0, "the wheel's notches to the right");
         l.y = a.Number(1, "the wheel's notches up");
     },
     [](ScenarioRun& r, const Line& l) { r.W().GetInput().QueueScroll({float(l.x), float(l.y)}); }},
    {"touches", "[X Y]...", 0, kAnyCount, true, Op::Touches,
     [](const Args& a, Line& l) {
         // An even count is what makes reading i + 1 in the loop valid. No words at all is allowed
         // and queues an empty set of touches.
         if (a.Count() % 2 != 0)
             Fail("'touches' needs x y pairs, got " + std::to_string(a.Count()) + " numbers");
         for (size_t i = 0; i < a.Count(); i += 2)
             l.touches.push_back({a.Number(i, "an x coordinate"), a.Number(i + 1, "a y coordinate")});
     },
     [](ScenarioRun& r, const Line& l) {
         std::vector<engine::Vec2> pts;
         for (auto& p : l.touches) pts.push_back({float(p.x), float(p.y)});
         r.W().GetInput().QueueTouches(std::move(pts));
     }},
    {"tap", "OBJECT", 1, 1, true, Op::Tap, ParseObject,
     [](ScenarioRun& r, const Line& l) { r.Click(r.ScreenPointOf(l.object, "tap"), 0); }},
    // A click with a chosen mouse button where `tap` would touch the object.
    {"tap", "OBJECT left|right|middle", 2, 2, true, Op::TapButton,
     [](const Args& a, Line& l) {
         ParseObject(a, l);
         l.button = a.Choice(1, words::kButtons, "pointer button");
     },
     [](ScenarioRun& r, const Line& l) { r.Click(r.ScreenPointOf(l.object, "tap"), MouseButton(l.button)); }},
    {"input", "mouse|touch|controller", 1, 1, true, Op::Input,
     [](const Args& a, Line& l) { l.input = a.Choice(0, words::kInputs, "input method"); },
     [](ScenarioRun& r, const Line& l) { Fw(r).SetInputMethod(ToFramework(l.input)); }},
    // A pick from the inventory bar: it holds the item, lets go of the held
    // one, or combines the two. While the bar takes no picks (a cutscene, the
    // framework off) it does nothing, as a finger there would.
    {"select", "ITEM", 1, 1, true, Op::Select, [](const Args& a, Line& l) { l.name = a.Name(0, "an item"); },
     [](ScenarioRun& r, const Line& l) {
         // An unknown item and a known one that is not carried are separate errors, both raised
         // before the pick. Since a pick may quietly do nothing, these checks are what makes a
         // wrong name visible.
         const adventure::Item* item = FindItem(r, l.name);
         if (!item) r.Error("no item \"" + l.name + "\" in this content");
         if (!Fw(r).GetInventory().Has(item->id)) r.Error("item " + item->name + " is not in the inventory");
         Fw(r).PickInventoryItem(item->id);
     }},

    // ------------------------------------------------------------------ the game's own interfaces
    {"hook", "NAME [ARG]", 1, 2, true, Op::Hook,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "a hook name");
         l.argument = ParseArgument(a, 1);
     },
     [](ScenarioRun& r, const Line& l) {
         // An action that nothing takes up is an error of the scenario, reported through r.Error,
         // whereas a broken expectation goes to r.Fail. `send`, `sequence` and `local` treat their
         // own misses the same way.
         if (!Fw(r).CallHook(l.name, Arg(l.argument)))
             r.Error("hook \"" + l.name + "\" has no receiver in scene " + r.W().ActiveSceneName());
     }},
    {"send", "OBJECT NAME [ARG]", 2, 3, true, Op::Send,
     [](const Args& a, Line& l) {
         l.object = a.Name(0, "an object name");
         l.name = a.Name(1, "a handler name");
         l.argument = ParseArgument(a, 2);
     },
     [](ScenarioRun& r, const Line& l) {
         engine::Object* o = r.W().FindObject(l.object);
         if (!o) r.Error("no object \"" + l.object + "\" in the loaded scenes");
         // Finding the object is not enough: one of its components must also know the handler, so
         // the two misses have different messages. The code relies on r.Error not returning, or o
         // would be used while null.
         if (!o->CallHandler(l.name, Arg(l.argument)))
             r.Error("no component of \"" + l.object + "\" has a handler \"" + l.name + "\"");
     }},
    {"sequence", "NAME", 1, 1, true, Op::Sequence,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a sequence name"); },
     [](ScenarioRun& r, const Line& l) {
         if (!Fw(r).RunSequence(l.name)) r.Error("no sequence \"" + l.name + "\"");
     }},
    {"global", "INDEX true|false", 2, 2, true, Op::Global, ParseVariable,
     [](ScenarioRun& r, const Line& l) { Fw(r).SetGlobal(static_cast<int>(l.integer), l.flag); }},
    {"local", "INDEX true|false", 2, 2, true, Op::Local, ParseVariable,
     [](ScenarioRun& r, const Line& l) {
         // Unlike a global, a local belongs to a scene that may not have one at that position,
         // which is why this call has a result to check.
         if (!Fw(r).SetLocal(static_cast<size_t>(l.integer), l.flag))
             r.Error("scene " + r.W().ActiveSceneName() + " has no local variable at position " +
                     std::to_string(l.integer));
     }},
    {"state", "normal|cutscene|dialogoptions|paused", 1, 1, true, Op::State,
     [](const Args& a, Line& l) { l.state = a.Choice(0, words::kStates, "game state"); },
     [](ScenarioRun& r, const Line& l) { Fw(r).SetGameState(ToFramework(l.state)); }},
    {"dialog", "Positive|Negative|Neutral", 1, 1, true, Op::Dialog,
     [](const Args& a, Line& l) { l.answer = a.Choice(0, words::kAnswers, "dialog answer"); },
     [](ScenarioRun& r, const Line& l) {
         // Answering is an action, not an expectation: a dialog that isn't there is a scenario error.
         const services::DialogAnswer answer = *services::ParseDialogAnswer(Name(l.answer));
         auto open = r.Svc().dialogs.OpenDialog();
         if (!open) r.Error("no native dialog is open");
         // An open dialog need not offer every answer, so its buttons are searched first.
         // Answering Negative to a dialog that has only Positive would otherwise hand the game a
         // reply no player could give.
         bool has = false;
         for (const auto& [button, label] : open->buttons) has = has || button == answer;
         if (!has) r.Error("the open dialog has no " + std::string(Name(l.answer)) + " button");
         r.Svc().dialogs.Answer(answer);
     }},
    {"mark", "", 0, 0, true, Op::Mark, None, [](ScenarioRun& r, const Line&) { r.Mark(); }},
    {"screenshot", "FILE", 1, 1, true, Op::Screenshot, [](const Args& a, Line& l) { l.text = a.Text(0); },
     [](ScenarioRun& r, const Line& l) {
         if (!r.Options().screenshot)
             r.Error("screenshot needs the window front end, and this runner is built without SDL2");
         // The returned text is the reason for a failure; an empty one means that the picture was
         // taken.
         std::string why = r.Options().screenshot(r.W(), r.FromScenario(l.text));
         if (!why.empty()) r.Error("screenshot " + l.text + ": " + why);
     }},

    // ------------------------------------------------------------------ expectations
    {"expect scene", "NAME", 1, 1, true, Op::ExpectScene,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a scene name"); },
     [](ScenarioRun& r, const Line& l) {
         if (r.W().ActiveSceneName() != l.name)
             r.Fail("active scene is " + (r.W().ActiveSceneName().empty() ? "none" : r.W().ActiveSceneName()));
     }},
    {"expect active", "OBJECT", 1, 1, true, Op::ExpectActive, ParseObject,
     [](ScenarioRun& r, const Line& l) {
         engine::Object* o = r.W().FindObject(l.object, true);
         if (!o) r.Fail("no object named " + l.object);
         if (!o->LiveInTree()) r.Fail(l.object + " is inactive");
     }},
    {"expect inactive", "OBJECT", 1, 1, true, Op::ExpectInactive, ParseObject,
     [](ScenarioRun& r, const Line& l) {
         engine::Object* o = r.W().FindObject(l.object, true);
         // A missing object fails here as well: inactive means that it is there but switched off,
         // so a misspelt name cannot pass. r.Fail must not return, since o is used on the next
         // line.
         if (!o) r.Fail("no object named " + l.object);
         if (o->LiveInTree()) r.Fail(l.object + " is active");
     }},
    {"expect pref", "KEY OP VALUE | KEY absent", 2, 3, false, Op::ExpectPref,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "a preference key");
         if (a.Is(1, "absent")) {
             if (a.Count() > 2) Fail("'expect pref' KEY absent takes nothing after absent, got " + Q(a.At(2).raw));
             return;
         }
         // ParseComparison reads both the comparison and the word after it, so three words have to
         // be there before it is called.
         if (a.Count() < 3) a.Needs("absent, or a comparison and a value, after the key", 1);
         // Tells ExpectPref that a comparison was given. The `absent` branch above returns without
         // setting it, and a false flag is read there as the key having to be missing.
         l.flag = true;
         ParseComparison(a, l, 1, true);
     },
     ExpectPref},
    {"expect global", "INDEX true|false", 2, 2, true, Op::ExpectGlobal, ParseVariable,
     [](ScenarioRun& r, const Line& l) {
         bool v = Fw(r).GetGlobal(static_cast<int>(l.integer));
         if (v != l.flag) r.Fail(std::string("global ") + std::to_string(l.integer) + " is " + (v ? "true" : "false"));
     }},
    {"expect local", "INDEX true|false", 2, 2, true, Op::ExpectLocal, ParseVariable,
     [](ScenarioRun& r, const Line& l) {
         auto v = Fw(r).GetLocal(static_cast<size_t>(l.integer));
         // A position without a variable is reported on its own, before *v is read; it fails for
         // `false` too, so a wrong index does not pass as an unset variable.
         if (!v)
             r.Fail("scene " + r.W().ActiveSceneName() + " has no local variable at position " +
                    std::to_string(l.integer));
         if (*v != l.flag) r.Fail(std::string("local ") + std::to_string(l.integer) + " is " + (*v ? "true" : "false"));
     }},
    {"expect log", "TEXT", 1, 1, true, Op::ExpectLog, [](const Args& a, Line& l) { l.text = a.Text(0); }, ExpectLog},
    {"expect nolog", "TEXT", 1, 1, true, Op::ExpectNoLog, [](const Args& a, Line& l) { l.text = a.Text(0); },
     ExpectLog},
    {"expect sound", "CLIP", 1, 1, true, Op::ExpectSound,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a clip name"); }, ExpectSound},
    {"expect nosound", "CLIP", 1, 1, true, Op::ExpectNoSound,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a clip name"); }, ExpectSound},
    {"expect trace", "TEXT", 1, 1, true, Op::ExpectTrace, [](const Args& a, Line& l) { l.text = a.Text(0); },
     ExpectTrace},
    {"expect notrace", "TEXT", 1, 1, true, Op::ExpectNoTrace, [](const Args& a, Line& l) { l.text = a.Text(0); },
     ExpectTrace},
    {"expect text", "OBJECT TEXT", 2, 2, true, Op::ExpectText,
     [](const Args& a, Line& l) {
         l.object = a.Name(0, "an object name");
         l.text = a.Text(1);
     },
     [](ScenarioRun& r, const Line& l) {
         engine::Object* o = r.W().FindObject(l.object, true);
         if (!o) r.Fail("no object named " + l.object);
         auto text = engine::TextOf(*o);
         // No text element and an empty text are different results: `expect text Label ""` passes
         // only when the object has an element that shows nothing.
         if (!text) r.Fail(l.object + " has no text element");
         if (*text != l.text) r.Fail("shows " + engine::Trace::Quote(*text));
     }},
    {"expect save", "exists|absent", 1, 1, false, Op::ExpectSave,
     [](const Args& a, Line& l) { l.flag = a.Flag(0, "exists", "absent"); },
     [](ScenarioRun& r, const Line& l) {
         // The same path `file save` copies to. Only the file's presence is tested, not what it
         // holds.
         bool exists = fs::exists(r.DataDir() / adventure::SaveSlot::FileName);
         if (exists != l.flag) r.Fail(exists ? "the save file exists" : "no save file");
     }},
    {"expect achievement", "API unlocked|locked", 2, 2, true, Op::ExpectAchievement,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "an achievement API name");
         l.flag = a.Flag(1, "unlocked", "locked");
     },
     [](ScenarioRun& r, const Line& l) {
         auto held = r.Svc().userStats.HeldAchievement(l.name);
         // A name that is not registered fails even when the line expects `locked`, so a misspelt
         // achievement cannot pass as one not yet earned.
         if (!held) r.Fail("no achievement " + l.name + " is registered");
         if (*held != l.flag) r.Fail(*held ? "unlocked" : "locked");
     }},
    {"expect stat", "NAME OP N", 3, 3, true, Op::ExpectStat,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "a stat name");
         ParseComparison(a, l, 1, false);
     },
     [](ScenarioRun& r, const Line& l) {
         auto held = r.Svc().userStats.HeldStat(l.name);
         if (!held) r.Fail("no stat " + l.name + " is registered");
         // The reader called ParseComparison without allowing texts, so l.expected holds a double
         // and std::get cannot throw here.
         if (!Compares(*held, l.compare, std::get<double>(l.expected))) r.Fail("holds " + Num(*held));
     }},
    {"expect gamestate", "normal|cutscene|dialogoptions|paused", 1, 1, true, Op::ExpectGamestate,
     [](const Args& a, Line& l) { l.state = a.Choice(0, words::kStates, "game state"); },
     [](ScenarioRun& r, const Line& l) {
         auto s = Fw(r).GetGameState();
         if (s != ToFramework(l.state)) r.Fail(std::string("game state is ") + adventure::GameStateName(s));
     }},
    {"expect framework", "on|off", 1, 1, true, Op::ExpectFramework,
     [](const Args& a, Line& l) { l.flag = a.Flag(0, "on", "off"); },
     [](ScenarioRun& r, const Line& l) {
         bool on = Fw(r).IsOn();
         if (on != l.flag) r.Fail(on ? "the framework is on" : "the framework is off");
     }},
    // The player character: a name it plays by ("" for an empty one), or whether it walks a path.
    // Or the way its sprite faces, and whether that is locked.
    {"expect player", "walk|run|idle NAME | moving|standing | facing Left|Right locked|unlocked", 1, 3, true,
     Op::ExpectPlayer,
     [](const Args& a, Line& l) {
         // The word is stored before it is checked, and the checks below then refuse everything
         // but the six known ones. CheckPlayer depends on that, as it takes any name it does not
         // test for to mean idle.
         l.name = a.At(0).text;
         if (a.Is(0, "facing")) {
             if (a.Count() != 3) Fail("'expect player facing' needs a way and locked or unlocked");
             // The capitals matter: CheckPlayer builds the word Left or Right itself and compares
             // it with this text letter for letter, so `left` is refused here and not reported as
             // a failed expectation later.
             if (!a.Is(1, "Left") && !a.Is(1, "Right")) a.Needs("Left or Right", 1);
             l.text = a.At(1).text;
             l.flag = a.Flag(2, "locked", "unlocked");
             return;
         }
         if (a.Count() > 2) Fail("'expect player' " + l.name + " takes at most one word after it");
         const bool named = a.Is(0, "walk") || a.Is(0, "run") || a.Is(0, "idle");
         if (!named && !a.Is(0, "moving") && !a.Is(0, "standing"))
             a.Needs("walk, run, idle, moving, standing or facing", 0);
         // A missing name is an error, while a written "" is a real expectation: `expect player
         // walk ""` holds when the walk name is empty.
         if (named && a.Count() < 2) Fail("'expect player' " + l.name + " needs a name (\"\" for an empty one)");
         if (!named && a.Count() > 1) Fail("'expect player' " + l.name + " takes nothing after it, got " + Q(a.At(1).raw));
         if (named) l.text = a.Text(1);
     },
     [](ScenarioRun& r, const Line& l) {
         if (auto found = CheckCharacter(r.W(), l)) r.Fail(*found);
     }},
    {"expect animation", "OBJECT STATE", 2, 2, true, Op::ExpectAnimation,
     [](const Args& a, Line& l) {
         l.object = a.Name(0, "an object name");
         l.name = a.Name(1, "a state name");
     },
     [](ScenarioRun& r, const Line& l) {
         // The same call as in `expect player`; CheckCharacter tells the two apart by the op in
         // the line, so both rows must keep their own.
         if (auto found = CheckCharacter(r.W(), l)) r.Fail(*found);
     }},
    {"expect field", "OBJECT TYPE.FIELD OP VALUE", 4, 4, true, Op::ExpectField,
     [](const Args& a, Line& l) {
         ParseObject(a, l);
         ParseFieldPath(a, l, 1);
         // Has to come before ParseFieldValue, which looks at the comparison to decide which kinds
         // of value it may accept.
         l.compare = a.Choice(2, words::kCompares, "comparison");
         ParseFieldValue(a, l, 3);
     },
     ExpectFieldHolds, false},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run of the program.
std::span<const Command> Commands() { return kCommands; }

// Finds the row by op and not by its words, because words can repeat: `press`, `move` and `tap`
// have two rows each, with an op of their own. The first match wins, so an op given to a second
// row would make that row unreachable from here.
const Command& CommandFor(Op op) {
    for (const Command& c : kCommands)
        if (c.op == op) return c;
    // An op without a row is a mistake in the program and not in a scenario, hence logic_error. It
    // shows only when such an op is looked up, so a new Op needs its row added along with it.
    throw std::logic_error("no command row reads op " + std::to_string(static_cast<int>(op)));
}

}  // namespace app
