#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {
class World;
}

namespace adventure {

// The framework's own settings, the one entry of the asset kind "adventure":
// {"name": "settings", "hookObject": "AntGameHelper", "startupSequence": "GameStart",
//  "startItems": [1, 2]}
struct AdventureSettings {
    std::string hookObject;       // the object that scripted-sequence hooks are called on
    std::string startupSequence;  // run once per game, at the first scene start
    std::vector<int> startItems;  // the inventory of a new game
    bool read = false;
};
void ReadSettingsAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);

// References between content pieces that can only be checked once everything
// they name has been read: a sequence naming an item, an item naming a
// sequence, a sequence naming a scene. Each reader leaves its checks here.
class ContentChecks {
public:
    // Needs every manifest (they are all read before the first scene).
    void AfterAssets(std::function<void()> check) { assets_.push_back(std::move(check)); }
    // Needs every scene too.
    void AfterScenes(std::function<void()> check) { scenes_.push_back(std::move(check)); }

    // Each runs its checks once; a failing one throws engine::ContentError.
    void RunAssetChecks();
    void RunAll();
    // For a run that must not stop: failures become error log lines.
    void RunAllLogging(engine::World& world);

private:
    std::vector<std::function<void()>> assets_, scenes_;
};

// Checks every cross-reference of the framework's content. The app calls this
// right after World::LoadContent; it throws engine::ContentError naming the
// file and the entry. (Scene loads check the asset references again on their
// own, and the first scene change logs whatever is still wrong.)
void CheckContent(engine::World& world);

}  // namespace adventure
