#include "engine/core/JsonReader.h"

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

// What a byte is inside a string: most are copied as they are.
enum : unsigned char { Plain, Quote, Backslash, Control, High };

constexpr auto kStringBytes = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c < 0x20 ? Control : c == '"' ? Quote : c == '\\' ? Backslash : c >= 0x80 ? High : Plain;
    return t;
}();

// Eight bytes of the text as one word, the first in the lowest byte.
std::uint64_t Load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

constexpr std::uint64_t Repeated(unsigned char c) { return 0x0101010101010101ull * c; }

// The high bit set in every byte of `w` that is zero; bytes above the first
// such one may be marked wrongly, which FirstByte never looks at.
constexpr std::uint64_t ZeroBytes(std::uint64_t w) { return (w - Repeated(1)) & ~w & Repeated(0x80); }

// Marks the bytes a string cannot copy as they are: a quote, a backslash, a
// control character or a byte of a longer UTF-8 sequence (the lowest mark is exact).
constexpr std::uint64_t NotPlain(std::uint64_t w) {
    const std::uint64_t high = w & Repeated(0x80);
    const std::uint64_t control = (w - Repeated(0x20)) & ~w & Repeated(0x80);
    return high | control | ZeroBytes(w ^ Repeated('"')) | ZeroBytes(w ^ Repeated('\\'));
}

// The position of the first marked (non-zero) byte of a non-zero word.
size_t FirstByte(std::uint64_t marks) { return static_cast<size_t>(std::countr_zero(marks)) / 8; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        const char b[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 2);
    } else if (cp < 0x10000) {
        const char b[3] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 3);
    } else {
        const char b[4] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                           static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 4);
    }
}

class Reader {
public:
    Reader(const char* begin, const char* end) : p_(begin), end_(end) {}

    JsonRead Whole(Json& out) {
        // A byte order mark may open the text, and only a whole one.
        if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) {
            if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF)
                return JsonRead::Refused;
            p_ += 3;
        }
        SkipSpace();
        if (!Value(out, 0)) return tooDeep_ ? JsonRead::TooDeep : JsonRead::Refused;
        SkipSpace();
        // nlohmann's lexer takes a zero byte between tokens for the end of
        // the text, so whatever follows one is never looked at.
        if (p_ != end_ && *p_ != '\0') return JsonRead::Refused;
        return JsonRead::Read;
    }

