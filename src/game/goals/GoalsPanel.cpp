/*
 * Opens and closes the goals list, stages the goal presentations and keeps the stored progress in
 * step with the story. Show and Hide act only from a settled state: isProcessing_ spans their
 * routines and isOpened_ changes at the end. StartGoal and CompleteGoal run HideRoutine first,
 * claim the busy state again, and finish in AfterPresentation, which sets off repeated tries at an
 * autosave. One panel outlives scene changes, so OnCreate removes later copies, while scene, menu
 * and cutscene events close the list and decide whether its button shows.
 */
#include "game/goals/GoalsPanel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "adventure/Framework.h"
#include "adventure/PlayerControl.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Sprite.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"
#include "game/goals/GoalItemView.h"
#include "game/shell/AutoSave.h"
#include "game/shell/PausePanel.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Utils.h"
#include "game/shell/Vocabulary.h"

namespace game {

namespace {

// Moves at most maxDistance in a straight line and lands exactly on a target nearer than that:
// with 30, x = 100 heading for 0 gives 70, and 20 gives 0.
engine::Vec2 MoveTowards(engine::Vec2 from, engine::Vec2 to, float maxDistance) {
    const engine::Vec2 d = to - from;
    const float length = d.Length();
    if (length <= maxDistance || length == 0) return to;
    return from + d * (maxDistance / length);
}

engine::Vec2 LerpVec(engine::Vec2 a, engine::Vec2 b, float t) {
    t = engine::Clamp01(t);
    return {engine::Lerp(a.x, b.x, t), engine::Lerp(a.y, b.y, t)};
}

void SetLocalXY(engine::LayoutRect& rt, engine::Vec2 p) {
    engine::Transform& t = rt.GetObject().transform;
    t.SetPosition({p.x, p.y, 0});
    rt.Sync();
}

float FrameTime(engine::World& world) { return static_cast<float>(world.GetTime().step); }

}  // namespace

void GoalsPanel::GoalSound::DescribeRecord(engine::RecordBuilder<GoalSound>& r) {
    r.Field("AudioClip", &GoalSound::audioClip).Field("Volume", &GoalSound::volume).Field("SoundEvent",
                                                                                          &GoalSound::soundEvent);
}

void GoalsPanel::Describe(engine::TypeBuilder<GoalsPanel>& d) {
    d.Field("background", &GoalsPanel::background)
        .Field("content", &GoalsPanel::content)
        .Field("showGoalsButton", &GoalsPanel::showGoalsButton)
        .Field("hideGoalsButton", &GoalsPanel::hideGoalsButton)
        .Field("scrollRect", &GoalsPanel::scrollRect)
        .Field("scrollRectBackground", &GoalsPanel::scrollRectBackground)
        .Field("items", &GoalsPanel::items)
        .Field("itemSprites", &GoalsPanel::itemSprites)
        .Field("audioSource", &GoalsPanel::audioSource)
        .Field("sounds", &GoalsPanel::sounds)
        .Field("completePanel", &GoalsPanel::completePanel)
        .Field("completedGoalItem", &GoalsPanel::completedGoalItem)
        .Handler("StartGoal", &GoalsPanel::StartGoal)
        .Handler("CompleteGoal", &GoalsPanel::CompleteGoal)
        .Handler("InitItems", &GoalsPanel::InitItems)
        .Handler("Hide", &GoalsPanel::Hide)
        .Handler("TryToSaveGame", &GoalsPanel::TryToSaveGame)
        .HandlerFn("Show", engine::ArgKind::None, [](GoalsPanel& p, const engine::HandlerArg&) { p.Show(true); });
}

// Progress lives in the preference store, not in the panel, so cards read it without an instance.
// Nothing stored means goal 0 and no active goal.
int GoalsPanel::CurrentGoalIndex(engine::World& world) { return world.Prefs().GetInt(keys::CurrentGoalIndex, 0); }
void GoalsPanel::SetCurrentGoalIndex(engine::World& world, int v) { world.Prefs().SetInt(keys::CurrentGoalIndex, v); }
bool GoalsPanel::HasActiveGoal(engine::World& world) { return GetFlag(world, keys::HasActiveGoal, false); }
void GoalsPanel::SetHasActiveGoal(engine::World& world, bool v) { SetFlag(world, keys::HasActiveGoal, v); }

GameEvent<int>& GoalsPanel::onGoalStartShowing() const { return GameEvents::Of(GetWorld()).goalCardShowing; }
GameEvent<int>& GoalsPanel::onGoalProcessingShowing() const { return GameEvents::Of(GetWorld()).goalCardExpanding; }

void GoalsPanel::OnCreate() {
    engine::World& world = GetWorld();
    // The panel is kept across scenes, so loading its scene again brings a second one. duplicate_
    // is set before the destroy and keeps this copy's OnEnable and OnFrame idle; returning early
    // also leaves the subscriptions below unmade.
    for (GoalsPanel* other : world.FindAll<GoalsPanel>(true))
        if (other != this && !other->duplicate_) {
            // The main menu was loaded again: the panel of the run stays.
            duplicate_ = true;
            world.Destroy(GetObject().Root());
            return;
        }
    world.KeepAcrossScenes(GetObject().Root());

    if (engine::Button* b = showGoalsButton.Get())
        b->clicked.Listen(this, [this] {
            // The list opens only when the pause menu could open too; otherwise the menu's error
            // sound answers the tap.
            PausePanel* menu = PausePanel::Instance(GetWorld());
            if (!menu) return;
            if (menu->CanBeOpened())
                Show(true);
            else
                menu->PlayErrorSound();
        });
    if (engine::Button* b = hideGoalsButton.Get()) b->clicked.Listen(this, [this] { Hide(); });

    if (engine::Image* bg = background.Get()) {
        bg->FadeAlphaTo(0, 0, true);
        bg->SetEnabled(false);
        bg->SetTakesPointer(false);
    }
    if (engine::Image* bg = scrollRectBackground.Get()) bg->SetTakesPointer(false);

    // While closed the list cannot be dragged and has no scroll limit, because HideRoutine parks
    // the strip beyond its end. ShowRoutine reverses both once the strip has arrived.
    if (engine::ScrollView* s = scrollRect.Get()) {
        s->SetHorizontal(false);
        s->SetScrollLimit(engine::ScrollLimit::Unrestricted);
    }

    if (engine::Button* b = showGoalsButton.Get()) showButtonRect_ = b->GetObject().Find<engine::LayoutRect>();
    if (engine::Image* image = ButtonImage()) image->SetEnabled(false);

    world.ActiveSceneChanged().AddOwned(
        this, [this](const engine::SceneRef&, const engine::SceneRef& next) { OnActiveSceneChanged(next.name); });
    GameEvents& events = GameEvents::Of(world);
    events.goalsPanelVisible.Provide(*this, [this] { return IsVisible(); });
    events.menuPanelShown.Subscribe(*this, [this](bool shown) { OnMenuPanelShown(shown); });
    events.videoCutscene.Subscribe(*this, [this](bool state) { OnVideoCutsceneSceneChanged(state); });
    events.goalProgressReplaced.Subscribe(*this, [this] { InitItems(); });

    adventure::Framework::Of(world).SetGlobal(GlobalVariableId, false);
    if (engine::Object* o = completePanel.Get()) o->SetLive(false);

    UpdateCurrentGoalIndex();
}

void GoalsPanel::OnEnable() {
    if (duplicate_) return;
    // Once: a second enable must not make the strip follow twice as fast.
    if (followListener_) onGoalProcessingShowing().Remove(followListener_);
    followListener_ = onGoalProcessingShowing().AddOwned(this, [this](int n) { OnItemProcessingShowing(n); });
}

void GoalsPanel::OnFrame() {
    if (duplicate_) return;
    auto& fw = adventure::Framework::Of(GetWorld());
    // A tap on the list is the list's, not a walk order for the ant.
    if (IsVisible() && Utils::IsPointerOverUIObject(GetWorld())) {
        fw.DiscardClick();
        fw.DiscardMouseClick();
    }
    if (fw.GetGlobal(GlobalVariableId) && !fw.GetGlobal(GlobalVariableActivatedId))
        fw.SetGlobal(GlobalVariableId, false);
    // An offset of 0 is the button's open place, so a positive one means the list is closed. The
    // offset is then renewed each frame, with the notch added only in LandscapeLeft, which follows
    // a turn of the device.
    if (!isProcessing_)
        if (engine::LayoutRect* rt = ButtonRect(); rt && rt->GetAnchorOffset().x > 0) {
            float x = ShowButtonOffset;
            if (GetWorld().GetScreen().orientation == engine::Orientation::LandscapeLeft)
                x += Utils::GetNotchSize(GetWorld());
            rt->SetAnchorOffset({x, 0});
        }
}

void GoalsPanel::OnMenuPanelShown(bool shown) {
    // Opening the menu takes the button away; closing it brings the button back if the conditions
    // in SetContentState hold. The list closes either way.
    StartRoutine(SetContentState(!shown, 0));
    Hide();
}

void GoalsPanel::OnActiveSceneChanged(const std::string& newScene) {
    StartRoutine(SetContentState(true, 0.1f));
    Hide();
    if (engine::Image* image = ButtonImage()) {
        const bool dark = newScene.find("6_LOCATION") != std::string::npos;
        image->SetColor(dark ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1});
    }
}

