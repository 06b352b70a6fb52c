#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adventure/PlayerControl.h"

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace adventure {

// What a hotspot had switched when its scene was left.
struct HotspotState {
    bool on = true;
    bool useDisabled = false;
    bool lookDisabled = false;
    std::vector<bool> itemDisabled;  // by position in its item interactions
    bool operator==(const HotspotState&) const = default;
};

// The data a scene kept when it was left: its local variables by id, and its
// hotspots and trigger areas by object path.
struct StoredScene {
    std::map<int, bool> locals;
    std::map<std::string, HotspotState> hotspots;
    std::map<std::string, bool> triggerAreas;
    bool operator==(const StoredScene&) const = default;
};

// The stored data of the visited scenes: world.Shared<SceneStore>().
class SceneStore {
public:
    const StoredScene* Find(const std::string& scene) const;
    void Put(const std::string& scene, StoredScene data) { scenes_[scene] = std::move(data); }
    void Clear() { scenes_.clear(); }
    const std::map<std::string, StoredScene>& All() const { return scenes_; }
    void Replace(std::map<std::string, StoredScene> all) { scenes_ = std::move(all); }

    // What the scene holds now (locals, every hotspot and trigger area, on
    // active objects or not).
    static StoredScene Capture(engine::Scene& scene);

private:
    std::map<std::string, StoredScene> scenes_;
};

// Everything slot 1 keeps.
struct SaveData {
    std::string label;
    std::string scene;
    std::map<int, bool> globals;
    bool startupDone = true;
    std::optional<PlayerSnapshot> player;  // none when the scene had no player
    std::vector<int> items;
    int selectedItem = -1;
    std::map<std::string, StoredScene> scenes;  // the saved scene's own data included
};

// The file: a 20-byte header, then the body (JSON text).
//   0  8 bytes  "BRMBSAVE"
//   8  u32 LE   format version (1)
//  12  u32 LE   body length in bytes
//  16  u32 LE   CRC-32 of the body (the zlib/PNG polynomial)
namespace saveformat {
inline constexpr char Magic[8] = {'B', 'R', 'M', 'B', 'S', 'A', 'V', 'E'};
inline constexpr uint32_t Version = 1;
inline constexpr size_t HeaderSize = 20;
inline constexpr size_t MaxBody = 16u << 20;  // far above any real save; refuses absurd lengths

uint32_t Crc32(std::string_view bytes);
// The header (magic, version, length, checksum) followed by `body`.
std::string Frame(std::string_view body);
std::string Encode(const SaveData& data);
// The data, or why the bytes are not a save this game can use. `world`
// supplies what is checked against the content (scenes, items).
std::optional<SaveData> Decode(std::string_view bytes, engine::World& world, std::string* why);
}  // namespace saveformat

// Slot 1: the file Brambleon_1_0.save in the data folder. Written atomically;
// a file that fails its checks is moved aside (kept for a bug report), an
// error is logged and traced as "save slot 1 rejected: WHY", and the game
// goes on as without a save.
class SaveSlot {
public:
    static constexpr int Slot = 1;
    static constexpr const char* FileName = "Brambleon_1_0.save";

    explicit SaveSlot(engine::World& world) : world_(world) {}

    std::filesystem::path Path() const;
    bool Exists() const;

    // Writes the current game; traces "save slot 1 written" and raises the
    // framework's finished-saving notification. False (logged, traced as
    // "save slot 1 not written: WHY") when it could not be written.
    bool Save(const std::string& label);
    // Reads the file and, when it is sound, puts the game in its state and
    // changes to its scene (the player and the scene's data come back once
    // the scene is made). False when there is no usable save.
    bool Load();

    const std::string& Label() const { return label_; }
    SaveData Collect() const;  // the current game as a save would keep it
    void Apply(const SaveData& data);

private:
    void Reject(const std::string& why);
    engine::World& world_;
    std::string label_;
    bool leftoversCleaned_ = false;
};

}  // namespace adventure
