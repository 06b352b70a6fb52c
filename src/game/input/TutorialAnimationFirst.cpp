/*
 * Runs two tutorial figures as endless routines of animation and waiting. The first switches
 * between busy and clickable, and the loop and the pointer handlers share two flags, interactable
 * and overButton, to pick the cursor. A right click in the clickable phase ends the loop and
 * starts the speech, which finishes by calling the help controller. The second figure takes no
 * input and only shows and hides its bubble.
 */
#include "game/input/TutorialAnimationFirst.h"

#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/Sprite.h"
#include "game/input/HelpMessageController.h"

namespace game {

void CreateCursor(engine::World& world, const engine::Sprite* sprite) {
    SystemCursor& c = world.Shared<SystemCursor>();
    c.visible = true;
    ++c.madeCount;
    const std::string name = sprite ? sprite->name : std::string("none");
    // Pictures are compared by name, so the trace gets a line only on a change, while the count
    // above grows at every call.
    if (c.picture == name) return;
    c.picture = name;
    world.GetTrace().Add("system cursor " + name);
}

void TutorialAnimationFirst::Describe(engine::TypeBuilder<TutorialAnimationFirst>& d) {
    d.Field("helpController", &TutorialAnimationFirst::helpController)
        .Field("animator", &TutorialAnimationFirst::animator)
        .Field("speech", &TutorialAnimationFirst::speech)
        .Field("cursorHandSprite", &TutorialAnimationFirst::cursorHandSprite)
        .Field("cursorQuestionSprite", &TutorialAnimationFirst::cursorQuestionSprite)
        .Field("interactable", &TutorialAnimationFirst::interactable)
        .Field("overButton", &TutorialAnimationFirst::overButton);
}

void TutorialAnimationFirst::SetCursor(const engine::Sprite* s) { CreateCursor(GetWorld(), s); }

void TutorialAnimationFirst::SetSpeech(bool on) {
    if (engine::Object* s = speech.Get()) s->SetLive(on);
}

// Hides the bubble because Speak leaves it showing, and begins the cycle afresh with the busy
// phase.
void TutorialAnimationFirst::OnEnable() {
    SetSpeech(false);
    SetCursor(cursorHandSprite);
    StartRoutine(ShowLoop());
}

void TutorialAnimationFirst::OnDisable() {
    SetSpeech(false);
    StopAllRoutines();
    SetCursor(cursorHandSprite);
}

// One cycle lasts 10.5 s: busy up to 4.5 s, then clickable until the next pass clears the flag.
engine::Routine TutorialAnimationFirst::ShowLoop() {
    for (;;) {
        SetCursor(cursorHandSprite);
        interactable = false;
        GetWorld().GetTrace().Add("tutorial figure busy");
        if (engine::AnimationPlayer* a = animator.Get()) a->FireTrigger("StartTutorial");
        co_await engine::Seconds(AnimationTime);
        interactable = true;
        GetWorld().GetTrace().Add("tutorial figure clickable");
        // A pointer already resting on the figure brings no new OnHoverIn, so the cursor is
        // changed here.
        if (overButton) SetCursor(cursorQuestionSprite);
        co_await engine::Seconds(ClickableTime);
    }
}

unsigned TutorialAnimationFirst::PointerEvents() const {
    using namespace engine::pointer_event;
    // The press too: whatever takes presses above the figure would take the
    // press, and the click with it.
    return Enter | Exit | Down | Click;
}

void TutorialAnimationFirst::OnHoverIn(engine::PointerEvent&) {
    overButton = true;
    SetCursor(interactable ? cursorQuestionSprite : cursorHandSprite);
}

void TutorialAnimationFirst::OnHoverOut(engine::PointerEvent&) {
    overButton = false;
    SetCursor(cursorHandSprite);
}

void TutorialAnimationFirst::OnClicked(engine::PointerEvent& e) {
    if (!interactable || e.button != engine::PointerButton::Right) return;
    // Ends ShowLoop, which would otherwise turn the figure busy in mid-speech. The flag stays set,
    // so another right click restarts the speech and its 2 s wait.
    StopAllRoutines();
    StartRoutine(Speak());
}

engine::Routine TutorialAnimationFirst::Speak() {
    SetSpeech(true);
    GetWorld().GetTrace().Add("tutorial figure speaks");
    co_await engine::Seconds(SpeechTime);
    if (HelpMessageController* h = helpController.Get()) h->ShowNextContent(-1);
}

void TutorialAnimationFirst2::Describe(engine::TypeBuilder<TutorialAnimationFirst2>& d) {
    d.Field("animator", &TutorialAnimationFirst2::animator).Field("speech", &TutorialAnimationFirst2::speech);
}

void TutorialAnimationFirst2::OnStart() { StartRoutine(Loop()); }

// The bubble goes at 1.2 + 4.4 = 5.6 s and the animation is triggered again at once. Until the
// first 1.2 s are over, the bubble stays as the scene set it.
engine::Routine TutorialAnimationFirst2::Loop() {
    for (;;) {
        if (engine::AnimationPlayer* a = animator.Get()) a->FireTrigger("StartTutorial");
        co_await engine::Seconds(1.2);
        if (engine::Object* s = speech.Get()) s->SetLive(true);
        co_await engine::Seconds(4.4);
        if (engine::Object* s = speech.Get()) s->SetLive(false);
    }
}

}  // namespace game
