#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/shell/GameEvents.h"
#include "game/shell/Singleton.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class Object;
class LayoutRect;
class ScrollView;
struct AudioClip;
struct Sprite;
}  // namespace engine

namespace game {

class GoalItemView;

// The game's list of story goals: a tab that opens a horizontal strip of goal
// cards, and an overlay in which one card stages every goal start and every
// goal completion. It owns the goal progress in the preference store.
//
// One lives for the whole run: its root is kept across scenes from the main
// menu on, and a second one (the main menu loaded again) removes itself.
//
// What the others need of it goes through the world's GameEvents: it answers
// `goalsPanelVisible`, hears the menu panel, video cutscenes and a replaced
// goal progress, and raises the goal presentation and card notices.
class GoalsPanel : public Singleton<GoalsPanel> {
public:
    static void Describe(engine::TypeBuilder<GoalsPanel>& d);

    enum class SoundEvent { GoalAppear = 0, GoalDone, GoalNew, GoalFailed, GoalNext, GoalPanelState };

    // A sound cue as the editor holds it.
    struct GoalSound {
        static void DescribeRecord(engine::RecordBuilder<GoalSound>& r);
        const engine::AudioClip* audioClip = nullptr;
        float volume = 1;
        SoundEvent soundEvent = SoundEvent::GoalAppear;
    };

    static constexpr float FadeDuration = 0.5f;
    static constexpr float LerpSpeedScale = 5;
    static constexpr float MoveSpeedScale = 4000;
    static constexpr float ShowButtonOffset = 87;
    static constexpr int GlobalVariableId = 40;
    static constexpr int GlobalVariableActivatedId = 41;
    static constexpr int LateStoryGlobalId = 11;     // the current goal is at least 9
    static constexpr int FirstGoalLocalId = 7;       // in "1_LOCATION": at least goal 1
    static constexpr float FirstGoalDelay = 2.5f;    // before goal 0's completion is staged

    // The goal progress, in the preference store (read at every use).
    static int CurrentGoalIndex(engine::World& world);
    static void SetCurrentGoalIndex(engine::World& world, int v);
    static bool HasActiveGoal(engine::World& world);  // only a stored 1 is true
    static void SetHasActiveGoal(engine::World& world, bool v);

    // For the story (the hooks) and the other subsystems.
    void StartGoal(int goalIndex);
    void CompleteGoal(int goalIndex);
    void InitItems();
    void Hide();
    bool IsVisible();
    engine::Routine SetContentState(bool state, float delay);
    void PlaySound(SoundEvent soundEvent);

    // Within the panel, public for the buttons and the tests.
    void Show(bool isUserAction);
    bool UpdateCurrentGoalIndex();
    void TryToSaveGame();
    void StopCharacterActions();
    void OnVideoCutsceneSceneChanged(bool state);

    bool IsProcessing() const { return isProcessing_; }
    bool IsOpened() const { return isOpened_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

    // Editor fields.
    engine::Ref<engine::Image> background;
    engine::Ref<engine::LayoutRect> content;
    engine::Ref<engine::Button> showGoalsButton;
    engine::Ref<engine::Button> hideGoalsButton;
    engine::Ref<engine::ScrollView> scrollRect;
    engine::Ref<engine::Image> scrollRectBackground;
    std::vector<engine::Ref<GoalItemView>> items;
    std::vector<const engine::Sprite*> itemSprites;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<GoalSound> sounds;
    engine::Ref<engine::Object> completePanel;
    engine::Ref<GoalItemView> completedGoalItem;

    // A card announces its number just before it expands; the other cards
    // collapse. The run's GameEvents::goalCardShowing.
    GameEvent<int>& onGoalStartShowing() const;
    // An expanding card, every frame of its expansion and once at its end.
    // The run's GameEvents::goalCardExpanding.
    GameEvent<int>& onGoalProcessingShowing() const;

private:
    engine::Routine ShowRoutine(bool isUserAction);
    engine::Routine HideRoutine();
    engine::Routine CompleteGoalRoutine(int goalIndex);
    engine::Routine StartGoalRoutine(int goalIndex);
    void AfterPresentation();
    // The trace line "goal K presented done|failed|ready|locked".
    void Presenting(int goalIndex, const char* how);
    void OnActiveSceneChanged(const std::string& newScene);
    void OnMenuPanelShown(bool shown);
    void OnItemProcessingShowing(int goalIndex);
    // Where the strip's content goes so that card `goalIndex` comes into view;
    // empty when there is no such card or no strip.
    std::optional<engine::Vec2> ScrollTarget(int goalIndex);
    GoalItemView* Item(int goalIndex) const;
    engine::Image* ButtonImage() const;
    engine::LayoutRect* ButtonRect() const;
    float ClosedButtonOffset() const;

    bool isProcessing_ = false;
    bool isOpened_ = false;
    bool duplicate_ = false;
    engine::Ref<engine::LayoutRect> showButtonRect_;
    engine::ListenerId followListener_ = 0;
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::GoalsPanel::SoundEvent> {
    using E = game::GoalsPanel::SoundEvent;
    static constexpr std::pair<E, const char*> values[] = {
        {E::GoalAppear, "GoalAppear"}, {E::GoalDone, "GoalDone"},   {E::GoalNew, "GoalNew"},
        {E::GoalFailed, "GoalFailed"}, {E::GoalNext, "GoalNext"}, {E::GoalPanelState, "GoalPanelState"}};
};
}  // namespace engine
