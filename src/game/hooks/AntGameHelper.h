#pragma once
#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace game {

enum class DialogInterface : int;

// What scripted sequences call into the game's own code for, by name: music
// fades, the cutscene cursor, achievement counting, goals and the review
// prompt. Each hook passes the call on to the component that does the work and
// does nothing when that component is not there.
//
// By name (fixed by the content):
//   FadeOutMusic, FadeInMusic, SetEmptyCutsceneCursor, SetNonEmptyCutsceneCursor,
//   _UnlockRolyPoly, _UnlockDistractor, _UnlockSneaky, _UnlockExploiter, _UnlockDJ,
//   _UnlockSycophant, _AddCoward, _AddStinky, _AddBully, _AddDelegator,
//   StartGoal (int), CompleteGoal (int), ShowReviewDialog (int activation place)
// A leading underscore and a capital are not ours to use as a C++ name, so the
// underscored hooks are methods without it.
class AntGameHelper : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<AntGameHelper>& d);

    // The name the kept hook object gets when neither the framework's settings
    // nor the first scene name another.
    static constexpr const char* DefaultObjectName = "AntGameHelper";

    // Whether the Android review dialog may still be shown: true unless the
    // stored value says otherwise; only an exact 1 counts as true.
    static bool ShouldShowRateUs(engine::World& world);
    static void SetShouldShowRateUs(engine::World& world, bool value);

    void FadeOutMusic();
    void FadeInMusic();
    void SetEmptyCutsceneCursor();
    void SetNonEmptyCutsceneCursor();

    void UnlockRolyPoly();
    void UnlockDistractor();
    void UnlockSneaky();
    void UnlockExploiter();
    void UnlockDJ();
    void UnlockSycophant();
    void AddCoward();
    void AddStinky();
    void AddBully();
    void AddDelegator();

    void StartGoal(int index);
    void CompleteGoal(int index);

    // 0: only players without a cloud import; 1: only players with one; any
    // other place: everyone.
    void ShowReviewDialog(int activationPlace);
    // The Android dialog's answer.
    static void OnReviewAnswer(engine::World& world, DialogInterface button);
};

// Makes the hook object, kept across every scene, when the first scene of a
// run becomes active, so no scene file has to carry it. Content that already
// has an AntGameHelper keeps its own and gets no second one.
void MakeHookObject(engine::World& world);

}  // namespace game
