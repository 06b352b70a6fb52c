#pragma once
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/Scenario.h"

// The pieces scenario lines are read with: words, fixed word lists, numbers,
// and the messages that name the command. The reader and the command table
// share them.
namespace app::words {

// Thrown inside one line; the reader adds the file and line number.
struct BadLine {
    std::string why;
};

[[noreturn]] inline void Fail(std::string why) { throw BadLine{std::move(why)}; }

inline std::string Q(std::string_view s) { return "'" + std::string(s) + "'"; }

// ---- fixed word lists -------------------------------------------------------

template <class E>
struct Word {
    std::string_view word;
    E value;
};

inline constexpr Word<Platform> kPlatforms[] = {
    {"desktop", Platform::Desktop}, {"android", Platform::Android}, {"ios", Platform::Ios}, {"iphone", Platform::Iphone}};
inline constexpr Word<Orientation> kOrientations[] = {{"landscapeleft", Orientation::LandscapeLeft},
                                                      {"landscaperight", Orientation::LandscapeRight},
                                                      {"portrait", Orientation::Portrait}};
inline constexpr Word<InputMethod> kInputs[] = {
    {"mouse", InputMethod::Mouse}, {"touch", InputMethod::Touch}, {"controller", InputMethod::Controller}};
inline constexpr Word<GameState> kStates[] = {{"normal", GameState::Normal},
                                              {"cutscene", GameState::Cutscene},
                                              {"dialogoptions", GameState::DialogOptions},
                                              {"paused", GameState::Paused}};
inline constexpr Word<DialogAnswer> kAnswers[] = {
    {"Positive", DialogAnswer::Positive}, {"Negative", DialogAnswer::Negative}, {"Neutral", DialogAnswer::Neutral}};
inline constexpr Word<PointerButton> kButtons[] = {
    {"left", PointerButton::Left}, {"right", PointerButton::Right}, {"middle", PointerButton::Middle}};
inline constexpr Word<Compare> kCompares[] = {{"==", Compare::Eq}, {"!=", Compare::Ne}, {"<", Compare::Lt},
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

// Splits one line into words and returns the line without its comment, trimmed.
std::string_view Tokenize(std::string_view line, std::vector<Token>& out);

// Plain decimal: an optional sign, digits, and (when allowed) a fraction.
// No exponents, no hex, no inf/nan.
bool IsDecimal(std::string_view s, bool fraction);

// The shortest form that reads back as the same number.
std::string Shown(double v);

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
    double Number(size_t i, std::string_view what, double min, double max) const;

private:
    [[noreturn]] void Below(std::string_view what, size_t i, const std::string& min) const {
        Fail(Q(keyword_) + " needs " + std::string(what) + ", at least " + min + ", got " + Q(tokens_[i].raw));
    }
    [[noreturn]] void Above(std::string_view what, size_t i, const std::string& max) const {
        Fail(Q(keyword_) + " needs " + std::string(what) + ", at most " + max + ", got " + Q(tokens_[i].raw));
    }

    std::string_view keyword_;
    std::span<const Token> tokens_;
};

// The preference file holds only UTF-8; anything else could never be stored.
bool IsValidUtf8(std::string_view s);

inline std::string Utf8(const Args& a, std::string text, size_t i, std::string_view what) {
    if (!IsValidUtf8(text)) Fail(Q(a.Keyword()) + " needs " + std::string(what) + " in UTF-8, got " + Q(a.At(i).raw));
    return text;
}

}  // namespace app::words
