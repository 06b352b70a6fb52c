#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How long a write must last. Synced: through a power cut (the temporary is
// synced before its rename, the folder after it), for a folder the player
// keeps. RunOnly: only as long as the run, for a data folder made for this
// run and removed at its end; the replace is just as atomic for any other
// process or a crash of this one, without waiting for the disk.
enum class Durability { Synced, RunOnly };

// Replaces the file at `path` so that a reader (or the next run after a crash)
// sees either the old bytes or the new ones, never a mix: a temporary file is
// written beside it, (synced,) renamed over it, (and the folder is synced). On
// failure returns false, says why in `error` and leaves no temporary behind.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr, Durability durability = Durability::Synced);

// How many syncs (of a file or a folder) the writes here have asked of the
// disk in this process, for a test to see that a write waited for it or not.
unsigned long FileSyncsSoFar();

// The same for a file written piece by piece (a download): the pieces go to
// the temporary beside `path`, which is put in place only by Commit. Ended any
// other way (Discard, a failed step, going out of scope) it leaves nothing
// behind and `path` untouched. Each step says why it failed in `error`.
class StagedFile {
public:
    explicit StagedFile(std::filesystem::path path, Durability durability = Durability::Synced);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the temporary. False when the folder cannot be written.
    bool Begin(std::string* error = nullptr);
    // False (and the temporary gone) when the bytes cannot be written.
    bool Add(std::string_view bytes, std::string* error = nullptr);
    // Syncs the temporary, renames it over `path` and syncs the folder (the
    // syncs only when Synced). False when any of that failed; if only the
    // folder sync did, the new bytes are in place but may not survive a power cut.
    bool Commit(std::string* error = nullptr);
    void Discard();
    bool Open() const { return fd_ >= 0; }

private:
    bool Fail(const std::string& what, const std::filesystem::path& which, std::string* error);

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    Durability durability_;
    int fd_ = -1;
};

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
