#include "app/scenario/Scenario.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <span>

namespace app {
namespace {

// Thrown inside one line; the loop adds the file and line number.
struct BadLine {
    std::string why;
};

[[noreturn]] void Fail(std::string why) { throw BadLine{std::move(why)}; }

std::string Q(std::string_view s) { return "'" + std::string(s) + "'"; }

// ---- fixed word lists -------------------------------------------------------

template <class E>
struct Word {
    std::string_view word;
    E value;
};

constexpr Word<Platform> kPlatforms[] = {
    {"desktop", Platform::Desktop}, {"android", Platform::Android}, {"ios", Platform::Ios}, {"iphone", Platform::Iphone}};
constexpr Word<Orientation> kOrientations[] = {{"landscapeleft", Orientation::LandscapeLeft},
                                               {"landscaperight", Orientation::LandscapeRight},
                                               {"portrait", Orientation::Portrait}};
constexpr Word<InputMethod> kInputs[] = {
    {"mouse", InputMethod::Mouse}, {"touch", InputMethod::Touch}, {"controller", InputMethod::Controller}};
constexpr Word<GameState> kStates[] = {{"normal", GameState::Normal},
                                       {"cutscene", GameState::Cutscene},
                                       {"dialogoptions", GameState::DialogOptions},
                                       {"paused", GameState::Paused}};
constexpr Word<DialogAnswer> kAnswers[] = {
    {"Positive", DialogAnswer::Positive}, {"Negative", DialogAnswer::Negative}, {"Neutral", DialogAnswer::Neutral}};
constexpr Word<PointerButton> kButtons[] = {
    {"left", PointerButton::Left}, {"right", PointerButton::Right}, {"middle", PointerButton::Middle}};
constexpr Word<Compare> kCompares[] = {{"==", Compare::Eq}, {"!=", Compare::Ne}, {"<", Compare::Lt},
                                       {"<=", Compare::Le}, {">", Compare::Gt},  {">=", Compare::Ge}};

template <class E, size_t N>
std::string_view NameIn(const Word<E> (&table)[N], E value) {
    for (const auto& w : table)
        if (w.value == value) return w.word;
    return "?";
}

template <class E, size_t N>
std::string ListOf(const Word<E> (&table)[N]) {
    std::string out;
    for (const auto& w : table) {
        if (!out.empty()) out += ", ";
        out += w.word;
    }
    return out;
}

// ---- words of a line ---------------------------------------------------------

struct Token {
    std::string text;      // with quotes removed and escapes applied
    bool quoted = false;
    std::string_view raw;  // as written, for messages
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits one line into words and returns the line without its comment, trimmed.
std::string_view Tokenize(std::string_view line, std::vector<Token>& out) {
    size_t i = 0, n = line.size(), codeEnd = n;
    while (i < n) {
        while (i < n && IsSpace(line[i])) ++i;
        if (i >= n) break;
        if (line[i] == '#') { codeEnd = i; break; }
        size_t start = i;
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            for (;;) {
                if (i >= n) Fail("unterminated quote starting at column " + std::to_string(start + 1));
                char c = line[i];
                if (c == '"') { ++i; break; }
                if (c == '\\') {
                    if (i + 1 >= n) Fail("unterminated quote starting at column " + std::to_string(start + 1));
                    char e = line[i + 1];
                    // The escapes trace lines use, so a text copied out of one means the
                    // same here; any other backslash is an ordinary character (C:\Windows).
                    if (e == '"' || e == '\\') t.text += e;
                    else if (e == 'n') t.text += '\n';
                    else t.text += {c, e};
                    i += 2;
                    continue;
                }
                t.text += c;
                ++i;
            }
            if (i < n && !IsSpace(line[i]) && line[i] != '#')
                Fail("a space must follow the closing quote of " + Q(line.substr(start, i - start)));
        } else {
            while (i < n && !IsSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    size_t end = i;
                    while (end < n && !IsSpace(line[end])) ++end;
                    Fail("a quote inside the word " + Q(line.substr(start, end - start)) +
                         " (a quoted text must start a word)");
                }
                ++i;
            }
            t.text = std::string(line.substr(start, i - start));
        }
        t.raw = line.substr(start, i - start);
        out.push_back(std::move(t));
    }
    std::string_view code = line.substr(0, codeEnd);
    size_t b = 0, e = code.size();
    while (b < e && IsSpace(code[b])) ++b;
    while (e > b && IsSpace(code[e - 1])) --e;
    return code.substr(b, e - b);
}

// Plain decimal: an optional sign, digits, and (when allowed) a fraction.
// No exponents, no hex, no inf/nan.
bool IsDecimal(std::string_view s, bool fraction) {
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (fraction && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    return digits > 0 && i == s.size();
}

// The arguments after the command words, with checks that name the command.
class Args {
public:
    Args(std::string_view keyword, std::span<const Token> tokens) : keyword_(keyword), tokens_(tokens) {}

    size_t Count() const { return tokens_.size(); }
    const Token& At(size_t i) const { return tokens_[i]; }
    std::string_view Keyword() const { return keyword_; }

    [[noreturn]] void Needs(std::string_view what, size_t i) const {
        Fail(Q(keyword_) + " needs " + std::string(what) + ", got " + Q(tokens_[i].raw));
    }

    // A name can be quoted (for spaces) but never empty.
    std::string Name(size_t i, std::string_view what) const {
        if (tokens_[i].text.empty()) Fail(Q(keyword_) + " needs " + std::string(what) + ", got an empty text");
        return tokens_[i].text;
    }
    std::string Text(size_t i) const { return tokens_[i].text; }

    // A fixed word is never quoted: a quoted token reads as its raw form and fails.
    bool Is(size_t i, std::string_view word) const { return !tokens_[i].quoted && tokens_[i].text == word; }

    bool Flag(size_t i, std::string_view yes, std::string_view no) const {
        if (Is(i, yes)) return true;
        if (Is(i, no)) return false;
        Needs(std::string(yes) + " or " + std::string(no), i);
    }

    template <class E, size_t N>
    E Choice(size_t i, const Word<E> (&table)[N], std::string_view what) const {
        for (const auto& w : table)
            if (Is(i, w.word)) return w.value;
        Fail("unknown " + std::string(what) + " " + Q(tokens_[i].raw) + " (" + ListOf(table) + ")");
    }

    template <class T>
    T Integer(size_t i, std::string_view what, T min = std::numeric_limits<T>::min(),
              T max = std::numeric_limits<T>::max()) const {
        const Token& t = tokens_[i];
        if (t.quoted || !IsDecimal(t.text, false)) Needs(what, i);
        std::string_view digits = t.text;
        if (digits.front() == '+') digits.remove_prefix(1);
        T v{};
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        bool negative = digits.front() == '-';
        // from_chars refuses what doesn't fit (and any '-' for unsigned types).
        if (ec != std::errc() || end != digits.data() + digits.size()) {
            if (negative) Below(what, i, std::to_string(min));
            Above(what, i, std::to_string(max));
        }
        if (v < min) Below(what, i, std::to_string(min));
        if (v > max) Above(what, i, std::to_string(max));
        return v;
    }

    double Number(size_t i, std::string_view what, bool nonNegative = false) const {
        return Number(i, what, nonNegative ? 0.0 : -HUGE_VAL, HUGE_VAL);
    }
    double Number(size_t i, std::string_view what, double min, double max) const {
        const Token& t = tokens_[i];
        if (t.quoted || !IsDecimal(t.text, true)) Needs(what, i);
        std::string_view digits = t.text;
        if (digits.front() == '+') digits.remove_prefix(1);
        double v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (ec == std::errc::result_out_of_range)
            Fail(Q(keyword_) + " needs " + std::string(what) + ", got " + Q(t.raw) + " (out of range)");
        if (ec != std::errc() || end != digits.data() + digits.size()) Needs(what, i);
        if (v < min) Below(what, i, Shown(min));
        if (v > max) Above(what, i, Shown(max));
        return v;
    }

private:
    static std::string Shown(double v) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        (void)ec;  // 32 bytes hold any double's shortest form
        return std::string(buf, end);
    }
    [[noreturn]] void Below(std::string_view what, size_t i, const std::string& min) const {
        Fail(Q(keyword_) + " needs " + std::string(what) + ", at least " + min + ", got " + Q(tokens_[i].raw));
    }
    [[noreturn]] void Above(std::string_view what, size_t i, const std::string& max) const {
        Fail(Q(keyword_) + " needs " + std::string(what) + ", at most " + max + ", got " + Q(tokens_[i].raw));
    }

    std::string_view keyword_;
    std::span<const Token> tokens_;
};

// ---- argument shapes shared by several commands -------------------------------

// The preference file holds only UTF-8; anything else could never be stored.
bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (len == 0 || s.size() - i < len) return false;
        uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates, past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

std::string Utf8(const Args& a, std::string text, size_t i, std::string_view what) {
    if (!IsValidUtf8(text)) Fail(Q(a.Keyword()) + " needs " + std::string(what) + " in UTF-8, got " + Q(a.At(i).raw));
    return text;
}

// The keys the game reads, and the rest of the documented list: a name no
// one reads would make a line that quietly does nothing.
constexpr std::string_view kKeys[] = {"Escape", "Space", "Return", "LeftShift", "LeftAlt", "RightAlt"};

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
    size_t x = s.find('x');
    auto part = [&](std::string_view p, int& out) {
        if (p.empty() || a.At(0).quoted) return false;
        for (char c : p)
            if (c < '0' || c > '9') return false;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), out);
        return ec == std::errc() && end == p.data() + p.size() && out > 0;
    };
    if (x == std::string::npos || !part(std::string_view(s).substr(0, x), l.width) ||
        !part(std::string_view(s).substr(x + 1), l.height))
        a.Needs("WIDTHxHEIGHT in whole pixels above 0, like 1920x1080", 0);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

