/*
 * Opens and closes the inventory bar, plays its opening sound and asks for it to be closed when
 * the story needs it shut. OnInventoryButtonPressed acts on the menu directly, while OnFrame only
 * raises the inventoryBarWanted event. The menu reference is looked up in OnStart and again by Bar
 * when it is empty. The audioPlayed flag is shared by all the ways to the sound, so it plays once
 * until the flag is reset.
 */
#include "game/inventory/ShowInventoryHelper.h"

#include "adventure/Framework.h"
#include "adventure/player/PlayerCharacter.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/InventoryItemHelper.h"
#include "game/shell/FlagArgument.h"
#include "game/shell/GameEvents.h"
#include "game/shell/Vocabulary.h"

namespace game {

void ShowInventoryHelper::Describe(engine::TypeBuilder<ShowInventoryHelper>& d) {
    d.Field("inventory", &ShowInventoryHelper::inventory)
        .Field("audioSource", &ShowInventoryHelper::audioSource)
        .Field("audioPlayed", &ShowInventoryHelper::audioPlayed)
        .Handler("PlayAudio", &ShowInventoryHelper::PlayAudio)
        .Handler("SetAudioPlayState", &ShowInventoryHelper::SetAudioPlayStateHandler);
}

// isInventoryVisible does not search for the menu itself; until this lookup or one in Bar
// succeeds, it answers false.
void ShowInventoryHelper::OnStart() {
    inventory = adventure::Framework::Of(GetWorld()).FindMenu(MenuName);
}

adventure::Menu* ShowInventoryHelper::Bar() {
    // The bar may come with a later scene than this helper; look again then.
    if (!inventory.Get()) inventory = adventure::Framework::Of(GetWorld()).FindMenu(MenuName);
    return inventory.Get();
}

// True marks the sound as already played and so silences it; false lets it play again. An argument
// that cannot be read leaves the flag as it was.
void ShowInventoryHelper::SetAudioPlayStateHandler(const std::string& state) {
    if (const std::optional<bool> on = FlagArgument(state))
        SetAudioPlayState(*on);
    else
        GetWorld().GetLog().Warning("SetAudioPlayState wants true, false or a number, got \"" + state + "\"");
}

bool ShowInventoryHelper::isInventoryVisible() const {
    const adventure::Menu* m = inventory.Get();
    return m && m->IsVisible();
}

void ShowInventoryHelper::OnInventoryButtonPressed(bool state) {
    adventure::Menu* m = Bar();
    if (!m) return;
    const bool was = m->IsOn();
    if (state) {
        // Started on every request to open, even when the bar is already on; audioPlayed keeps the
        // repeats silent.
        StartRoutine(DelayedOpeningSound());
        m->TurnOn();
    } else {
        m->TurnOff();
    }
    // The bar is told every frame in a cutscene; only a change is news.
    if (was != m->IsOn()) GetWorld().GetTrace().Add(m->IsOn() ? "inventory bar opened" : "inventory bar closed");
}

engine::Routine ShowInventoryHelper::DelayedOpeningSound() {
    co_await engine::Seconds(OpeningSoundDelay);
    // Asks for the helper anew after the wait, and stays silent if there is none by then.
    if (ShowInventoryHelper* h = InstanceIfAny(GetWorld())) h->PlayAudio();
}

void ShowInventoryHelper::PlayAudio() {
    engine::World& world = GetWorld();
    const int index = world.ActiveScene() ? world.ActiveScene()->BuildIndex() : -1;
    // Build indices 2 to 8 are allowed, both ends included, and no active scene counts as -1. A
    // call in scene 1 returns before the flag is set, so it does not use up the sound.
    if (index < FirstOpeningSoundScene || index > LastOpeningSoundScene || audioPlayed) return;
    audioPlayed = true;
    if (engine::AudioSource* s = audioSource.Get()) s->Play();
}

bool ShowInventoryHelper::ShouldBlockInventory() const {
    engine::World& world = GetWorld();
    const std::string& scene = world.ActiveSceneName();
    // Climbing is the ant's walk name, whoever gave it: the climber, a
    // sequence, or a save taken in the middle of a climb.
    const adventure::PlayerCharacter* ant = adventure::PlayerCharacter::Of(world);
    // Outside a climb nothing is blocked, whatever the scene.
    if (!ant || ant->WalkName() != ClimbingWalkName) return false;
    if (scene == scenes::FirstLocation) {
        const auto allowed = adventure::Framework::Of(world).GetLocal(FirstLocationClimbAllowedLocal);
        // A local that has no value counts as not allowed, so the bar stays blocked in the first
        // location until the local is set to true.
        return !allowed.value_or(false);
    }
    return scene == "4_LOCATION";
}

void ShowInventoryHelper::OnFrame() {
    engine::World& world = GetWorld();
    // Must come first: a timed showing may run inside a cutscene, and the request below would
    // close its bar in the next frame.
    if (InventoryItemHelper::Processing(world)) return;
    const bool cutscene = adventure::Framework::Of(world).GetGameState() == adventure::GameState::Cutscene;
    // This only ever asks for closing; the end of a cutscene or climb does not bring the bar back.
    if (cutscene || ShouldBlockInventory()) GameEvents::Of(world).inventoryBarWanted.Raise(false);
}

}  // namespace game