private:
    void SkipSpace() {
        // Most tokens follow one another with no space at all.
        if (p_ < end_ && static_cast<unsigned char>(*p_) > ' ') return;
        for (;;) {
            // Content is indented with runs of spaces: eight bytes at a time.
            if (end_ - p_ >= 8) {
                const std::uint64_t others = Load8(p_) ^ Repeated(' ');
                if (others == 0) {
                    p_ += 8;
                    continue;
                }
                p_ += FirstByte(others);
            }
            if (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
                ++p_;
                continue;
            }
            return;
        }
    }

    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"':
                ++p_;
                out = Json(Json::value_t::string);
                return String(*out.get_ptr<Json::string_t*>());
            case 't':
                if (!Word("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null")) return false;
                out = nullptr;
                return true;
            default:
                return Number(out);
        }
    }

    template <size_t N>
    bool Word(const char (&word)[N]) {
        constexpr size_t n = N - 1;
        if (static_cast<size_t>(end_ - p_) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (p_[i] != word[i]) return false;
        p_ += n;
        return true;
    }

    bool Object(Json& out, int depth) {
        if (depth > JsonReaderMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        ++p_;
        out = Json(Json::value_t::object);
        auto& members = *out.get_ptr<Json::object_t*>();
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            ++p_;
            key.clear();
            if (!String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            SkipSpace();
            auto [it, fresh] = members.try_emplace(std::move(key));
            // A repeated key: the last one written is the one kept.
            if (!fresh) it->second = nullptr;
            if (!Value(it->second, depth)) return false;
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                SkipSpace();
            } else if (*p_ == '}') {
                ++p_;
                return true;
            } else {
                return false;
            }
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > JsonReaderMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        ++p_;
        SkipSpace();
        // The elements wait on one stack shared by every array being read, so
        // each array is made once at its final size.
        const size_t first = items_.size();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                if (p_ < end_ && (*p_ == '[' || *p_ == '{')) {
                    // Read apart: its own elements may move the stack.
                    Json item;
                    if (!Value(item, depth)) return false;
                    items_.push_back(std::move(item));
                } else {
                    items_.emplace_back();
                    if (!Value(items_.back(), depth)) return false;
                }
                SkipSpace();
                if (p_ == end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    SkipSpace();
                } else if (*p_ == ']') {
                    ++p_;
                    break;
                } else {
                    return false;
                }
            }
        }
        out = Json(Json::value_t::array);
        auto& elements = *out.get_ptr<Json::array_t*>();
        const auto from = items_.begin() + static_cast<std::ptrdiff_t>(first);
        elements.assign(std::make_move_iterator(from), std::make_move_iterator(items_.end()));
        items_.erase(from, items_.end());
        return true;
    }

    // After the opening quote; appends the text to `out` and steps past the
    // closing quote. Bytes are checked as UTF-8 exactly as nlohmann checks them.
    bool String(std::string& out) {
        const char* run = p_;
        const char* q = p_;
        for (;;) {
            // Eight plain bytes at a time, up to the first that is not.
            while (end_ - q >= 8) {
                const std::uint64_t stops = NotPlain(Load8(q));
                if (stops) {
                    q += FirstByte(stops);
                    break;
                }
                q += 8;
            }
            if (q == end_) return false;
            switch (kStringBytes[static_cast<unsigned char>(*q)]) {
                case Plain:
                    ++q;
                    continue;
                case Quote:
                    out.append(run, q);
                    p_ = q + 1;
                    return true;
                case Backslash:
                    out.append(run, q);
                    q = Escape(q + 1, out);
                    if (!q) return false;
                    run = q;
                    continue;
                case Control:
                    return false;
                default: {
                    const size_t n = Utf8Sequence(reinterpret_cast<const unsigned char*>(q));
                    if (n == 0) return false;
                    q += n;
                }
            }
        }
    }

    // The length of the well-formed UTF-8 sequence at `q` (its lead byte is
    // not ASCII), or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
    size_t Utf8Sequence(const unsigned char* q) const {
        const auto* end = reinterpret_cast<const unsigned char*>(end_);
        const auto in = [&](size_t i, unsigned lo, unsigned hi) { return q + i < end && q[i] >= lo && q[i] <= hi; };
        const unsigned c = q[0];
        if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned hi = c == 0xED ? 0x9F : 0xBF;
            return in(1, lo, hi) && in(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
            return in(1, lo, hi) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    // Four hex digits at `q`, or -1.
    int Hex4(const char* q) const {
        if (end_ - q < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(q[i]);
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // After a backslash: appends what the escape stands for; where the string
    // goes on, or null.
    const char* Escape(const char* q, std::string& out) const {
        if (q == end_) return nullptr;
        switch (*q) {
            case '"':
            case '\\':
            case '/':
                out += *q;
                return q + 1;
            case 'b':
                out += '\b';
                return q + 1;
            case 'f':
                out += '\f';
                return q + 1;
            case 'n':
                out += '\n';
                return q + 1;
            case 'r':
                out += '\r';
                return q + 1;
            case 't':
                out += '\t';
                return q + 1;
            case 'u':
                break;
            default:
                return nullptr;
        }
        int cp = Hex4(q + 1);
        if (cp < 0) return nullptr;
        q += 5;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate only with its low one.
            if (end_ - q < 2 || q[0] != '\\' || q[1] != 'u') return nullptr;
            const int low = Hex4(q + 2);
            if (low < 0xDC00 || low > 0xDFFF) return nullptr;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            q += 6;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return nullptr;
        }
        AppendUtf8(out, static_cast<unsigned>(cp));
        return q;
    }

    bool Number(Json& out) {
        const char* start = p_;
        const char* q = p_;
        const bool negative = *q == '-';
        if (negative) ++q;
        if (q == end_ || !IsDigit(*q)) return false;
        std::uint64_t magnitude = 0;
        bool fits = true;
        if (*q == '0') {
            ++q;  // a leading zero stands alone: what follows is not this number
        } else {
            for (; q < end_ && IsDigit(*q); ++q) {
                const auto d = static_cast<unsigned>(*q - '0');
                if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) fits = false;
                magnitude = magnitude * 10 + d;
            }
        }
        bool integral = true;
        if (q < end_ && *q == '.') {
            ++q;
            if (q == end_ || !IsDigit(*q)) return false;
            while (q < end_ && IsDigit(*q)) ++q;
            integral = false;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || !IsDigit(*q)) return false;
            while (q < end_ && IsDigit(*q)) ++q;
            integral = false;
        }
        p_ = q;
        // Whole numbers are unsigned, or signed when negative, while they fit.
        if (integral && fits) {
            constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
            if (!negative) {
                out = static_cast<Json::number_unsigned_t>(magnitude);
                return true;
            }
            if (magnitude <= kMinMagnitude) {
                out = magnitude == kMinMagnitude ? std::numeric_limits<Json::number_integer_t>::min()
                                                 : -static_cast<Json::number_integer_t>(magnitude);
                return true;
            }
        }
        double value = 0;
        const auto [end, ec] = std::from_chars(start, q, value);
        if (ec != std::errc() || end != q) {
            // Beyond a double either way: what strtod makes of it is what
            // nlohmann keeps (a value too small is zero or a denormal).
            std::string token(start, q);
            const char point = *std::localeconv()->decimal_point;
            for (char& c : token)
                if (c == '.') c = point;
            value = std::strtod(token.c_str(), nullptr);
        }
        // nlohmann refuses a number that does not fit in a double.
        if (!std::isfinite(value)) return false;
        out = value;
        return true;
    }

    const char* p_;
    const char* end_;
    bool tooDeep_ = false;
    std::vector<Json> items_;
};

}  // namespace