// Raises the stored index to the least that fits the story, and never lowers it. In a location
// scene other than the first, a stored 1 becomes 3 while a stored 5 stays; the late story flag is
// tested first and gives 9 in any scene. CompleteGoal relies on true meaning that the index was
// raised.
bool GoalsPanel::UpdateCurrentGoalIndex() {
    engine::World& world = GetWorld();
    auto& fw = adventure::Framework::Of(world);
    int minimum = 0;
    const std::string scene = world.ActiveSceneName();
    if (fw.GetGlobal(LateStoryGlobalId))
        minimum = 9;
    else if (scene == scenes::FirstLocation)
        minimum = fw.GetLocalById(FirstGoalLocalId).value_or(false) ? 1 : 0;
    else if (scene.find(scenes::LocationMark) != std::string::npos)
        minimum = 3;
    if (CurrentGoalIndex(world) >= minimum) return false;
    SetCurrentGoalIndex(world, minimum);
    InitItems();
    return true;
}

void GoalsPanel::InitItems() {
    for (const auto& item : items)
        if (GoalItemView* v = item.Get()) v->Init();
}

GoalItemView* GoalsPanel::Item(int goalIndex) const {
    if (goalIndex < 0 || static_cast<size_t>(goalIndex) >= items.size()) return nullptr;
    return items[static_cast<size_t>(goalIndex)].Get();
}

