#pragma once
#include <filesystem>
#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/io/AtomicFile.h"

namespace engine {

// Integer, float and text values by key, kept in one file in the data folder.
// "Absent" is a state of its own, and a key read under another type than it
// holds gives the caller's default. The owner calls Flush() at the end of each
// frame and at exit; the file is replaced atomically, so a crash loses at most
// the frame in progress.
class PreferenceStore {
public:
    // The store's file in a run's data folder.
    static constexpr const char* FileName = "preferences.json";

    // Gets every change as its trace text: `pref KEY = VALUE`, `pref KEY deleted`,
    // `pref all deleted`. A key that is not one plain word (empty, with spaces,
    // quotes, backslashes or control characters, or the word `all`) is shown
    // quoted like a text value, so each line stays one line and reads back.
    using TraceSink = std::function<void(const std::string&)>;
    // Gets log lines meant for the warning level.
    using WarningSink = std::function<void(const std::string&)>;

    enum class Kind { Absent, Int, Float, Text };

    // In memory only, never touches a file: for tests and tools. An empty
    // `file` below means the same, with sinks attached.
    PreferenceStore();
    // `durability`: how long each write of the file must last (see AtomicFile.h).
    explicit PreferenceStore(std::filesystem::path file, TraceSink trace = {}, WarningSink warn = {},
                             Durability durability = Durability::Synced);

    // Replaces what is in memory with the file's contents; no file means empty.
    // A file that cannot be read or understood is moved aside (kept for a bug
    // report), a warning names where it went, and the store starts empty.
    void Load();

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, const std::string& def = "") const;

    // Setting replaces the key's type. Keys and texts must be valid UTF-8; any
    // other is refused with a warning, since the file could not hold it.
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);

    bool HasKey(std::string_view key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    Kind KindOf(std::string_view key) const;

    // Something changed since the last flush.
    bool Dirty() const { return dirty_; }
    // Counts changes of the values (a set that changed one, a delete, a load):
    // code that reads a preference every frame keeps what it read until this
    // moves.
    uint64_t Changes() const { return changes_; }
    // Writes the whole store when dirty and a file is set. On failure returns
    // false and stays dirty, so the next frame retries; the warning is given
    // once per run of failures, not every frame.
    bool Flush();

    std::vector<std::string> Keys() const;  // sorted by bytes

    // Trace forms of a value, shared with anything that prints preferences.
    static std::string FormatFloat(float v);
    static std::string QuoteText(const std::string& text);

private:
    using Value = std::variant<int, float, std::string>;

    void Set(const std::string& key, Value value);
    void Trace(const std::string& text) const;
    void Warn(const std::string& text) const;

    std::filesystem::path file_;
    TraceSink trace_;
    WarningSink warn_;
    Durability durability_ = Durability::Synced;
    std::map<std::string, Value, std::less<>> values_;  // found by views: reading makes no text
    bool dirty_ = false;
    uint64_t changes_ = 0;
    bool writeFailing_ = false;
    // Set when an unreadable file could not be moved aside: we must not write
    // over it, so this run keeps its preferences in memory only.
    bool fileProtected_ = false;
};

}  // namespace engine
