/*
 * Keeps typed preferences in a map and saves them as one JSON file. Load replaces the map with
 * what Decode accepts, or moves an unusable file aside and starts empty. Getters and setters touch
 * only the map; Flush writes all of it out when dirty_ is set. New values come in through Set,
 * which refuses invalid UTF-8 so that the JSON writer can't fail on it. changes_ goes up with each
 * reload and each real change. A store without a file skips loading and writing but otherwise
 * works the same.
 */
#include "engine/prefs/PreferenceStore.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/io/AtomicFile.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Flush writes this tag and the version, and Decode demands both: after a change to either, Load
// treats existing files as unusable and moves them aside.
constexpr const char* FormatTag = "brambleon-preferences";
constexpr int FormatVersion = 1;

// Reads a lead byte, then adds six bits from each byte that follows: C2 A9 gives 2, then 2 * 64 +
// 0x29 = 0xA9.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) { ++i; continue; }
        size_t len = 0;
        uint32_t cp = 0;
        // C0 and C1 could only start overlong forms, so leaving them out here spares the check
        // below a two-byte case.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        // The text ends inside a sequence; without this test s[i + k] would run past the end.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and anything past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

uint32_t BitsOf(float v) {
    uint32_t bits;
    // Copying the bytes is the defined way to see a float's bits; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float FloatFromBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Shortest decimal reads back exactly for every number; a NaN keeps its bits
// too, so what comes back from disk is the very float that went in.
std::string FloatToDisk(float v) {
    if (std::isnan(v)) {
        char hex[16];
        // The bits go out in hex, so 0x7fc00000 becomes "nan:7fc00000"; eight digits at most fit
        // the buffer.
        auto [end, ec] = std::to_chars(hex, hex + sizeof hex, BitsOf(v), 16);
        (void)ec;
        return "nan:" + std::string(hex, end);
    }
    return PreferenceStore::FormatFloat(v);
}

std::optional<float> FloatFromDisk(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (text.rfind("nan:", 0) == 0) {
        uint32_t bits = 0;
        auto [end, ec] = std::from_chars(first + 4, last, bits, 16);
        // Refuses bad digits, more than 32 bits, trailing text and a bare "nan:".
        if (ec != std::errc() || end != last || first + 4 == last) return std::nullopt;
        float v = FloatFromBits(bits);
        // Bits of an ordinary number are refused here: "nan:3f800000" would be 1, which has its
        // own decimal form.
        if (!std::isnan(v)) return std::nullopt;
        return v;
    }
    float v = 0;
    // from_chars ignores the locale and stops at the first character it can't use, so end shows
    // trailing text: "1.5x" is refused.
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return v;
}

bool IsPlainKey(const std::string& key) {
    if (key.empty() || key == "all") return false;  // `pref all deleted` means the whole store
    for (char ch : key) {
        // Without the cast, bytes of non-ASCII letters could be negative where char is signed and
        // pass for control characters.
        const auto c = static_cast<unsigned char>(ch);
        // Spaces, control characters, quotes and backslashes call for quoting, so that a key can't
        // blur into the rest of a trace line.
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '\\') return false;
    }
    return true;
}

std::string KeyText(const std::string& key) {
    return IsPlainKey(key) ? key : PreferenceStore::QuoteText(key);
}

// The outcome of reading a file, taken whole or not at all: bad empties values whenever it sets a
// problem.
struct Decoded {
    std::map<std::string, std::variant<int, float, std::string>, std::less<>> values;
    std::string problem;  // empty when the file was usable
};

Decoded Decode(const std::string& bytes) {
    Decoded out;
    auto bad = [&](std::string why) {
        out.values.clear();
        out.problem = std::move(why);
        return out;
    };
    if (bytes.empty()) return bad("empty file");
    // The parser also rejects invalid UTF-8 inside strings.
    json doc = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return bad("not valid JSON");
    if (!doc.is_object()) return bad("not a preferences object");
    auto format = doc.find("format");
    // The type is tested before each get, because the JSON library throws on a mismatch and Load
    // doesn't catch.
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != FormatTag)
        return bad("not a preferences file");
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != FormatVersion)
        return bad("unknown version");
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return bad("no values");
    for (auto& [key, entry] : values->items()) {
        // Each value is an object with one member whose key names the type, as in {"int": 5}.
        if (!entry.is_object() || entry.size() != 1) return bad("malformed value for " + KeyText(key));
        const std::string& type = entry.begin().key();
        const json& v = entry.begin().value();
        if (type == "int") {
            if (!v.is_number_integer()) return bad("malformed int for " + KeyText(key));
            // The parser keeps non-negative integers as unsigned. Read as int64_t,
            // 18446744073709551615 would turn into -1 and pass the range test.
            bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                                  : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
            if (!inRange) return bad("int out of range for " + KeyText(key));
            out.values[key] = static_cast<int>(v.get<int64_t>());
        } else if (type == "float") {
            std::optional<float> f = v.is_string() ? FloatFromDisk(v.get<std::string>()) : std::nullopt;
            if (!f) return bad("malformed float for " + KeyText(key));
            out.values[key] = *f;
        } else if (type == "text") {
            if (!v.is_string()) return bad("malformed text for " + KeyText(key));
            out.values[key] = v.get<std::string>();
        } else {
            return bad("value of unknown type for " + KeyText(key));
        }
    }
    return out;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(fs::path file, TraceSink trace, WarningSink warn, Durability durability)
    : file_(std::move(file)), trace_(std::move(trace)), warn_(std::move(warn)), durability_(durability) {}

std::string PreferenceStore::FormatFloat(float v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)ec;  // 64 bytes always hold a float's shortest form
    return std::string(buffer, end);
}