engine::Image* GoalsPanel::ButtonImage() const {
    engine::Button* b = showGoalsButton.Get();
    return b ? b->GetObject().Find<engine::Image>() : nullptr;
}

engine::LayoutRect* GoalsPanel::ButtonRect() const { return showButtonRect_.Get(); }

float GoalsPanel::ClosedButtonOffset() const { return ShowButtonOffset + Utils::GetNotchSize(GetWorld()); }

// The overlay and both movements count as visible, so OnFrame keeps taps on the interface from the
// ant during them too.
bool GoalsPanel::IsVisible() {
    engine::Object* overlay = completePanel.Get();
    return isOpened_ || isProcessing_ || (overlay && overlay->LiveInTree());
}

void GoalsPanel::Show(bool isUserAction) {
    // A call during a movement, even a closing one, is dropped and not remembered.
    if (isProcessing_ || isOpened_) return;
    // The routine expands and scrolls to the current card, so the index must be up to date first.
    UpdateCurrentGoalIndex();
    StartRoutine(ShowRoutine(isUserAction));
}

// Gives the strip position that brings a card into view: the negated sum of the viewport's and the
// card's x, held between 1920 and the strip's width. With the viewport at 0 and a strip 4000 wide,
// a card at -2500 gives 2500, one at -500 is raised to 1920 and one at -4500 is cut to 4000.
std::optional<engine::Vec2> GoalsPanel::ScrollTarget(int goalIndex) {
    engine::ScrollView* s = scrollRect.Get();
    GoalItemView* item = Item(goalIndex);
    if (!s || !item) return std::nullopt;
    engine::LayoutRect* viewport = s->GetViewport();
    engine::LayoutRect* strip = s->GetContent();
    if (!viewport || !strip) return std::nullopt;
    const float x = -(viewport->GetObject().transform.Position().x + item->GetObject().transform.Position().x);
    // The lower bound is tested first: a strip narrower than 1920 gives 1920 or its width.
    return engine::Vec2{engine::Clamp(x, 1920.f, strip->GetSize().x), 0};
}

