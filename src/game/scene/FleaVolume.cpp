/*
 * Sets the volume of the hiccups every frame, while a routine begun at start waits for a calm
 * moment to play the cotton wool episode. The two meet in the stored AntHaveVata flag: the routine
 * sets it and the volume calculation reads it. The frame step looks at the initial value of the
 * cure variable and the routine at its current value, so a cure during play can skip the episode
 * but does not switch this object off.
 */
#include "game/scene/FleaVolume.h"

#include <string>

#include "adventure/Framework.h"
#include "adventure/Sequence.h"
#include "adventure/player/PlayerCharacter.h"
#include "adventure/sound/SoundComponent.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "game/shell/GameEvents.h"
#include "game/shell/PlayerSettings.h"

namespace game {

void FleaVolume::Describe(engine::TypeBuilder<FleaVolume>& d) {
    d.Field("hleaHiccupsAS", &FleaVolume::hleaHiccupsAS)
        .Field("antVataSound", &FleaVolume::antVataSound)
        .Field("antVataInteraction", &FleaVolume::antVataInteraction)
        .Field("delayInSeconds", &FleaVolume::delayInSeconds)
        .Field("antSpriteRenderer", &FleaVolume::antSpriteRenderer);
}

bool FleaVolume::AntHaveVata(engine::World& world) { return GetFlag(world, AntHaveVataKey); }
void FleaVolume::SetAntHaveVata(engine::World& world, bool on) { SetFlag(world, AntHaveVataKey, on); }

// Muffling needs the flag set and the flea not cured from the outset: with an effects volume of
// 0.5 the result is 0.3 * 0.5 = 0.15, otherwise 0.5.
float FleaVolume::FleaVolumeValue() {
    engine::World& w = GetWorld();
    const bool cured = adventure::Framework::Of(w).GetGlobalInitial(FleaCured);
    return (!cured && AntHaveVata(w) ? MuffledFactor : 1.f) * settings::SFXVolume(w);
}

void FleaVolume::OnCreate() {
    if (auto* ant = adventure::PlayerCharacter::Of(GetWorld()))
        antSpriteRenderer = ant->SpriteObject().Find<engine::SpriteRenderer>();
}

void FleaVolume::OnStart() { StartRoutine(CottonWool()); }

void FleaVolume::OnFrame() {
    engine::World& w = GetWorld();
    if (engine::AudioSource* src = hleaHiccupsAS.Get()) src->volume = FleaVolumeValue();
    // The flag is set before the object goes off, so the routine in a later visit ends at its
    // first check.
    if (adventure::Framework::Of(w).GetGlobalInitial(FleaCured)) {
        SetAntHaveVata(w, true);
        GetObject().SetLive(false);
    }
}

// Returns the first obstacle in the order tested, or null when the episode may start; CottonWool
// asks again every second.
const char* FleaVolume::WaitReason() {
    engine::World& w = GetWorld();
    adventure::PlayerCharacter* ant = adventure::PlayerCharacter::Of(w);
    if (ant && ant->IsMovingAlongPath()) return "walking";
    if (GameEvents::Of(w).goalsPanelVisible.Ask(false)) return "goals panel";
    if (adventure::Framework::Of(w).GetGameState() == adventure::GameState::Cutscene) return "cutscene";
    // An ant made after the flea was not there to be found at creation.
    if (!antSpriteRenderer && ant) antSpriteRenderer = ant->SpriteObject().Find<engine::SpriteRenderer>();
    const engine::SpriteRenderer* sprite = antSpriteRenderer.Get();
    const std::string frame = sprite ? sprite->SpriteName() : std::string();
    const std::string idle = ant ? ant->IdleName() : std::string();
    // A substring test, so any frame whose name contains the idle name counts, whatever number
    // follows it.
    if (frame.find(idle) == std::string::npos) return "not idle";
    return nullptr;
}

engine::Routine FleaVolume::CottonWool() {
    engine::World& w = GetWorld();
    if (AntHaveVata(w)) co_return;
    co_await engine::Seconds(delayInSeconds);
    // Remembers the last reason traced, so a long wait for one reason gives one line, while
    // walking, cutscene, walking gives three.
    const char* said = nullptr;
    for (const char* reason = WaitReason(); reason; reason = WaitReason()) {
        if (reason != said) w.GetTrace().Add(std::string("cotton wool waits on ") + reason);
        said = reason;
        co_await engine::Seconds(1);
    }
    // Checked after the waiting, since the cure may come during the delay or the polling; from
    // here on a cure no longer stops the episode.
    if (adventure::Framework::Of(w).GetGlobal(FleaCured)) {
        w.GetTrace().Add("cotton wool skipped");
        SetAntHaveVata(w, true);
        co_return;
    }
    w.GetTrace().Add("cotton wool episode");
    if (auto* s = antVataSound.Get()) s->Play();
    co_await engine::Seconds(0.07);
    if (antVataInteraction) adventure::Framework::Of(w).RunSequence(*antVataInteraction);
    co_await engine::Seconds(4);
    // Set only after the sound and the sequence have had their time, because the hiccups drop to
    // the muffled volume as soon as the flag reads true.
    SetAntHaveVata(w, true);
    w.GetTrace().Add("cotton wool in");
}

}  // namespace game
