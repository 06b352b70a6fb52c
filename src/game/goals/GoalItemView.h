#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Image;
class Object;
class LayoutRect;
class Text;
}  // namespace engine

namespace game {

// One goal card. The list holds a card per goal, which the player taps to
// expand and collapse; the card in the presentation overlay (`Completed`)
// plays the staged goal start and goal completion instead.
class GoalItemView : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<GoalItemView>& d);

    enum class GoalItemType { Regular = 0, Final, Completed };

    static constexpr engine::Vec2 openedSize{1000, 365};
    static constexpr engine::Vec2 closedSize{366, 365};
    static constexpr float SpeedFactor = 6;
    static constexpr float Epsilon = 0.04f;
    static constexpr float ScaleMax = 1.3f;
    static constexpr float ScaleRegular = 1;
    static constexpr float ScaleDuration = 0.25f;
    static constexpr float FadeDuration = 0.5f;
    static constexpr float MoveDuration = 0.2f;
    static constexpr float SettleDuration = 1.f / 12;
    static constexpr float BadgeStagger = 0.05f;

    // The card's state from the stored goal progress.
    bool IsLocked() const;
    bool IsReady() const;
    bool IsDone() const;
    bool IsOpened() const { return isOpened_; }
    bool IsProcessing() const { return isProcessing_; }

    void Init();
    void Show(bool immediately, bool anyway);
    void Hide(bool immediately, bool anyway);
    void InitCompletedGoal(int goalIndex, bool isFinalGoal, bool prepareForStart);
    // The two presentations, which the goals panel awaits as steps of its own.
    engine::Routine CompleteRoutine(bool isFailed);
    engine::Routine StartGoalRoutine(bool isReady);

    void OnCreate() override;
    void OnEnable() override;

    // Editor fields.
    GoalItemType goalItemType = GoalItemType::Regular;
    int index = 0;
    engine::Ref<engine::Object> regularItemView;
    engine::Ref<engine::Image> itemViewDataImage;
    engine::Ref<engine::Image> lockedDataImage;
    engine::Ref<engine::Object> finalItemView;
    engine::Ref<engine::Image> itemViewFinalDataImage;
    engine::Ref<engine::Image> lockedFinalDataImage;
    engine::Ref<engine::LayoutRect> itemRect;
    engine::Ref<engine::Button> interactButton;
    engine::Ref<engine::Text> dataText;
    engine::Ref<engine::Object> stateParent;
    engine::Ref<engine::Object> lockedStateView;
    engine::Ref<engine::Object> readyStateView;
    engine::Ref<engine::Object> doneStateView;
    engine::Ref<engine::Object> failStateView;

private:
    engine::Routine ExpandRoutine(bool immediately, bool shouldAffectAnotherGoals);
    engine::Routine CollapseRoutine(bool immediately);
    void FinishExpand(bool shouldAffectAnotherGoals);
    void FinishCollapse();
    // Scales `target` (and `twin` alike, when given) from where `target` is
    // to `to`, uniformly, over `duration`.
    engine::Routine ScaleTo(engine::Ref<engine::Object> target, engine::Ref<engine::Object> twin, float to,
                            float duration);
    engine::Routine MoveTo(engine::Vec3 to, float duration);
    void RefreshStateParent();
    // The badges' holder on, it and every badge at scale 0, ready to pop.
    void ShowBadgeHolder();
    // The end of both presentations: expand, hold, collapse, slide off.
    engine::Routine ExpandHoldAndSlideOff(double hold);
    void OnOtherGoalShowing(int goalIndex);

    bool isOpened_ = false;
    bool isProcessing_ = false;
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::GoalItemView::GoalItemType> {
    using E = game::GoalItemView::GoalItemType;
    static constexpr std::pair<E, const char*> values[] = {
        {E::Regular, "Regular"}, {E::Final, "Final"}, {E::Completed, "Completed"}};
};
}  // namespace engine