// Moves the strip one easing step per event, which an expanding card raises each frame. The target
// is worked out anew each time, so a card that changes place is still followed.
void GoalsPanel::OnItemProcessingShowing(int goalIndex) {
    engine::ScrollView* s = scrollRect.Get();
    engine::LayoutRect* strip = s ? s->GetContent() : nullptr;
    const std::optional<engine::Vec2> target = ScrollTarget(goalIndex);
    if (!strip || !target) return;
    const engine::Vec3 now = strip->GetObject().transform.Position();
    SetLocalXY(*strip, LerpVec(now.XY(), *target, LerpSpeedScale * FrameTime(GetWorld())));
}

// Opens in a fixed order: card asked to expand, background faded in, button slid to 0, strip
// scrolled to the current card, dragging allowed. isProcessing_ is set before the first wait, so
// other Show and Hide calls have no effect until the end.
engine::Routine GoalsPanel::ShowRoutine(bool isUserAction) {
    engine::World& world = GetWorld();
    StopCharacterActions();
    isProcessing_ = true;
    // The strip is switched on before the current card is asked to expand:
    // switching it on collapses every card, which would undo the expansion.
    if (engine::LayoutRect* c = content.Get()) c->GetObject().SetLive(true);
    if (isUserAction)
        if (GoalItemView* item = Item(CurrentGoalIndex(world))) item->Show(false, true);

    if (engine::Image* bg = background.Get()) {
        bg->SetEnabled(true);
        bg->SetTakesPointer(true);
        bg->FadeAlphaTo(1, FadeDuration, true);
    }
    if (engine::Image* bg = scrollRectBackground.Get()) bg->SetTakesPointer(true);

    // Runs at constant speed, unlike the strip's easing. The loop ends within 0.03 of the goal,
    // and the exact 0 is set after it.
    for (;;) {
        engine::LayoutRect* rt = ButtonRect();
        if (!rt || rt->GetAnchorOffset().x <= 0.03f) break;
        rt->SetAnchorOffset(MoveTowards(rt->GetAnchorOffset(), {0, 0}, MoveSpeedScale * FrameTime(world)));
        co_await engine::NextFrame();
    }
    if (engine::LayoutRect* rt = ButtonRect()) rt->SetAnchorOffset({0, 0});

    PlaySound(SoundEvent::GoalPanelState);

    if (const std::optional<engine::Vec2> target = ScrollTarget(CurrentGoalIndex(world))) {
        const engine::Vec2 to = *target;
        for (;;) {
            engine::ScrollView* s = scrollRect.Get();
            engine::LayoutRect* strip = s ? s->GetContent() : nullptr;
            if (!strip || strip->GetObject().transform.Position().x >= to.x - 0.03f) break;
            const engine::Vec3 now = strip->GetObject().transform.Position();
            const engine::Vec2 next = LerpVec(now.XY(), to, LerpSpeedScale * FrameTime(world));
            // At a high frame rate the last steps are below a float's reach at
            // these distances: a step that moves nothing arrives.
            if (next.x <= now.x) {
                SetLocalXY(*strip, to);
                break;
            }
            SetLocalXY(*strip, next);
            co_await engine::NextFrame();
        }
    }

    if (engine::ScrollView* s = scrollRect.Get()) {
        s->SetHorizontal(true);
        s->SetScrollLimit(engine::ScrollLimit::Spring);
    }
    isProcessing_ = false;
    isOpened_ = true;
    adventure::Framework::Of(world).SetGlobal(GlobalVariableId, true);
    world.GetTrace().Add("goals list opened");
}

