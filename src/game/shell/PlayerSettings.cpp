#include "game/shell/PlayerSettings.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {
namespace {
// A volume is stored as given, out of range or not; only a value that is no
// number at all (which the game never writes) reads as the default.
float Volume(engine::World& world, const char* key, float whenAbsent) {
    const float v = world.Prefs().GetFloat(key, whenAbsent);
    return std::isfinite(v) ? v : whenAbsent;
}
}  // namespace

namespace settings {
float MusicVolume(engine::World& world) { return Volume(world, MusicVolumeKey, 0.6f); }
void SetMusicVolume(engine::World& world, float v) { world.Prefs().SetFloat(MusicVolumeKey, v); }
float SFXVolume(engine::World& world) { return Volume(world, SfxVolumeKey, 0.9f); }
void SetSFXVolume(engine::World& world, float v) { world.Prefs().SetFloat(SfxVolumeKey, v); }
int LanguageIndex(engine::World& world) { return world.Prefs().GetInt(LanguageIndexKey, -1); }
void SetLanguageIndex(engine::World& world, int v) { world.Prefs().SetInt(LanguageIndexKey, v); }
}  // namespace settings

const char* LanguageName(int index) {
    static constexpr std::array<const char*, LanguageCount> names = {
        "English", "Ukrainian", "Russian",  "German", "Italian", "French",             "Spanish",
        "SimplifiedChinese", "TraditionalChinese", "Japanese", "Korean", "BrazilianPortugese", "Finnish", "Czech"};
    return index >= 0 && index < LanguageCount ? names[static_cast<size_t>(index)] : names[0];
}

bool GetFlag(engine::World& world, const std::string& key, bool whenAbsent) {
    auto& p = world.Prefs();
    if (!p.HasKey(key)) return whenAbsent;
    return p.GetInt(key, 0) == 1;
}

void SetFlag(engine::World& world, const std::string& key, bool value) { world.Prefs().SetInt(key, value ? 1 : 0); }

}  // namespace game