std::string PreferenceStore::QuoteText(const std::string& text) { return engine::Trace::Quote(text); }

void PreferenceStore::Trace(const std::string& text) const {
    if (trace_) trace_(text);
}

void PreferenceStore::Warn(const std::string& text) const {
    if (warn_) warn_(text);
}

void PreferenceStore::Load() {
    if (file_.empty()) return;
    // Changes not yet flushed are dropped; the file takes over.
    values_.clear();
    ++changes_;
    dirty_ = false;
    writeFailing_ = false;
    fileProtected_ = false;
    RemoveLeftoverTemporaries(file_);

    std::string problem;
    if (std::optional<std::string> bytes = ReadWholeFile(file_)) {
        Decoded decoded = Decode(*bytes);
        problem = std::move(decoded.problem);
        if (problem.empty()) values_ = std::move(decoded.values);
    } else {
        std::error_code ec;
        // Only a file that is really absent counts as a first run. symlink_status doesn't follow
        // links, so a link to nowhere counts as present and goes on to be moved aside.
        if (fs::symlink_status(file_, ec).type() == fs::file_type::not_found) return;  // first run
        problem = "cannot be read";
    }
    if (problem.empty()) return;

    // Leaving the file in place would let the next Flush write over it.
    fs::path moved = MoveAside(file_, "broken");
    if (moved.empty()) {
        // Writing over it would lose the player's data; better to not save this run.
        fileProtected_ = true;
        Warn("preferences file " + file_.string() + " is unusable (" + problem +
             ") and could not be moved aside; starting from defaults and not saving preferences");
        return;
    }
    Warn("preferences file " + file_.string() + " is unusable (" + problem + "); moved it to " +
         moved.string() + " and started from defaults");
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // A value of another type counts as missing and is not converted: GetInt on a stored float 2
    // gives def. The other getters do the same.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void PreferenceStore::SetInt(const std::string& key, int v) {
    Set(key, v);
}

void PreferenceStore::SetFloat(const std::string& key, float v) {
    Set(key, v);
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
    Set(key, v);
}

// Takes a value of any of the three types, stores it if it differs from the old one, and traces
// the call either way. A refused key or text leaves the map as it was.
void PreferenceStore::Set(const std::string& key, Value value) {
    if (!IsValidUtf8(key)) {
        Warn("preference key is not valid UTF-8; not stored");
        return;
    }
    const std::string* text = std::get_if<std::string>(&value);
    if (text && !IsValidUtf8(*text)) {
        Warn("preference " + KeyText(key) + " text is not valid UTF-8; not stored");
        return;
    }

    // Made before the value is moved into the map, since text points into it.
    std::string shown;
    if (const int* i = std::get_if<int>(&value)) shown = std::to_string(*i);
    else if (const float* f = std::get_if<float>(&value)) shown = FormatFloat(*f);
    else shown = QuoteText(*text);

    auto it = values_.find(key);
    bool same = false;
    // The type is part of the value: float 1 over int 1 is a change.
    if (it != values_.end() && it->second.index() == value.index()) {
        // Bits, not ==: -0 and 0 differ on disk, and a NaN equals itself here.
        const float* f = std::get_if<float>(&value);
        same = f ? BitsOf(*f) == BitsOf(std::get<float>(it->second)) : it->second == value;
    }
    // Setting an equal value leaves dirty_ alone, so it causes no write.
    if (!same) {
        values_[key] = std::move(value);
        dirty_ = true;
        ++changes_;
    }
    Trace("pref " + KeyText(key) + " = " + shown);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(const std::string& key) {
    auto it = values_.find(key);
    // Deleting an absent key is neither traced nor counted as a change.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
    ++changes_;
    Trace("pref " + KeyText(key) + " deleted");
}

void PreferenceStore::DeleteAll() {
    // Like deleting an absent key: nothing there, nothing changed.
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
    ++changes_;
    Trace("pref all deleted");
}

PreferenceStore::Kind PreferenceStore::KindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return Kind::Absent;
    // The cases follow the order of the variant's types: int, float, string. Reordering those
    // means changing this switch.
    switch (it->second.index()) {
        case 0: return Kind::Int;
        case 1: return Kind::Float;
        default: return Kind::Text;
    }
}

// True means nothing is left to write. On false dirty_ stays set, so a later call tries again.
bool PreferenceStore::Flush() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    // Load has already warned about this, so the refusal is silent.
    if (fileProtected_) return false;

    json values = json::object();
    for (const auto& [key, value] : values_) {
        // The double braces make a one-member object such as {"int": 5}, the shape Decode expects.
        // Floats are saved as text because JSON numbers can't hold NaN or infinity.
        if (const int* i = std::get_if<int>(&value)) values[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value)) values[key] = {{"float", FloatToDisk(*f)}};
        else values[key] = {{"text", std::get<std::string>(value)}};
    }
    json doc = {{"format", FormatTag}, {"version", FormatVersion}, {"values", std::move(values)}};

    std::string error;
    bool ok = false;
    try {
        ok = WriteFileAtomically(file_, doc.dump(2) + "\n", &error, durability_);
    } catch (const std::exception& e) {
        // Only invalid UTF-8 could make the writer throw, and Set refuses it.
        error = e.what();
    }
    if (!ok) {
        // Warns once for a row of failures; a successful write clears the flag, so the next
        // failure is reported again.
        if (!writeFailing_) Warn("could not save preferences to " + file_.string() + ": " + error);
        writeFailing_ = true;
        return false;
    }
    writeFailing_ = false;
    dirty_ = false;
    return true;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    // Copies of the keys in map order, so a caller may delete entries while going through them.
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

}  // namespace engine