// Acts only on a fully open list, so the event handlers can call it without asking about the
// state.
void GoalsPanel::Hide() {
    if (isProcessing_ || !isOpened_) return;
    // HideRoutine does not switch the strip off, so the cards' OnEnable cannot be counted on to
    // collapse them for the next opening.
    for (const auto& item : items)
        if (GoalItemView* v = item.Get()) v->Hide(true, false);
    StartRoutine(HideRoutine());
}

// The presentation routines await this directly, whatever state the list is in; with strip and
// button already away, both loops end on their first test. It ends by clearing isProcessing_ and
// the global variable, so a caller that stays busy must set them again.
engine::Routine GoalsPanel::HideRoutine() {
    engine::World& world = GetWorld();
    StopCharacterActions();
    isProcessing_ = true;
    if (engine::Image* bg = background.Get()) {
        bg->FadeAlphaTo(0, FadeDuration, true);
        bg->SetTakesPointer(false);
    }
    if (engine::Image* bg = scrollRectBackground.Get()) bg->SetTakesPointer(false);
    if (engine::ScrollView* s = scrollRect.Get()) {
        s->SetHorizontal(false);
        s->SetScrollLimit(engine::ScrollLimit::Unrestricted);
    }
    PlaySound(SoundEvent::GoalPanelState);

    // Scroll positions run from 0 to 1 along the strip, so 1.8 takes it out past its view. The
    // easing stops at 1.79, and the exact value is set after the loop.
    constexpr float StripAway = 1.8f;
    for (;;) {
        engine::ScrollView* s = scrollRect.Get();
        engine::LayoutRect* strip = s ? s->GetContent() : nullptr;
        engine::LayoutRect* viewport = s ? s->GetViewport() : nullptr;
        // A strip no wider than its view has no scroll position past 1 to
        // reach; waiting for one would hold the panel busy for good.
        if (!strip || !viewport || strip->GetSize().x <= viewport->GetSize().x) break;
        const engine::Vec2 now = s->GetNormalizedPosition();
        if (now.x >= StripAway - 0.01f) break;
        s->SetNormalizedPosition(LerpVec(now, {StripAway, 0}, LerpSpeedScale * FrameTime(world)));
        co_await engine::NextFrame();
    }
    if (engine::ScrollView* s = scrollRect.Get(); s && s->GetContent()) s->SetNormalizedPosition({StripAway, 0});

    const float closed = ClosedButtonOffset();
    for (;;) {
        engine::LayoutRect* rt = ButtonRect();
        if (!rt || rt->GetAnchorOffset().x >= closed - 0.01f) break;
        rt->SetAnchorOffset(MoveTowards(rt->GetAnchorOffset(), {closed, 0}, MoveSpeedScale * FrameTime(world)));
        co_await engine::NextFrame();
    }
    if (engine::LayoutRect* rt = ButtonRect()) rt->SetAnchorOffset({closed, 0});

    // Disabled only at the end, so the fade started above has the length of both slides to show.
    if (engine::Image* bg = background.Get()) bg->SetEnabled(false);
    isProcessing_ = false;
    isOpened_ = false;
    adventure::Framework::Of(world).SetGlobal(GlobalVariableId, false);
    world.GetTrace().Add("goals list closed");
}

