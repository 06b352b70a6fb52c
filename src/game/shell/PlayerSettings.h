#pragma once
#include <array>
#include <string>

namespace engine {
class World;
}

namespace game {

// The three player settings, read from and written to the preference store of
// the given world at every use (never cached). They are the static
// properties of the menu panel (`PausePanel::MusicVolume()` and so on); they
// live here so that every subsystem can read them without the panel.
namespace settings {
inline constexpr const char* MusicVolumeKey = "PlayerMusicVolume";
inline constexpr const char* SfxVolumeKey = "PlayerSFXVolume";
inline constexpr const char* LanguageIndexKey = "LanguageIndex";

// Volumes read as their default when absent, of another type, or not a number.
float MusicVolume(engine::World& world);   // 0.6 when absent
void SetMusicVolume(engine::World& world, float v);
float SFXVolume(engine::World& world);     // 0.9 when absent
void SetSFXVolume(engine::World& world, float v);
int LanguageIndex(engine::World& world);   // -1 when absent (no language chosen yet)
void SetLanguageIndex(engine::World& world, int v);
}  // namespace settings

// The 14 languages, numbered as `LanguageIndex` stores them.
enum class Languages {
    English = 0, Ukrainian, Russian, German, Italian, French, Spanish, SimplifiedChinese, TraditionalChinese,
    Japanese, Korean, BrazilianPortugese, Finnish, Czech
};
inline constexpr int LanguageCount = 14;
// The label the menu panel shows: the name exactly as spelled in `Languages`.
// An index outside 0..13 gives "English" (a stored value the game never writes).
const char* LanguageName(int index);

// A preference flag: true only when the stored integer is exactly 1.
bool GetFlag(engine::World& world, const std::string& key, bool whenAbsent = false);
void SetFlag(engine::World& world, const std::string& key, bool value);

}  // namespace game
