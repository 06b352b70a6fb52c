#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces the file at `path` so that a reader (or the next run after a crash)
// sees either the old bytes or the new ones, never a mix: a temporary file is
// written beside it, synced, renamed over it, and the folder is synced. On
// failure returns false, says why in `error` and leaves no temporary behind.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// The whole file, or nothing when it is absent, not a regular file or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Renames a file we could not use to an unused name beside it
// (`prefs.json` -> `prefs.json.broken-1`, then `-2`, ...), so the player's
// data is kept for a bug report. Never overwrites an earlier one and never
// deletes. Returns the new path, or an empty path when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view reason);

// A writer killed mid-write leaves its temporary beside `path`. This removes
// those whose writing process is gone; a temporary of a live process (a write
// in flight) is left alone. Returns how many were removed.
int RemoveLeftoverTemporaries(const std::filesystem::path& path);

}  // namespace engine