// Waits first, so that scene, progress and flags are read after the change that asked for it. The
// button needs a location scene, the activated flag, and either an index above 0 or an active
// goal; at goal 0 with none active it stays hidden.
engine::Routine GoalsPanel::SetContentState(bool state, float delay) {
    if (delay > 0) {
        co_await engine::Seconds(delay);
    } else {
        co_await engine::NextFrame();
    }
    engine::World& world = GetWorld();
    const bool inLocation = world.ActiveSceneName().find(scenes::LocationMark) != std::string::npos;
    const bool show = state && inLocation && (CurrentGoalIndex(world) > 0 || HasActiveGoal(world)) &&
                      adventure::Framework::Of(world).GetGlobal(GlobalVariableActivatedId);
    if (engine::Image* image = ButtonImage()) image->SetEnabled(show);
    // A second try: the list may have been moving when the event came, and Hide does nothing then.
    Hide();
}

void GoalsPanel::OnVideoCutsceneSceneChanged(bool state) {
    if (state) Hide();
    if (engine::Image* image = ButtonImage())
        image->SetEnabled(!state && adventure::Framework::Of(GetWorld()).GetGlobal(GlobalVariableActivatedId));
}

void GoalsPanel::StopCharacterActions() {
    adventure::PlayerControl& player = adventure::Framework::Of(GetWorld()).Player();
    if (!player.Present()) return;
    const adventure::PlayerNames names = player.Names();
    // Special poses that other parts set are left alone.
    if ((names.idle == "AntIdle" || names.idle == "AntScared") && !names.walk.empty()) {
        player.CancelWalkToHotspot();
        player.Halt();
    }
}

// Uses the first record for the event and stays silent without a record, clip or source. The
// record's volume is scaled by the player's setting: 0.5 at a setting of 0.8 plays at 0.4.
void GoalsPanel::PlaySound(SoundEvent soundEvent) {
    auto it = std::find_if(sounds.begin(), sounds.end(),
                           [soundEvent](const GoalSound& s) { return s.soundEvent == soundEvent; });
    engine::AudioSource* source = audioSource.Get();
    if (it == sounds.end() || !source || !it->audioClip) return;
    source->volume = it->volume * settings::SFXVolume(GetWorld());
    source->PlayOnce(it->audioClip);
}

void GoalsPanel::CompleteGoal(int goalIndex) {
    // Only the current goal can be completed. If the numbers differ, the index is first raised to
    // fit the story and compared again: with 1 stored, completing goal 3 in a scene whose minimum
    // is 3 goes ahead. A goal that already matches skips that step.
    const bool proceed = goalIndex == CurrentGoalIndex(GetWorld()) ||
                         (UpdateCurrentGoalIndex() && goalIndex == CurrentGoalIndex(GetWorld()));
    if (!proceed) return;
    InitItems();
    StartRoutine(CompleteGoalRoutine(goalIndex));
}

engine::Routine GoalsPanel::CompleteGoalRoutine(int goalIndex) {
    auto& fw = adventure::Framework::Of(GetWorld());
    engine::Routine close = HideRoutine();
    co_await close;

    // HideRoutine has just cleared both flags; without isProcessing_ the list could be opened
    // during the presentation.
    fw.SetGlobal(GlobalVariableId, true);
    isProcessing_ = true;
    if (goalIndex == 0) co_await engine::Seconds(FirstGoalDelay);

    if (engine::Image* image = ButtonImage()) image->SetEnabled(false);
    StopCharacterActions();
    // Goals 0 to 9 are presented as done; from 10 on the card is the final one and is presented as
    // failed.
    const bool failed = goalIndex > 9;
    if (GoalItemView* card = completedGoalItem.Get()) card->InitCompletedGoal(goalIndex, failed, false);
    if (engine::Object* o = completePanel.Get()) o->SetLive(true);
    GameEvents::Of(GetWorld()).goalPresentation.Raise(true);
    Presenting(goalIndex, failed ? "failed" : "done");
    if (GoalItemView* card = completedGoalItem.Get()) {
        engine::Routine presentation = card->CompleteRoutine(failed);
        co_await presentation;
    }

    // The progress only ever goes up: the largest goal number stays where it is.
    const int next = goalIndex < std::numeric_limits<int>::max() ? goalIndex + 1 : goalIndex;
    // Stored after the completion has been shown and before the next card, so a routine broken off
    // earlier leaves the goal current.
    SetCurrentGoalIndex(GetWorld(), next);
    Presenting(next, "ready");
    if (GoalItemView* card = completedGoalItem.Get()) {
        // This also brings the card back from the left, where the first presentation slid it.
        // After goal 9 the final card comes up.
        card->InitCompletedGoal(next, next > 9, false);
        engine::Routine presentation = card->StartGoalRoutine(true);
        co_await presentation;
    }

    co_await engine::Seconds(0.5);
    AfterPresentation();
}

