#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// Our own reader of JSON texts held whole in memory. It gives exactly the
// value nlohmann::json::parse gives for the same text (the same kinds of
// numbers, strings, and the last of a repeated key), at a fraction of the
// cost: content and data files are read at every start.

// What TryReadJson made of a text.
enum class JsonRead {
    Read,     // `out` holds the value
    Refused,  // nlohmann's parser refuses the text too
    TooDeep,  // nested deeper than this reader goes (JsonReaderMaxDepth); nlohmann may take it
};

// Arrays and objects within one another deeper than this are left to nlohmann.
inline constexpr int JsonReaderMaxDepth = 512;

JsonRead TryReadJson(std::string_view text, nlohmann::json& out);

// The value of nlohmann::json::parse(text); for a text it refuses, that
// parse's own exception, so the message is the one users have always seen.
nlohmann::json ReadJson(std::string_view text);

// As nlohmann::json::parse(text, nullptr, false): a discarded value for a
// text it refuses.
nlohmann::json ReadJsonOrDiscarded(std::string_view text);

// Frees a value, leaving null: its containers are emptied from the deepest up,
// where nlohmann's own destruction first moves every element of a tree onto a
// stack of its own (about 40 % more work for a content file's value).
void ReleaseJson(nlohmann::json& j);

// Equal and of the same kinds all through: unsigned and signed integers of one
// value differ here (nlohmann's == takes them for equal), doubles compare bit
// for bit (0.0 and -0.0 differ). Nesting of any depth.
bool SameJson(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace engine