JsonRead TryReadJson(std::string_view text, nlohmann::json& out) {
    Reader reader(text.data(), text.data() + text.size());
    const JsonRead result = reader.Whole(out);
    if (result != JsonRead::Read) out = nullptr;
    return result;
}

nlohmann::json ReadJson(std::string_view text) {
    nlohmann::json out;
    if (TryReadJson(text, out) == JsonRead::Read) return out;
    return nlohmann::json::parse(text);
}

nlohmann::json ReadJsonOrDiscarded(std::string_view text) {
    nlohmann::json out;
    if (TryReadJson(text, out) == JsonRead::Read) return out;
    return nlohmann::json::parse(text, nullptr, false);
}

namespace {

// Below this the rest of a tree goes to nlohmann's destruction, which needs no stack.
constexpr int kReleaseDepth = 256;

void EmptyContainers(Json& j, int depth) {
    if (j.is_object()) {
        auto& members = *j.get_ptr<Json::object_t*>();
        if (depth < kReleaseDepth)
            for (auto& member : members)
                if (member.second.is_structured()) EmptyContainers(member.second, depth + 1);
        members.clear();
    } else if (j.is_array()) {
        auto& elements = *j.get_ptr<Json::array_t*>();
        if (depth < kReleaseDepth)
            for (auto& e : elements)
                if (e.is_structured()) EmptyContainers(e, depth + 1);
        elements.clear();
    }
}

}  // namespace

void ReleaseJson(nlohmann::json& j) {
    EmptyContainers(j, 0);
    j = nullptr;
}

bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
    using T = nlohmann::json::value_t;
    std::vector<std::pair<const nlohmann::json*, const nlohmann::json*>> todo{{&a, &b}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x->type() != y->type()) return false;
        switch (x->type()) {
            case T::object: {
                const auto& xs = *x->get_ptr<const Json::object_t*>();
                const auto& ys = *y->get_ptr<const Json::object_t*>();
                if (xs.size() != ys.size()) return false;
                for (auto i = xs.begin(), j = ys.begin(); i != xs.end(); ++i, ++j) {
                    if (i->first != j->first) return false;
                    todo.emplace_back(&i->second, &j->second);
                }
                break;
            }
            case T::array: {
                const auto& xs = *x->get_ptr<const Json::array_t*>();
                const auto& ys = *y->get_ptr<const Json::array_t*>();
                if (xs.size() != ys.size()) return false;
                for (size_t i = 0; i < xs.size(); ++i) todo.emplace_back(&xs[i], &ys[i]);
                break;
            }
            case T::number_float:
                if (std::bit_cast<std::uint64_t>(x->get<double>()) != std::bit_cast<std::uint64_t>(y->get<double>()))
                    return false;
                break;
            case T::discarded:
                break;
            default:
                if (*x != *y) return false;
        }
    }
    return true;
}

}  // namespace engine