void ParseClock(const Args& a, Line& l) {
    const std::string& s = a.At(0).text;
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
    d = {num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > kDays[d.month - 1] + (d.month == 2 && IsLeap(d.year) ? 1 : 0))
        Fail(Q(a.Keyword()) + ": there is no date " + s.substr(0, 10));
    if (d.hour > 23 || d.minute > 59 || d.second > 59) Fail(Q(a.Keyword()) + ": there is no time of day " + s.substr(11));
}

void ParsePoint(const Args& a, Line& l) {
    l.x = a.Number(0, "an x coordinate");
    l.y = a.Number(1, "a y coordinate");
}

void ParseVariable(const Args& a, Line& l) {
    l.integer = a.Integer<int64_t>(0, "a variable index", 0, std::numeric_limits<int32_t>::max());
    l.flag = a.Flag(1, "true", "false");
}

// Quoted is always a text; a bare whole number is a number; any other bare word
// is a text, except something that looks like a fraction, which is refused
// rather than quietly turned into a text.
Argument ParseArgument(const Args& a, size_t i) {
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

void ParseComparison(const Args& a, Line& l, size_t i, bool textAllowed) {
    l.compare = a.Choice(i, kCompares, "comparison");
    if (textAllowed && a.At(i + 1).quoted) {
        if (l.compare != Compare::Eq && l.compare != Compare::Ne)
            Fail(Q(a.Keyword()) + " compares a text only with == or !=, got " + Q(a.At(i).raw));
        l.expected = a.Text(i + 1);
        return;
    }
    l.expected = a.Number(i + 1, textAllowed ? "a number or a quoted text to compare with" : "a number to compare with");
}

// ---- the command table --------------------------------------------------------

constexpr int kAny = -1;

struct Command {
    std::string_view keyword;  // one word, or two for the set/expect/file groups
    std::string_view usage;    // the arguments, for count errors
    int minArgs, maxArgs;
    bool needsGame;            // refused before launch (or a starting load)
    Op op;
    void (*parse)(const Args&, Line&);
};

void None(const Args&, Line&) {}

const Command kCommands[] = {
    {"set fps", "FPS", 1, 1, false, Op::SetFps,
     [](const Args& a, Line& l) { l.real = a.Number(0, "a number of frames per second", 1, kMaxFps); }},
    {"set seed", "N", 1, 1, false, Op::SetSeed,
     [](const Args& a, Line& l) { l.seed = a.Integer<uint64_t>(0, "a whole number as the seed"); }},
    {"set platform", "NAME", 1, 1, false, Op::SetPlatform,
     [](const Args& a, Line& l) { l.platform = a.Choice(0, kPlatforms, "platform"); }},
    {"set os", "TEXT", 1, 1, false, Op::SetOs, [](const Args& a, Line& l) { l.text = a.Text(0); }},
    {"set language", "NAME", 1, 1, false, Op::SetLanguage,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a language"); }},
    {"set screen", "WIDTHxHEIGHT", 1, 1, false, Op::SetScreen, ParseSize},
    {"set safearea", "WIDTHxHEIGHT", 1, 1, false, Op::SetSafeArea, ParseSize},
    {"set orientation", "NAME", 1, 1, false, Op::SetOrientation,
     [](const Args& a, Line& l) { l.orientation = a.Choice(0, kOrientations, "orientation"); }},
    {"set clock", "YYYY-MM-DDTHH:MM:SS", 1, 1, false, Op::SetClock, ParseClock},
    {"set stats", "on|off", 1, 1, false, Op::SetStats,
     [](const Args& a, Line& l) { l.flag = a.Flag(0, "on", "off"); }},
    // A bare "off" fails the sign-in; a user really called off is written "off" in quotes.
    {"set signin", "USER|off", 1, 1, false, Op::SetSignin,
     [](const Args& a, Line& l) {
         l.flag = !a.Is(0, "off");
         if (l.flag) l.name = a.Name(0, "a user name or off");
     }},
    {"set cloud", "DIR", 1, 1, false, Op::SetCloud, [](const Args& a, Line& l) { l.name = a.Name(0, "a folder"); }},
    {"pref", "KEY int N | KEY float F | KEY text TEXT | KEY delete", 2, 3, false, Op::Pref,
     [](const Args& a, Line& l) {
         l.name = Utf8(a, a.Name(0, "a preference key"), 0, "a key");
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
     }},
    {"file save", "FROM", 1, 1, false, Op::FileSave,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a file to copy from"); }},

    {"launch", "", 0, 0, false, Op::Launch, None},
    {"load", "SCENE", 1, 1, false, Op::Load, [](const Args& a, Line& l) { l.name = a.Name(0, "a scene name"); }},
    {"run", "SECONDS", 1, 1, true, Op::Run,
     [](const Args& a, Line& l) { l.seconds = a.Number(0, "a number of seconds", true); }},
    {"frames", "N", 1, 1, true, Op::Frames,
     [](const Args& a, Line& l) { l.integer = a.Integer<int64_t>(0, "a whole number of frames", 0, kMaxFramesPerLine); }},
    {"until", "scene NAME SECONDS", 3, 3, true, Op::Until,
     [](const Args& a, Line& l) {
         if (!a.Is(0, "scene")) a.Needs("'scene' as its first word", 0);
         l.name = a.Name(1, "a scene name");
         l.seconds = a.Number(2, "a number of seconds as the limit", true);
     }},
    {"clock", "+SECONDS", 1, 1, true, Op::Clock,
     [](const Args& a, Line& l) { l.integer = a.Integer<int64_t>(0, "a whole number of seconds, like +300"); }},

    {"key", "NAME", 1, 1, true, Op::Key, ParseKey},
    {"keydown", "NAME", 1, 1, true, Op::KeyDown, ParseKey},
    {"keyup", "NAME", 1, 1, true, Op::KeyUp, ParseKey},
    {"button", "NAME", 1, 1, true, Op::Button,
     [](const Args& a, Line& l) { l.name = a.Name(0, "an input button name"); }},
    {"click", "X Y [left|right|middle]", 2, 3, true, Op::Click,
     [](const Args& a, Line& l) {
         ParsePoint(a, l);
         if (a.Count() > 2) l.button = a.Choice(2, kButtons, "pointer button");
     }},
    {"press", "X Y", 2, 2, true, Op::Press, ParsePoint},
    {"move", "X Y", 2, 2, true, Op::Move, ParsePoint},
    {"release", "", 0, 0, true, Op::Release, None},
    {"touches", "[X Y]...", 0, kAny, true, Op::Touches,
     [](const Args& a, Line& l) {
         if (a.Count() % 2 != 0)
             Fail("'touches' needs x y pairs, got " + std::to_string(a.Count()) + " numbers");
         for (size_t i = 0; i < a.Count(); i += 2)
             l.touches.push_back({a.Number(i, "an x coordinate"), a.Number(i + 1, "a y coordinate")});
     }},
    {"tap", "OBJECT", 1, 1, true, Op::Tap, [](const Args& a, Line& l) { l.object = a.Name(0, "an object name"); }},
    {"input", "mouse|touch|controller", 1, 1, true, Op::Input,
     [](const Args& a, Line& l) { l.input = a.Choice(0, kInputs, "input method"); }},

    {"hook", "NAME [ARG]", 1, 2, true, Op::Hook,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "a hook name");
         l.argument = ParseArgument(a, 1);
     }},
    {"send", "OBJECT NAME [ARG]", 2, 3, true, Op::Send,
     [](const Args& a, Line& l) {
         l.object = a.Name(0, "an object name");
         l.name = a.Name(1, "a handler name");
         l.argument = ParseArgument(a, 2);
     }},
    {"sequence", "NAME", 1, 1, true, Op::Sequence,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a sequence name"); }},
    {"global", "INDEX true|false", 2, 2, true, Op::Global, ParseVariable},
    {"local", "INDEX true|false", 2, 2, true, Op::Local, ParseVariable},
    {"state", "normal|cutscene|dialogoptions|paused", 1, 1, true, Op::State,
     [](const Args& a, Line& l) { l.state = a.Choice(0, kStates, "game state"); }},
    {"dialog", "Positive|Negative|Neutral", 1, 1, true, Op::Dialog,
     [](const Args& a, Line& l) { l.answer = a.Choice(0, kAnswers, "dialog answer"); }},
    {"mark", "", 0, 0, true, Op::Mark, None},

    {"expect scene", "NAME", 1, 1, true, Op::ExpectScene,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a scene name"); }},
    {"expect active", "OBJECT", 1, 1, true, Op::ExpectActive,
     [](const Args& a, Line& l) { l.object = a.Name(0, "an object name"); }},
    {"expect inactive", "OBJECT", 1, 1, true, Op::ExpectInactive,
     [](const Args& a, Line& l) { l.object = a.Name(0, "an object name"); }},
    {"expect pref", "KEY OP VALUE | KEY absent", 2, 3, false, Op::ExpectPref,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "a preference key");
         if (a.Is(1, "absent")) {
             if (a.Count() > 2) Fail("'expect pref' KEY absent takes nothing after absent, got " + Q(a.At(2).raw));
             return;
         }
         if (a.Count() < 3) a.Needs("absent, or a comparison and a value, after the key", 1);
         l.flag = true;
         ParseComparison(a, l, 1, true);
     }},
    {"expect global", "INDEX true|false", 2, 2, true, Op::ExpectGlobal, ParseVariable},
    {"expect local", "INDEX true|false", 2, 2, true, Op::ExpectLocal, ParseVariable},
    {"expect log", "TEXT", 1, 1, true, Op::ExpectLog, [](const Args& a, Line& l) { l.text = a.Text(0); }},
    {"expect nolog", "TEXT", 1, 1, true, Op::ExpectNoLog, [](const Args& a, Line& l) { l.text = a.Text(0); }},
    {"expect sound", "CLIP", 1, 1, true, Op::ExpectSound,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a clip name"); }},
    {"expect nosound", "CLIP", 1, 1, true, Op::ExpectNoSound,
     [](const Args& a, Line& l) { l.name = a.Name(0, "a clip name"); }},
    {"expect trace", "TEXT", 1, 1, true, Op::ExpectTrace, [](const Args& a, Line& l) { l.text = a.Text(0); }},
    {"expect notrace", "TEXT", 1, 1, true, Op::ExpectNoTrace, [](const Args& a, Line& l) { l.text = a.Text(0); }},
    {"expect text", "OBJECT TEXT", 2, 2, true, Op::ExpectText,
     [](const Args& a, Line& l) {
         l.object = a.Name(0, "an object name");
         l.text = a.Text(1);
     }},
    {"expect save", "exists|absent", 1, 1, false, Op::ExpectSave,
     [](const Args& a, Line& l) { l.flag = a.Flag(0, "exists", "absent"); }},
    {"expect achievement", "API unlocked|locked", 2, 2, true, Op::ExpectAchievement,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "an achievement API name");
         l.flag = a.Flag(1, "unlocked", "locked");
     }},
    {"expect stat", "NAME OP N", 3, 3, true, Op::ExpectStat,
     [](const Args& a, Line& l) {
         l.name = a.Name(0, "a stat name");
         ParseComparison(a, l, 1, false);
     }},
    {"expect gamestate", "normal|cutscene|dialogoptions|paused", 1, 1, true, Op::ExpectGamestate,
     [](const Args& a, Line& l) { l.state = a.Choice(0, kStates, "game state"); }},
    {"expect framework", "on|off", 1, 1, true, Op::ExpectFramework,
     [](const Args& a, Line& l) { l.flag = a.Flag(0, "on", "off"); }},
    // The player character: a name it plays by ("" for an empty one), or whether it walks a path.
    {"expect player", "walk|run|idle NAME | moving|standing", 1, 2, true, Op::ExpectPlayer,
     [](const Args& a, Line& l) {
         const bool named = a.Is(0, "walk") || a.Is(0, "run") || a.Is(0, "idle");
         if (!named && !a.Is(0, "moving") && !a.Is(0, "standing")) a.Needs("walk, run, idle, moving or standing", 0);
         l.name = a.At(0).text;
         if (named && a.Count() < 2) Fail("'expect player' " + l.name + " needs a name (\"\" for an empty one)");
         if (!named && a.Count() > 1) Fail("'expect player' " + l.name + " takes nothing after it, got " + Q(a.At(1).raw));
         if (named) l.text = a.Text(1);
     }},
    {"expect animation", "OBJECT STATE", 2, 2, true, Op::ExpectAnimation,
     [](const Args& a, Line& l) {
         l.object = a.Name(0, "an object name");
         l.name = a.Name(1, "a state name");
     }},
};

