/*
 * Runs the on-screen touch buttons: it passes presses on to the menu, inventory and hint systems
 * and decides which buttons are visible. Scene changes, game events and scripted calls feed
 * SetContentState for the whole group and SetInventoryState for the inventory part, and both
 * switch objects through Show. canShowButtons and videoCutsceneShowing are the shared gates that
 * SetContentState checks. FirstLocationWatch holds the group back until the first location's
 * opening is over, and OnFrame closes the inventory according to the pointer's height.
 */
#include "game/input/MobileInputButtons.h"

#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/inventory/InventoryItemHelper.h"
#include "game/inventory/ShowInventoryHelper.h"
#include "game/shell/FlagArgument.h"
#include "game/shell/GameEvents.h"
#include "game/shell/PausePanel.h"
#include "game/shell/Vocabulary.h"

namespace game {

void MobileInputButtons::Describe(engine::TypeBuilder<MobileInputButtons>& d) {
    d.Field("inputAudioSource", &MobileInputButtons::inputAudioSource)
        .Field("errorAudioSource", &MobileInputButtons::errorAudioSource)
        .Field("content", &MobileInputButtons::content)
        .Field("openMenuButton", &MobileInputButtons::openMenuButton)
        .Field("openInventoryButton", &MobileInputButtons::openInventoryButton)
        .Field("openInventoryImage", &MobileInputButtons::openInventoryImage)
        .Field("closeInventoryButton", &MobileInputButtons::closeInventoryButton)
        .Field("closeInventoryImage", &MobileInputButtons::closeInventoryImage)
        .Field("hintButton", &MobileInputButtons::hintButton)
        .Field("canShowButtons", &MobileInputButtons::canShowButtons)
        .Field("videoCutsceneShowing", &MobileInputButtons::videoCutsceneShowing)
        .Handler("SetInventoryState", &MobileInputButtons::SetInventoryStateHandler)
        .Handler("SetContentState", &MobileInputButtons::SetContentStateHandler)
        .Handler("PlayClickSound", &MobileInputButtons::PlayClickSound)
        .Handler("PlayErrorSound", &MobileInputButtons::PlayErrorSound);
}

void MobileInputButtons::OnCreate() {
    if (auto* b = openMenuButton.Get()) b->clicked.Listen(this, [this] { OpenMenuPressed(); });
    if (auto* b = openInventoryButton.Get()) b->clicked.Listen(this, [this] { OpenInventoryPressed(); });
    if (auto* b = closeInventoryButton.Get()) b->clicked.Listen(this, [this] { CloseInventoryPressed(); });
    if (auto* b = hintButton.Get()) b->clicked.Listen(this, [this] { HintPressed(); });

    engine::World& world = GetWorld();
    world.ActiveSceneChanged().AddOwned(
        this, [this](const engine::SceneRef&, const engine::SceneRef& next) { OnActiveSceneChanged(next.name); });
    GameEvents& events = GameEvents::Of(world);
    // The event says whether the menu is up, hence the negation: true hides the buttons, and false
    // asks for them back, subject to the gates in SetContentState.
    events.menuPanelShown.Subscribe(*this, [this](bool shown) { SetContentState(!shown); });
    events.videoCutscene.Subscribe(*this, [this](bool state) { OnVideoCutsceneSceneChanged(state); });
    events.goalCardExpanding.Subscribe(*this, [this](int index) { OnGoalsStartShowing(index); });
    events.inventoryBarWanted.Subscribe(*this, [this](bool state) { SetInventoryState(state, false); });
}

// When FlagArgument gives no value, the buttons stay as they are and a warning is logged. The call
// does not count as a click, so it works during a cutscene and makes no sound.
void MobileInputButtons::SetInventoryStateHandler(const std::string& state) {
    if (const std::optional<bool> on = FlagArgument(state))
        SetInventoryState(*on, false);
    else
        GetWorld().GetLog().Warning("SetInventoryState wants true, false or a number, got \"" + state + "\"");
}

void MobileInputButtons::SetContentStateHandler(const std::string& state) {
    if (const std::optional<bool> on = FlagArgument(state))
        SetContentState(*on);
    else
        GetWorld().GetLog().Warning("SetContentState wants true, false or a number, got \"" + state + "\"");
}

void MobileInputButtons::Show(engine::Object* o, bool on) {
    // Leaving early when the state already matches keeps repeated calls from filling the trace.
    if (!o || o->LiveSelf() == on) return;
    o->SetLive(on);
    GetWorld().GetTrace().Add("touch " + o->Name() + (on ? " shown" : " hidden"));
}

void MobileInputButtons::SetContentState(bool state) {
    engine::World& world = GetWorld();
    // Passing true is only a request, granted when the scene is a location and both gates allow
    // it; passing false hides the group whatever the gates say.
    const bool show = state && world.ActiveSceneName().find(scenes::LocationMark) != std::string::npos &&
                      canShowButtons && !videoCutsceneShowing;
    Show(content.Get(), show);
}

void MobileInputButtons::OnVideoCutsceneSceneChanged(bool state) {
    // Must be set before SetContentState reads it; in the other order the end of a video would
    // still find it true and keep the buttons hidden.
    videoCutsceneShowing = state;
    SetContentState(!state);
    if (!state) SetInventoryState(false, false);
}

void MobileInputButtons::OnGoalsStartShowing(int) { SetInventoryState(false, false); }

// The click argument tells a player's press from a call by the game. A press during a cutscene
// changes nothing and plays the error sound; at other times it switches the inventory and plays
// the click sound. A call by the game switches it silently, even in a cutscene.
void MobileInputButtons::SetInventoryState(bool state, bool click) {
    engine::World& world = GetWorld();
    const bool cutscene = adventure::Framework::Of(world).GetGameState() == adventure::GameState::Cutscene;
    if (!click || !cutscene) {
        if (ShowInventoryHelper* bar = ShowInventoryHelper::InstanceIfAny(world)) bar->OnInventoryButtonPressed(state);
        // The refs have different types, so this turns each into its object, or null when unset,
        // which Show accepts.
        auto objectOf = [](auto& ref) -> engine::Object* { return ref.Get() ? &ref.Get()->GetObject() : nullptr; };
        // The open and close buttons get opposite states, so one takes the other's place; the hint
        // button goes with the open inventory.
        Show(objectOf(openInventoryButton), !state);
        Show(objectOf(closeInventoryButton), state);
        Show(objectOf(hintButton), state);
        if (!click) return;
    }
    if (cutscene)
        PlayErrorSound();
    else
        PlayClickSound();
}

void MobileInputButtons::PlayOn(engine::AudioSource* s) {
    if (!s) return;
    // Read at each play, so a changed volume setting applies from the next sound on.
    s->volume = PausePanel::SFXVolume(GetWorld());
    s->Play();
}

void MobileInputButtons::PlayClickSound() { PlayOn(inputAudioSource.Get()); }
void MobileInputButtons::PlayErrorSound() { PlayOn(errorAudioSource.Get()); }

void MobileInputButtons::OpenMenuPressed() {
    if (PausePanel* panel = PausePanel::InstanceIfAny(GetWorld())) panel->OnOpenMenu();
    PlayClickSound();
}

void MobileInputButtons::HintPressed() {
    // The press is only announced as an event, so this class needs no hint manager, and the click
    // sounds whether or not a hint follows.
    GameEvents::Of(GetWorld()).hintWanted.Raise();
    PlayClickSound();
}

void MobileInputButtons::OnActiveSceneChanged(const std::string& name) {
    // Tested ahead of the general location mark, so a name that matches both goes to the watch
    // instead of getting its buttons straight away.
    if (name.find(scenes::FirstLocation) != std::string::npos) {
        // Coming back to the first location must not leave two watches writing canShowButtons.
        if (watch_) StopRoutine(watch_);
        watch_ = StartRoutine(FirstLocationWatch());
    } else if (name.find(scenes::LocationMark) != std::string::npos) {
        canShowButtons = true;
    }
    SetContentState(true);
    // Dark pictures on the one light location.
    const engine::Color colour =
        name.find("6_LOCATION") != std::string::npos ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    auto recolour = [&colour](engine::Visual* v) {
        if (v) v->SetColor(colour);
    };
    if (auto* b = openMenuButton.Get()) recolour(b->GetTargetVisual());
    recolour(openInventoryImage.Get());
    recolour(closeInventoryImage.Get());
    if (auto* b = hintButton.Get()) recolour(b->GetTargetVisual());
    SetInventoryState(false, false);
    // OnFrame does nothing while this flag is set, so a value left over from the previous scene
    // would keep its pointer test off.
    InventoryItemHelper::SetProcessing(GetWorld(), false);
}

engine::Routine MobileInputButtons::FirstLocationWatch() {
    for (;;) {
        engine::World& world = GetWorld();
        adventure::Framework& fw = adventure::Framework::Of(world);
        // A local that has no value yet counts as an opening still under way.
        const bool over = fw.GetLocal(locals::FirstLocationOpeningOver).value_or(false);
        if (!over || fw.GetGameState() == adventure::GameState::Cutscene) {
            canShowButtons = false;
            // The state is polled once a second, so the buttons can appear up to about a second
            // after the opening ends.
            co_await engine::Seconds(1.0f);
            continue;
        }
        canShowButtons = true;
        // The scene-change handler has already run, so the group has to be shown from here. The
        // location mark is checked again because the scene may have changed during the wait.
        Show(content.Get(), world.ActiveSceneName().find(scenes::LocationMark) != std::string::npos);
        co_return;
    }
}

void MobileInputButtons::OnFrame() {
    engine::World& world = GetWorld();
    if (InventoryItemHelper::Processing(world)) return;
    const engine::Input& in = world.GetInput();
    // The last touch in the list decides; the mouse position counts only when there is no touch.
    const float y = in.TouchCount() > 0 ? in.Touches().back().position.y : in.MousePosition().y;
    // The line is a share of the screen height, so it scales with the resolution. This repeats on
    // each frame the pointer is below it: Show ignores the repeats, but the inventory bar receives
    // each call.
    if (y < PointerBarLine * static_cast<float>(world.GetScreen().height)) SetInventoryState(false, false);
}

}  // namespace game
