#pragma once
#include <charconv>
#include <optional>
#include <string>

namespace game {

// A yes-or-no handler argument, as a sequence or a scenario writes a flag:
// "true" / "false", or a whole number (anything but 0 is yes, as the stored
// flags read). Anything else is no flag at all.
inline std::optional<bool> FlagArgument(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    int n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return n != 0;
}

}  // namespace game