// "set" -> "fps, seed, ...": the second words a group takes; empty when it isn't a group.
std::string GroupWords(std::string_view first) {
    std::string out;
    for (const Command& c : kCommands) {
        size_t space = c.keyword.find(' ');
        if (space == std::string_view::npos || c.keyword.substr(0, space) != first) continue;
        if (!out.empty()) out += ", ";
        out += c.keyword.substr(space + 1);
    }
    return out;
}

const Command* Find(std::string_view keyword) {
    for (const Command& c : kCommands)
        if (c.keyword == keyword) return &c;
    return nullptr;
}

std::string CountError(const Command& c, size_t got) {
    std::string usage = std::string(c.keyword) + (c.usage.empty() ? "" : " ") + std::string(c.usage);
    std::string need;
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

std::string_view Name(Platform v) { return NameIn(kPlatforms, v); }
std::string_view Name(Orientation v) { return NameIn(kOrientations, v); }
std::string_view Name(InputMethod v) { return NameIn(kInputs, v); }
std::string_view Name(GameState v) { return NameIn(kStates, v); }
std::string_view Name(DialogAnswer v) { return NameIn(kAnswers, v); }
std::string_view Name(PointerButton v) { return NameIn(kButtons, v); }
std::string_view Name(Compare v) { return NameIn(kCompares, v); }

ScenarioError::ScenarioError(std::string file, int line, std::string why)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + why),
      file_(std::move(file)),
      line_(line),
      why_(std::move(why)) {}

