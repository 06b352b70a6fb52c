#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

// Checks on a save fetched from the cloud, made on the download's worker
// thread before the file may appear at the save path. They read only the
// bytes (never the world), so the scene and item checks against the content
// are left to the slot's own reader when the game loads it.
namespace cloudsave {

// Whether `bytes` are a save of our format: the header (magic, version, body
// length, CRC-32 of the body) and a body that reads as a save record. Says
// why not in `why`.
bool IsSaveOfOurFormat(std::string_view bytes, std::string* why);

// Moves `from` to `to` in one step, but only when nothing is at `to` yet: a
// save the player made meanwhile is never replaced by a late download.
bool PlaceWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string* why);

}  // namespace cloudsave
}  // namespace game
