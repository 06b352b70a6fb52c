/*
 * Builds the lasting tree of platform adapters once per world and feeds achievement and stat
 * entries from content into a user-stats registration. Both asset readers take the same path: look
 * for a duplicate, wrap the single entry in a one-element list, let LoadRegistration judge it and
 * pass its error to the field context.
 */
#include "game/platform/PlatformObjects.h"

#include "game/platform/AndroidPermissionsCheck.h"
#include "game/platform/FacebookManager.h"
#include "game/platform/OpenURL.h"
#include "game/platform/PlatformServices.h"
#include "game/platform/SteamBrambleon.h"
#include "game/platform/SteamTestAchievement.h"

namespace game {

namespace {

struct PlatformObjectsMade {
    bool made = false;
};

// A world without services (a bare test world) still has its content checked:
// the entries go to a registration of its own that nothing else reads.
struct UnattachedRegistration {
    services::LocalUserStats stats{services::ServiceSettings{}, services::ServiceSinks{}};
};

services::LocalUserStats& Registration(engine::World& world) {
    if (services::Services* s = FindServices(world)) return s->userStats;
    return world.Shared<UnattachedRegistration>().stats;
}

// The service names an entry by its place in the list it was given ("achievements[0]: ");
// the content reader already names the entry itself.
std::string WithoutListPlace(const std::string& error) {
    // Cuts after the first "]: ", three characters long: "stats[0]: bad type" becomes "bad type".
    const size_t colon = error.find("]: ");
    return colon == std::string::npos ? error : error.substr(colon + 3);
}

// Gives an empty string when the entry is not an object, lacks the key or holds something other
// than text, so the readers can call it before the entry has been validated.
std::string TextMember(const engine::Json& entry, const char* key) {
    if (entry.is_object() && entry.contains(key) && entry[key].is_string()) return entry[key].get<std::string>();
    return {};
}

}  // namespace

void MakePlatformObjects(engine::World& world) {
    auto& state = world.Shared<PlatformObjectsMade>();
    // Without an active scene this returns before the mark is set, so a later call can still build
    // the tree.
    if (state.made || !world.ActiveScene()) return;
    state.made = true;

    engine::Object& root = world.CreateObject(PlatformObjectName);
    world.KeepAcrossScenes(root);
    // The reset aid comes only with a SteamBrambleon made here; content that brings its own gets
    // none from this function.
    if (world.FindAll<SteamBrambleon>(true).empty()) {
        engine::Object& o = world.CreateObject("SteamBrambleon", &root);
        o.Attach<SteamBrambleon>();
        o.Attach<SteamTestAchievement>();
    }
    if (world.FindAll<FacebookManager>(true).empty())
        world.CreateObject("FacebookManager", &root).Attach<FacebookManager>();
    if (world.FindAll<AndroidPermissionsCheck>(true).empty())
        world.CreateObject("AndroidPermissionsCheck", &root).Attach<AndroidPermissionsCheck>();
    if (world.FindAll<OpenURL>(true).empty()) world.CreateObject("OpenURL", &root).Attach<OpenURL>();
}

void ReadAchievementAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx) {
    const std::string api = TextMember(entry, "api");
    if (!api.empty()) ctx.objectPath = "achievements/" + api;
    services::LocalUserStats& registration = Registration(world);
    // Must come before the load: once registered, the entry would match itself.
    for (const services::AchievementDef& d : registration.Achievements())
        if (d.apiName == api) ctx.Fail("achievement \"" + api + "\" is listed twice");
    std::string error;
    if (!registration.LoadRegistration(engine::Json{{"achievements", engine::Json::array({entry})}}, &error))
        ctx.Fail(WithoutListPlace(error));
}

// Same steps as ReadAchievementAsset, keyed on "name", but the context's path stays as it came.
void ReadStatAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx) {
    const std::string name = TextMember(entry, "name");
    services::LocalUserStats& registration = Registration(world);
    for (const services::StatDef& d : registration.Stats())
        if (d.name == name) ctx.Fail("stat \"" + name + "\" is listed twice");
    std::string error;
    if (!registration.LoadRegistration(engine::Json{{"stats", engine::Json::array({entry})}}, &error))
        ctx.Fail(WithoutListPlace(error));
}

}  // namespace game