Scenario ParseScenario(std::string_view text, std::string fileName) {
    Scenario scenario;
    scenario.file = std::move(fileName);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors on some systems add a BOM

    int startLine = 0;           // where the game was started, 0 while not yet
    bool startedByLoad = false;
    int number = 0;
    std::vector<Token> tokens;
    for (size_t pos = 0; pos < text.size();) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++number;
        try {
            tokens.clear();
            std::string_view source = Tokenize(raw, tokens);
            if (tokens.empty()) continue;

            const Token& first = tokens[0];
            std::string keyword = first.quoted ? std::string(first.raw) : first.text;
            size_t used = 1;
            std::string group = first.quoted ? "" : GroupWords(first.text);
            if (!group.empty()) {
                if (tokens.size() < 2) Fail(Q(keyword) + " needs one of: " + group);
                keyword += " " + std::string(tokens[1].raw);
                used = 2;
            }
            const Command* c = tokens[used - 1].quoted ? nullptr : Find(keyword);
            if (!c) {
                if (!group.empty())
                    Fail("unknown command " + Q(keyword) + " (" + Q(first.text) + " takes " + group + ")");
                Fail("unknown command " + Q(keyword));
            }

            Line line;
            line.number = number;
            line.op = c->op;
            line.keyword = keyword;
            line.source = std::string(source);
            std::span<const Token> rest(tokens.begin() + static_cast<std::ptrdiff_t>(used), tokens.end());
            if (static_cast<int>(rest.size()) < c->minArgs ||
                (c->maxArgs != kAny && static_cast<int>(rest.size()) > c->maxArgs))
                Fail(CountError(*c, rest.size()));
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
