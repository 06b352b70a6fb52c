/*
 * Turns one scenario line into words, and checks the numbers and UTF-8 text found in them.
 * Tokenize fills a list of tokens, which Args then reads by index; its Number admits only what
 * IsDecimal accepts before converting it. A bad line leaves through Fail as a thrown BadLine, with
 * a message that quotes the word or gives the column.
 */
#include "app/scenario/Words.h"

namespace app::words {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

// Appends to out without clearing it. Each raw and the returned text are views into line, so the
// storage behind line must outlive them. For example, `say "a b" # hi` gives the words say and a
// b, and returns `say "a b"`.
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
            // A comment may touch the closing quote, so `"a"#x` passes while `"a"b` fails.
            if (i < n && !IsSpace(line[i]) && line[i] != '#')
                Fail("a space must follow the closing quote of " + Q(line.substr(start, i - start)));
        } else {
            // A # ends a word even without a space before it: `ab#c` gives ab, and the next round
            // of the outer loop finds the comment.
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

// Digits on both sides of the point are counted together, so "5." and ".5" pass, while "-", "."
// and an empty text fail for having none.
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

std::string Shown(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;  // 32 bytes hold any double's shortest form
    return std::string(buf, end);
}

double Args::Number(size_t i, std::string_view what, double min, double max) const {
    const Token& t = tokens_[i];
    if (t.quoted || !IsDecimal(t.text, true)) Needs(what, i);
    std::string_view digits = t.text;
    // from_chars takes a minus but no plus. IsDecimal has already ensured that the text isn't
    // empty and has one sign at most.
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

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // C0 and C1 could only start overlong two-byte forms, so they get length 0 here, and the
        // overlong test below needs no two-byte case.
        const size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (len == 0 || s.size() - i < len) return false;
        // Keeps only the lead byte's payload bits. For E2 82 AC the mask is 0x0F, leaving 2; the
        // next bytes make it 0x82, then 0x20AC.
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

}  // namespace app::words
