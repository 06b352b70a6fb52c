#include "game/shell/PlayerSettings.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::World::Current()->Prefs(); }

// A volume is stored as given, out of range or not; only a value that is no
// number at all (which the game never writes) reads as the default.
float Volume(const char* key, float whenAbsent) {
    const float v = Prefs().GetFloat(key, whenAbsent);
    return std::isfinite(v) ? v : whenAbsent;
}
}  // namespace

namespace settings {
float MusicVolume() { return Volume(MusicVolumeKey, 0.6f); }
void SetMusicVolume(float v) { Prefs().SetFloat(MusicVolumeKey, v); }
float SFXVolume() { return Volume(SfxVolumeKey, 0.9f); }
void SetSFXVolume(float v) { Prefs().SetFloat(SfxVolumeKey, v); }
int LanguageIndex() { return Prefs().GetInt(LanguageIndexKey, -1); }
void SetLanguageIndex(int v) { Prefs().SetInt(LanguageIndexKey, v); }
}  // namespace settings

const char* LanguageName(int index) {
    static constexpr std::array<const char*, LanguageCount> names = {
        "English", "Ukrainian", "Russian",  "German", "Italian", "French",             "Spanish",
        "SimplifiedChinese", "TraditionalChinese", "Japanese", "Korean", "BrazilianPortugese", "Finnish", "Czech"};
    return index >= 0 && index < LanguageCount ? names[static_cast<size_t>(index)] : names[0];
}

bool GetFlag(const std::string& key, bool whenAbsent) {
    auto& p = Prefs();
    if (!p.HasKey(key)) return whenAbsent;
    return p.GetInt(key, 0) == 1;
}

void SetFlag(const std::string& key, bool value) { Prefs().SetInt(key, value ? 1 : 0); }

}  // namespace game
