#pragma once
#include <cctype>
#include <string>

namespace game {

// Item labels and picture names are plain ASCII in the content.
inline std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace game