// The number only chooses what is presented. The stored index is left alone, and the list marks a
// goal ready only when it is the current one.
void GoalsPanel::StartGoal(int goalIndex) {
    InitItems();
    StartRoutine(StartGoalRoutine(goalIndex));
}

engine::Routine GoalsPanel::StartGoalRoutine(int goalIndex) {
    auto& fw = adventure::Framework::Of(GetWorld());
    // Stored before any wait, so the goal counts as active even if the presentation is broken off.
    SetHasActiveGoal(GetWorld(), true);
    fw.SetGlobal(GlobalVariableId, true);
    engine::Routine close = HideRoutine();
    co_await close;

    fw.SetGlobal(GlobalVariableId, true);
    isProcessing_ = true;
    StopCharacterActions();

    // The final goal comes first, locked; then the new goal, ready.
    if (GoalItemView* card = completedGoalItem.Get()) card->InitCompletedGoal(10, true, true);
    if (engine::Object* o = completePanel.Get()) o->SetLive(true);
    GameEvents::Of(GetWorld()).goalPresentation.Raise(true);
    Presenting(10, "locked");
    if (GoalItemView* card = completedGoalItem.Get()) {
        engine::Routine presentation = card->StartGoalRoutine(false);
        co_await presentation;
    }
    Presenting(goalIndex, "ready");
    if (GoalItemView* card = completedGoalItem.Get()) {
        card->InitCompletedGoal(goalIndex, false, true);
        engine::Routine presentation = card->StartGoalRoutine(true);
        co_await presentation;
    }

    co_await engine::Seconds(0.1);
    AfterPresentation();
}

void GoalsPanel::Presenting(int goalIndex, const char* how) {
    GetWorld().GetTrace().Add("goal " + std::to_string(goalIndex) + " presented " + how);
}

// Common end of both presentations. Clearing isProcessing_ lets Show work again, and InitItems
// redraws the cards from the changed progress.
void GoalsPanel::AfterPresentation() {
    if (engine::Image* image = ButtonImage()) image->SetEnabled(true);
    if (engine::Object* o = completePanel.Get()) o->SetLive(false);
    adventure::Framework::Of(GetWorld()).SetGlobal(GlobalVariableId, false);
    isProcessing_ = false;
    GameEvents::Of(GetWorld()).goalPresentation.Raise(false);
    InitItems();
    // The string is the handler name given in Describe, so the two must be renamed together. The
    // call repeats until TryToSaveGame cancels it.
    CallRepeating("TryToSaveGame", 1, 1);
}

void GoalsPanel::TryToSaveGame() {
    engine::World& world = GetWorld();
    PausePanel* menu = PausePanel::Instance(world);
    // While the menu could not be opened, this try is skipped and the repeating call stays on for
    // the next one.
    if (!menu || !menu->CanBeOpened()) return;
    GameEvents::Of(world).savingSoon.Raise();
    AutoSave::SaveGame(world);
    CancelCalls("TryToSaveGame");
}

}  // namespace game
