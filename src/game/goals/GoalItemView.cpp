/*
 * Runs a goal card: its badges and lock pictures, its widening and narrowing, and the staged pops
 * of the overlay. Init turns the stored progress, read through GoalsPanel, into what is switched
 * on. Show and Hide drop plain requests while isProcessing_ is set and end in FinishExpand or
 * FinishCollapse, which set size and flags together. Through two shared events a card makes the
 * others collapse and lets the panel's strip follow it. InitCompletedGoal must run before
 * CompleteRoutine or StartGoalRoutine, since it sets their starting scale, position and pictures.
 */
#include "game/goals/GoalItemView.h"

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Text.h"
#include "game/goals/GoalsPanel.h"
#include "game/shell/LocalizationManager.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Utils.h"

namespace game {

namespace {

void SetLive(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetLive(on);
}

template <class T>
void SetLiveOf(const engine::Ref<T>& c, bool on) {
    if (T* p = c.Get()) p->GetObject().SetLive(on);
}

void SetScale(const engine::Ref<engine::Object>& o, float s) {
    if (engine::Object* p = o.Get()) p->transform.SetScale({s, s, s});
}

void SetPicture(const engine::Ref<engine::Image>& image, const engine::Sprite* sprite) {
    if (engine::Image* p = image.Get()) p->SetSprite(sprite);
}

// The goal's picture, when the panel has one for that number.
const engine::Sprite* PictureOf(engine::World& world, int goalIndex) {
    GoalsPanel* panel = GoalsPanel::Instance(world);
    if (!panel || goalIndex < 0 || static_cast<size_t>(goalIndex) >= panel->itemSprites.size()) return nullptr;
    return panel->itemSprites[static_cast<size_t>(goalIndex)];
}

}  // namespace

void GoalItemView::Describe(engine::TypeBuilder<GoalItemView>& d) {
    d.Field("goalItemType", &GoalItemView::goalItemType)
        .Field("index", &GoalItemView::index)
        .Field("regularItemView", &GoalItemView::regularItemView)
        .Field("itemViewDataImage", &GoalItemView::itemViewDataImage)
        .Field("lockedDataImage", &GoalItemView::lockedDataImage)
        .Field("finalItemView", &GoalItemView::finalItemView)
        .Field("itemViewFinalDataImage", &GoalItemView::itemViewFinalDataImage)
        .Field("lockedFinalDataImage", &GoalItemView::lockedFinalDataImage)
        .Field("itemRect", &GoalItemView::itemRect)
        .Field("interactButton", &GoalItemView::interactButton)
        .Field("dataText", &GoalItemView::dataText)
        .Field("stateParent", &GoalItemView::stateParent)
        .Field("lockedStateView", &GoalItemView::lockedStateView)
        .Field("readyStateView", &GoalItemView::readyStateView)
        .Field("doneStateView", &GoalItemView::doneStateView)
        .Field("failStateView", &GoalItemView::failStateView);
}

// For a regular card exactly one of IsLocked, IsReady and IsDone holds. With the stored index at 3
// and a goal active, cards 0 to 2 are done, 3 is ready and 4 onward are locked; with none active,
// 3 is locked too.
bool GoalItemView::IsLocked() const {
    if (goalItemType != GoalItemType::Regular) return false;
    const int current = GoalsPanel::CurrentGoalIndex(GetWorld());
    return index > current || (index == current && !GoalsPanel::HasActiveGoal(GetWorld()));
}

bool GoalItemView::IsReady() const {
    return goalItemType == GoalItemType::Regular && index == GoalsPanel::CurrentGoalIndex(GetWorld()) &&
           GoalsPanel::HasActiveGoal(GetWorld());
}

bool GoalItemView::IsDone() const {
    return goalItemType == GoalItemType::Regular && index < GoalsPanel::CurrentGoalIndex(GetWorld());
}

void GoalItemView::OnCreate() {
    // The overlay card is driven by the panel alone: it takes no taps and does not collapse when
    // another card expands.
    if (goalItemType == GoalItemType::Completed) return;
    if (engine::Button* b = interactButton.Get()) {
        // isOpened_ changes only when a movement ends; a tap during the movement is dropped by the
        // isProcessing_ test in Show or Hide.
        b->clicked.Listen(this, [this] {
            if (isOpened_)
                Hide(false, false);
            else
                Show(false, false);
        });
    }
    Init();
    // Heard also while the strip is put away, for as long as the card lives.
    if (GoalsPanel* panel = GoalsPanel::Instance(GetWorld()))
        panel->onGoalStartShowing().AddOwned(this, [this](int n) { OnOtherGoalShowing(n); });
}

// A card that is switched on starts collapsed, with its running routines stopped.
// GoalsPanel::ShowRoutine counts on this and expands the current card only after the list is on.
void GoalItemView::OnEnable() { Hide(true, false); }

void GoalItemView::OnOtherGoalShowing(int goalIndex) {
    // The event also reaches the card that raised it; without this test it would collapse itself.
    if (goalIndex == index) return;
    StopAllRoutines();
    isProcessing_ = false;
    Hide(false, true);
}

void GoalItemView::Init() {
    SetLive(regularItemView, goalItemType == GoalItemType::Regular);
    SetLive(finalItemView, goalItemType == GoalItemType::Final);

    SetLive(readyStateView, IsReady());
    SetLive(doneStateView, IsDone());
    SetLive(lockedStateView, goalItemType == GoalItemType::Final);
    SetLive(failStateView, false);
    RefreshStateParent();

    if (const engine::Sprite* picture = PictureOf(GetWorld(), index)) SetPicture(itemViewDataImage, picture);
    SetLiveOf(lockedDataImage, IsLocked());
}

void GoalItemView::RefreshStateParent() {
    // The badges sit under the holder, so they count as themselves: the holder
    // shows when any of them is switched on.
    auto on = [this](const engine::Ref<engine::Object>& badge) {
        engine::Object* b = badge.Get();
        if (!b) return false;
        // A badge directly under the holder is judged by its own switch: while the holder is off,
        // LiveInTree would be false and the holder could never come back on.
        if (b->Parent() == stateParent.Get()) return b->LiveSelf();
        return b->LiveInTree();
    };
    SetLive(stateParent, on(lockedStateView) || on(readyStateView) || on(doneStateView) || on(failStateView));
}

// The first flag jumps to the end size, the second animates but breaks off what is running; with
// neither, a busy card ignores the call.
void GoalItemView::Show(bool immediately, bool anyway) {
    if (isProcessing_ && !immediately && !anyway) return;
    if (immediately || anyway) {
        StopAllRoutines();
        // Nothing of the card runs any more, so it is free again.
        isProcessing_ = false;
    }
    // Raised ahead of the lock test, so tapping a locked card still collapses the others.
    if (GoalsPanel* panel = GoalsPanel::Instance(GetWorld())) panel->onGoalStartShowing().Raise(index);
    if (IsLocked()) return;
    if (immediately || !GetObject().LiveInTree())
        FinishExpand(true);
    else {
        StartRoutine(ExpandRoutine(false, true));
    }
}

void GoalItemView::Hide(bool immediately, bool anyway) {
    if (isProcessing_ && !immediately && !anyway) return;
    if (immediately || anyway) {
        StopAllRoutines();
        isProcessing_ = false;
    }
    if (immediately || !GetObject().LiveInTree())
        FinishCollapse();
    else {
        StartRoutine(CollapseRoutine(false));
    }
}

// Eases toward openedSize by covering a share of the remaining distance each frame. At a step of
// 1/60 s, t is 6/60 = 0.1, so a width of 366 becomes 366 + 0.1 * 634 = 429.4. The steps keep
// shrinking, hence the stop at 1000 - 5 * 0.04 = 999.8, after which FinishExpand sets the exact
// size. A frame of 1/6 s or longer clamps t to 1 and arrives in one step.
engine::Routine GoalItemView::ExpandRoutine(bool immediately, bool shouldAffectAnotherGoals) {
    engine::World& world = GetWorld();
    if (!immediately) {
        isProcessing_ = true;
        for (;;) {
            engine::LayoutRect* rect = itemRect.Get();
            if (!rect || rect->GetSize().x >= openedSize.x - Epsilon * 5) break;
            const float t = engine::Clamp01(SpeedFactor * static_cast<float>(world.GetTime().step));
            const engine::Vec2 size = rect->GetSize();
            rect->SetSize({engine::Lerp(size.x, openedSize.x, t), engine::Lerp(size.y, openedSize.y, t)});
            if (shouldAffectAnotherGoals)
                if (GoalsPanel* panel = GoalsPanel::Instance(world)) panel->onGoalProcessingShowing().Raise(index);
            co_await engine::NextFrame();
        }
    }
    FinishExpand(shouldAffectAnotherGoals);
}

// Common end of the animated and the immediate path. Raising the event here gives the strip a step
// even when no frame was animated.
void GoalItemView::FinishExpand(bool shouldAffectAnotherGoals) {
    if (shouldAffectAnotherGoals)
        if (GoalsPanel* panel = GoalsPanel::Instance(GetWorld())) panel->onGoalProcessingShowing().Raise(index);
    if (engine::LayoutRect* rect = itemRect.Get()) rect->SetSize(openedSize);
    isOpened_ = true;
    isProcessing_ = false;
}

// The mirror of ExpandRoutine, ending at a width of 366.2 or less. It raises no event, so the
// strip does not follow a shrinking card.
engine::Routine GoalItemView::CollapseRoutine(bool immediately) {
    engine::World& world = GetWorld();
    if (!immediately) {
        isProcessing_ = true;
        for (;;) {
            engine::LayoutRect* rect = itemRect.Get();
            if (!rect || rect->GetSize().x <= closedSize.x + Epsilon * 5) break;
            const float t = engine::Clamp01(SpeedFactor * static_cast<float>(world.GetTime().step));
            const engine::Vec2 size = rect->GetSize();
            rect->SetSize({engine::Lerp(size.x, closedSize.x, t), engine::Lerp(size.y, closedSize.y, t)});
            co_await engine::NextFrame();
        }
    }
    FinishCollapse();
}

void GoalItemView::FinishCollapse() {
    if (engine::LayoutRect* rect = itemRect.Get()) rect->SetSize(closedSize);
    isOpened_ = false;
    isProcessing_ = false;
}

// Resets the overlay card for one presentation. The badges stay off until the routine that follows
// picks one; a lock picture comes on only with prepareForStart, for StartGoalRoutine to fade away.
void GoalItemView::InitCompletedGoal(int goalIndex, bool isFinalGoal, bool prepareForStart) {
    SetLive(regularItemView, !isFinalGoal);
    SetLive(finalItemView, isFinalGoal);

    SetLive(lockedStateView, false);
    SetLive(readyStateView, false);
    SetLive(doneStateView, false);
    SetLive(failStateView, false);
    RefreshStateParent();

    if (const engine::Sprite* picture = PictureOf(GetWorld(), goalIndex)) {
        SetPicture(itemViewDataImage, picture);
        SetPicture(itemViewFinalDataImage, picture);
    }

    SetLiveOf(lockedDataImage, !isFinalGoal && prepareForStart);
    // Goal 10 is the final goal before anything is known of it: no picture.
    SetLiveOf(itemViewFinalDataImage, goalIndex != 10);
    SetLiveOf(lockedFinalDataImage, isFinalGoal && prepareForStart);

    if (engine::Text* text = dataText.Get()) {
        const std::string key = "Goal" + std::to_string(goalIndex);
        if (LocalizationManager* lm = LocalizationManager::InstanceIfAny(GetWorld())) {
            text->SetText(lm->GetLocalizedString(key));
            if (const engine::Font* font = lm->GetFont(key, settings::LanguageIndex(GetWorld()), false, true))
                text->SetFont(font);
        }
    }

    // StartGoalRoutine leaves the locks at alpha 0, so a fade of no length brings them back to 1
    // for the next use.
    if (engine::Image* lock = lockedDataImage.Get()) lock->FadeAlphaTo(1, 0, true);
    if (engine::Image* lock = lockedFinalDataImage.Get()) lock->FadeAlphaTo(1, 0, true);

    // An earlier presentation ends with the card a screen width to the left; this brings it back.
    GetObject().transform.SetPosition({0, 0, 0});
    if (auto* rt = Find<engine::LayoutRect>()) rt->Sync();
    // Zero scale keeps the card unseen until the first ScaleTo of a presentation makes it pop up.
    GetObject().transform.SetScale({0, 0, 0});
}

// The references come by value and are resolved anew at each step, so either object may vanish
// meanwhile. The twin gets the target's scale, not one of its own, and with no target the routine
// ends without touching it.
engine::Routine GoalItemView::ScaleTo(engine::Ref<engine::Object> target, engine::Ref<engine::Object> twin, float to,
                                      float duration) {
    engine::Object* first = target.Get();
    if (!first) co_return;
    const engine::Vec3 from = first->transform.Scale();
    std::function<void(engine::Vec3)> set = [target, twin](engine::Vec3 v) {
        if (engine::Object* o = target.Get()) o->transform.SetScale(v);
        if (engine::Object* o = twin.Get()) o->transform.SetScale(v);
    };
    engine::Routine lerp = Utils::Lerp(GetWorld(), from, {to, to, to}, duration, std::move(set), nullptr);
    co_await lerp;
}

engine::Routine GoalItemView::MoveTo(engine::Vec3 to, float duration) {
    engine::Ref<engine::Object> self(&GetObject());
    const engine::Vec3 from = GetObject().transform.Position();
    std::function<void(engine::Vec3)> set = [self](engine::Vec3 v) {
        engine::Object* o = self.Get();
        if (!o) return;
        o->transform.SetPosition(v);
        if (auto* rt = o->Find<engine::LayoutRect>()) rt->Sync();
    };
    engine::Routine lerp = Utils::Lerp(GetWorld(), from, to, duration, std::move(set), nullptr);
    co_await lerp;
}

// The card pops to 1.3 and settles, then holder and badge do the same slightly apart. With the
// holder starting at 0 s, the badge starts at 0.05; the wait of 0.25 - 0.05 = 0.2 ends at 0.25,
// when the holder begins to settle, and at 0.3 the badge has had its own 0.25 and follows.
engine::Routine GoalItemView::CompleteRoutine(bool isFailed) {
    engine::Ref<engine::Object> self(&GetObject());
    isProcessing_ = true;
    engine::Routine zoom = ScaleTo(self, {}, ScaleMax, ScaleDuration);
    co_await zoom;
    engine::Routine settle = ScaleTo(self, {}, ScaleRegular, SettleDuration);
    co_await settle;

    ShowBadgeHolder();
    // The two badges are scaled as a pair below, but only the one switched on here shows.
    SetLive(doneStateView, !isFailed);
    SetLive(failStateView, isFailed);
    StartRoutine(ScaleTo(stateParent, {}, ScaleMax, ScaleDuration));
    co_await engine::Seconds(BadgeStagger);

    StartRoutine(ScaleTo(doneStateView, failStateView, ScaleMax, ScaleDuration));
    co_await engine::Seconds(ScaleDuration - BadgeStagger);

    if (GoalsPanel* panel = GoalsPanel::Instance(GetWorld()))
        panel->PlaySound(isFailed ? GoalsPanel::SoundEvent::GoalFailed : GoalsPanel::SoundEvent::GoalDone);
    StartRoutine(ScaleTo(stateParent, {}, ScaleRegular, SettleDuration));
    co_await engine::Seconds(BadgeStagger);

    engine::Routine badgeSettle = ScaleTo(doneStateView, failStateView, ScaleRegular, SettleDuration);
    co_await badgeSettle;
    co_await engine::Seconds(0.2);

    engine::Routine rest = ExpandHoldAndSlideOff(2);
    co_await rest;
    isProcessing_ = false;
}

engine::Routine GoalItemView::StartGoalRoutine(bool isReady) {
    engine::Ref<engine::Object> self(&GetObject());
    isProcessing_ = true;
    engine::Routine zoom = ScaleTo(self, {}, ScaleMax, ScaleDuration);
    co_await zoom;

    if (GoalsPanel* panel = GoalsPanel::Instance(GetWorld())) panel->PlaySound(GoalsPanel::SoundEvent::GoalAppear);
    engine::Routine settle = ScaleTo(self, {}, ScaleRegular, SettleDuration);
    co_await settle;

    ShowBadgeHolder();
    SetLive(readyStateView, isReady);
    SetLive(lockedStateView, !isReady);
    if (engine::Image* lock = lockedDataImage.Get()) lock->FadeAlphaTo(0, FadeDuration, true);
    if (engine::Image* lock = lockedFinalDataImage.Get()) lock->FadeAlphaTo(0, FadeDuration, true);
    // Shorter than the 0.5 s fade, so the badge holder starts to pop while the lock is still
    // fading.
    co_await engine::Seconds(0.3);

    StartRoutine(ScaleTo(stateParent, {}, ScaleMax, ScaleDuration));
    co_await engine::Seconds(BadgeStagger);

    StartRoutine(ScaleTo(readyStateView, lockedStateView, ScaleMax, ScaleDuration));
    co_await engine::Seconds(ScaleDuration - BadgeStagger);

    StartRoutine(ScaleTo(stateParent, {}, ScaleRegular, SettleDuration));
    co_await engine::Seconds(BadgeStagger);

    engine::Routine badgeSettle = ScaleTo(readyStateView, lockedStateView, ScaleRegular, SettleDuration);
    co_await badgeSettle;

    if (GoalsPanel* panel = GoalsPanel::Instance(GetWorld())) panel->PlaySound(GoalsPanel::SoundEvent::GoalNew);
    co_await engine::Seconds(0.2);

    engine::Routine rest = ExpandHoldAndSlideOff(isReady ? 2 : 3);
    co_await rest;
    isProcessing_ = false;
}

// The scales go to 0 before the holder comes on, so nothing flashes at a size left from before.
// Which badge is live is up to the caller.
void GoalItemView::ShowBadgeHolder() {
    SetScale(stateParent, 0);
    SetScale(lockedStateView, 0);
    SetScale(readyStateView, 0);
    SetScale(doneStateView, 0);
    SetScale(failStateView, 0);
    SetLive(stateParent, true);
}

engine::Routine GoalItemView::ExpandHoldAndSlideOff(double hold) {
    // The second false keeps the event quiet: the overlay card must not make the list's strip
    // move.
    engine::Routine expand = ExpandRoutine(false, false);
    co_await expand;
    co_await engine::Seconds(hold);
    engine::Routine collapse = CollapseRoutine(false);
    co_await collapse;
    // Off to the left, out of the screen.
    const float screenWidth = static_cast<float>(GetWorld().GetScreen().width);
    engine::Routine slide = MoveTo({-screenWidth, 0, 0}, MoveDuration);
    co_await slide;
}

}  // namespace game
