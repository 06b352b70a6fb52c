/*
 * Steps a World and checks which state, frame, sprite, event or curve value an AnimationPlayer has
 * reached after a known number of steps. The fixture builds one object with a renderer, a player
 * and a listener, and gives it the controller in kAnt; many tests then set a small controller of
 * their own. Parameters, triggers and Play calls go in through the player; results come back from
 * the player, the renderer, the shared event list and the world's log and traces. A step is a
 * sixtieth of a second until a test calls SetFps, so 6 steps make one frame at 10 per second.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MediaFixture.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/SpriteRenderer.h"

using namespace engine;
using namespace mediatest;

namespace {

using Heard = std::vector<std::string>;

// Hears the animation events of its object; writes them, with the frame, into
// the world (where they outlive the object).
struct Listener : Component {
    // The number after the @ is the world's step count, not the time in the clip, so it runs on
    // when a test changes the controller or clears the list.
    void Note(const std::string& s) { GetWorld().Shared<Heard>().push_back(s + "@" + std::to_string(GetWorld().Frame())); }
    void Ping() { Note("Ping"); }
    void Step(int n) { Note("Step " + std::to_string(n)); }
    void Say(const std::string& s) { Note("Say " + s); }
    // Changes the state from inside an event, while the player is still in the middle of its step.
    void Leave() {
        Note("Leave");
        Find<AnimationPlayer>()->Play("Other");
    }
    // The note is written first because the object, and this listener with it, is given up by
    // Destroy; nothing of the listener may be used after that call.
    void Vanish() {
        Note("Vanish");
        GetWorld().Destroy(GetObject());
    }
    static void Describe(TypeBuilder<Listener>& d) {
        // These names are what "handler" in a controller's JSON refers to. The argument comes from
        // the event's own entry: "int": 2 reaches Step as 2, "text": "end" reaches Say as "end",
        // and Ping takes none.
        d.Handler("Ping", &Listener::Ping)
            .Handler("Step", &Listener::Step)
            .Handler("Say", &Listener::Say)
            .Handler("Leave", &Listener::Leave)
            .Handler("Vanish", &Listener::Vanish);
    }
};

// The defaults (Sleeping false, Speed 0, Mood 1) meet no condition out of Idle, so the ant rests
// there until a test sets something. Jump has no "from" and can be taken from any state, while
// Wave needs Idle. Sleep, Happy and Wave have a duration but no frames. At 10 frames per second
// Idle loops in 0.2 s (12 steps) and Jump lasts 0.4 s (24 steps); many step counts in the tests
// rest on these lengths.
const char* kAnt = R"({"name": "Ant",
  "parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Wave", "type": "trigger"},
                 {"name": "Sleeping", "type": "bool"}, {"name": "Speed", "type": "float", "default": 0},
                 {"name": "Mood", "type": "int", "default": 1}],
  "default": "Idle",
  "states": [
    {"name": "Idle", "frames": ["Idle_0", "Idle_1"], "frameRate": 10, "loop": true},
    {"name": "Jump", "frames": ["Jump_0", "Jump_1", "Jump_2", "Jump_3"], "frameRate": 10, "next": "Idle"},
    {"name": "Sleep", "duration": 1, "loop": true},
    {"name": "Run", "frames": ["Run_0"], "loop": true},
    {"name": "Happy", "duration": 0.5, "loop": true},
    {"name": "Wave", "duration": 0.2, "next": "Idle"}],
  "transitions": [
    {"to": "Jump", "conditions": [{"trigger": "Jump"}]},
    {"from": "Idle", "to": "Wave", "conditions": [{"trigger": "Wave"}]},
    {"from": "Idle", "to": "Sleep", "conditions": [{"param": "Sleeping", "equals": true}]},
    {"from": "Sleep", "to": "Idle", "conditions": [{"param": "Sleeping", "equals": false}]},
    {"from": "Idle", "to": "Run", "conditions": [{"param": "Speed", "greater": 0.5}]},
    {"from": "Run", "to": "Idle", "conditions": [{"param": "Speed", "less": 0.5}]},
    {"from": "Idle", "to": "Happy", "conditions": [{"param": "Mood", "equals": 2}]}]})";

// GoogleTest makes a new fixture for each test, so frame counts, heard events and parameters start
// afresh and the tests do not depend on their order.
class AnimationPlayerTest : public testing::Test {
protected:
    AnimationPlayerTest() {
        w.Types().Register<Listener>("Listener");
        AddSprites(w, "Idle_", 2);
        AddSprites(w, "Jump_", 4);
        AddSprites(w, "Run_", 1);
        ant.Attach<SpriteRenderer>();
        anim = &ant.Attach<AnimationPlayer>();
        ant.Attach<Listener>();
        antController = &AddController(w, kAnt);
        // Set last, since setting a controller shows its first frame at once: the sprites and the
        // renderer have to be there by then.
        anim->SetController(antController);
    }
    std::string Shown() const { return ant.Find<SpriteRenderer>()->SpriteName(); }

    // Must stay declared before ant, whose initializer already calls into the world; members are
    // initialized in the order of declaration.
    World w;
    Object& ant = w.CreateObject("Ant");
    // The same list that Listener::Note writes to, handed out by reference so that a test can also
    // clear it.
    Heard& heard() { return w.Shared<Heard>(); }

    AnimationPlayer* anim = nullptr;
    const AnimationController* antController = nullptr;
};

TEST_F(AnimationPlayerTest, ConditionsPickTheTransition) {
    struct Case {
        const char* what;
        std::function<void(AnimationPlayer&)> set;
        const char* state;
    };
    // The two Speed cases sit on either side of "greater" 0.5: 0.6 leads to Run, 0.5 does not. The
    // cases that expect Idle set a value that meets no condition.
    const Case cases[] = {
        {"bool equals true", [](AnimationPlayer& a) { a.SetBool("Sleeping", true); }, "Sleep"},
        {"float above the threshold", [](AnimationPlayer& a) { a.SetFloat("Speed", 0.6f); }, "Run"},
        {"float at the threshold is not above it", [](AnimationPlayer& a) { a.SetFloat("Speed", 0.5f); }, "Idle"},
        {"int equals", [](AnimationPlayer& a) { a.SetInteger("Mood", 2); }, "Happy"},
        {"int of another value", [](AnimationPlayer& a) { a.SetInteger("Mood", 3); }, "Idle"},
        {"trigger from any state", [](AnimationPlayer& a) { a.FireTrigger("Jump"); }, "Jump"},
    };
    // Also after frames in which nothing could be taken: a parameter written
    // then is seen at the next frame all the same.
    for (int idleFrames : {0, 30})
        for (auto& c : cases) {
            // Setting the controller again, though it is the same one, brings back Idle and the
            // default parameters, so no case sees what the one before it set.
            anim->SetController(antController);
            for (int i = 0; i < idleFrames; ++i) w.Step();
            ASSERT_EQ(anim->CurrentStateName(), "Idle");
            c.set(*anim);
            w.Step();
            EXPECT_EQ(anim->CurrentStateName(), c.state) << c.what << " after " << idleFrames << " idle frames";
        }
}

TEST_F(AnimationPlayerTest, TriggerIsTracedConsumedAndTheClipHandsOverToItsNextState) {
    anim->FireTrigger("Jump");
    // The trace is written when the trigger is fired, before any step has looked at it.
    EXPECT_EQ(TraceTexts(w, "trigger"), std::vector<std::string>{"trigger Jump on Ant"});
    w.Step();
    ASSERT_TRUE(anim->InState("Jump"));
    // GetBool also reads a trigger and tells whether it is still waiting to be taken.
    EXPECT_FALSE(anim->GetBool("Jump"));  // taken by the transition
    // 4 frames at 10 per second: 0.4 s, the transition's own frame included.
    std::vector<std::string> shown{Shown()};
    // The step that took the transition was the first of the jump's 24, so these 22 bring it to
    // 23, the last one inside the clip. The step after the loop is the 24th and reaches 0.4 s.
    for (int i = 0; i < 22; ++i) {
        w.Step();
        // Notes a sprite just when it changes, so the list shows the order of the frames and would
        // reveal a skipped or repeated one.
        if (shown.back() != Shown()) shown.push_back(Shown());
    }
    EXPECT_TRUE(anim->InState("Jump"));
    EXPECT_EQ(shown, (std::vector<std::string>{"Jump_0", "Jump_1", "Jump_2", "Jump_3"}));
    w.Step();
    EXPECT_TRUE(anim->InState("Idle"));
    EXPECT_EQ(Shown(), "Idle_0");
    Steps(w, 30);
    EXPECT_TRUE(anim->InState("Idle")) << "a consumed trigger must not fire again";
}

TEST_F(AnimationPlayerTest, TriggerStaysSetUntilAStateTakesItOrItIsReset) {
    anim->FireTrigger("Jump");
    w.Step();
    anim->FireTrigger("Wave");  // only Idle leads to Wave
    // Step 11 of the jump's 24: Wave has been waiting for ten steps, and the jump has neither
    // taken nor dropped it.
    Steps(w, 10);
    EXPECT_TRUE(anim->InState("Jump"));
    EXPECT_TRUE(anim->GetBool("Wave"));
    Steps(w, 14);  // the jump ends: back in Idle
    // The jump is over at its step 24, and this is step 26. Wave lasts 12 steps, so it is still
    // playing whether it was entered on this step or the one before.
    w.Step();
    EXPECT_TRUE(anim->InState("Wave"));

    anim->SetController(antController);
    anim->FireTrigger("Jump");
    w.Step();
    anim->FireTrigger("Wave");
    anim->ClearTrigger("Wave");
    // Step 31 counted from the jump, seven past its end. A Wave that was still set would have been
    // taken by now and, at 12 steps long, would still be playing.
    Steps(w, 30);
    EXPECT_TRUE(anim->InState("Idle"));
}

TEST_F(AnimationPlayerTest, FrameIndexStaysOnTheBeatOverLongRuns) {
    // 24 frames per second against 60 steps per second: frame boundaries fall
    // exactly on every fifth step, where summed steps come out a hair short.
    AddSprites(w, "Beat_", 5);
    anim->SetController(&AddController(w, R"({"name": "Beat", "states": [
        {"name": "Beat", "frames": ["Beat_0", "Beat_1", "Beat_2", "Beat_3", "Beat_4"], "frameRate": 24, "loop": true}]})"));
    for (int s = 1; s <= 6000; ++s) {
        w.Step();
        // The frame is s / 60 * 24 = 2s / 5 in whole numbers, wrapped over the 5 frames, so the
        // expected value has no rounding of its own. Step 5 gives 2, step 12 gives 4, and step 13
        // gives 5, which wraps to 0.
        const int expected = (2 * s / 5) % 5;
        ASSERT_EQ(anim->GetCurrentFrame(), expected) << "step " << s;
        ASSERT_EQ(Shown(), "Beat_" + std::to_string(expected)) << "step " << s;
    }
    // 100 s over a pass of 5/24 s is 480 passes: progress counts whole passes and does not wrap at
    // 1.
    EXPECT_DOUBLE_EQ(anim->StateProgress(), 6000 / 60.0 / (5 / 24.0));
}

TEST_F(AnimationPlayerTest, EventsFireOncePerPassInOrderAlsoWhenAStepSkipsFrames) {
    AddSprites(w, "Loop_", 4);
    // The events are listed out of time order on purpose of the check: they must come by their
    // place in the pass, frame 0, frame 2, then the end.
    anim->SetController(&AddController(w, R"({"name": "Events", "states": [
        {"name": "Loop", "frames": ["Loop_0", "Loop_1", "Loop_2", "Loop_3"], "frameRate": 10, "loop": true,
         "events": [{"normalizedTime": 1, "handler": "Say", "text": "end"},
                    {"frame": 2, "handler": "Step", "int": 2},
                    {"frame": 0, "handler": "Ping"}]}]})"));
    Steps(w, 60);  // 2.5 passes of 0.4 s
    // Frame 2 is reached at 0.2 s, step 12, and the pass ends at 0.4 s, step 24. On that step the
    // old pass's end comes before frame 0 of the new one.
    EXPECT_EQ(heard(), (std::vector<std::string>{"Ping@1", "Step 2@12", "Say end@24", "Ping@24", "Step 2@36",
                                                         "Say end@48", "Ping@48", "Step 2@60"}));
    heard().clear();
    w.SetFps(1);  // one step of a whole second: 2.5 passes at once
    w.Step();
    // The step runs from 1.0 s to 2.0 s. "Step 2" at exactly 1.0 s was heard at step 60 and is not
    // repeated, while the end at exactly 2.0 s and the start of the next pass belong to this step.
    EXPECT_EQ(heard(), (std::vector<std::string>{"Say end@61", "Ping@61", "Step 2@61", "Say end@61", "Ping@61",
                                                         "Step 2@61", "Say end@61", "Ping@61"}));
}

TEST_F(AnimationPlayerTest, ClipEndEventAndTheNextStatesStartComeInOneBigStep) {
    anim->SetController(&AddController(w, R"({"name": "Once", "default": "Once", "states": [
        {"name": "Once", "duration": 0.3, "next": "After", "events": [{"normalizedTime": 1, "handler": "Say", "text": "done"}]},
        {"name": "After", "duration": 10, "events": [{"normalizedTime": 0, "handler": "Ping"}]}]})"));
    // A step is now 0.5 s, longer than the whole 0.3 s of Once.
    w.SetFps(2);
    w.Step();
    EXPECT_EQ(heard(), (std::vector<std::string>{"Say done@1", "Ping@1"}));
    EXPECT_TRUE(anim->InState("After"));
    EXPECT_NEAR(anim->StateProgress(), 0.2 / 10, 1e-9);  // the rest of the step went on in After
    // Brings After to 2.7 of its 10 s: its event at 0 has been heard and must not come again.
    Steps(w, 5);
    EXPECT_EQ(heard().size(), 2u);
}

TEST_F(AnimationPlayerTest, HandlerThatChangesOrDestroysItsAnimationPlayerEndsThatStep) {
    AddSprites(w, "Go_", 3);
    anim->SetController(&AddController(w, R"({"name": "Leaving", "states": [
        {"name": "Go", "frames": ["Go_0", "Go_1", "Go_2"], "frameRate": 10,
         "events": [{"frame": 1, "handler": "Leave"}, {"frame": 2, "handler": "Ping"}]},
        {"name": "Other", "duration": 1}]})"));
    // One step of 1 s would run past both events of Go, at 0.1 s and 0.2 s. Leave switches to
    // Other at the first, so the Ping behind it must stay unheard.
    w.SetFps(1);
    w.Step();
    EXPECT_EQ(heard(), std::vector<std::string>{"Leave@1"});
    EXPECT_TRUE(anim->InState("Other"));

    Object& ghost = w.CreateObject("Ghost");
    ghost.Attach<SpriteRenderer>();
    auto& ga = ghost.Attach<AnimationPlayer>();
    ghost.Attach<Listener>();
    ga.SetController(&AddController(w, R"({"name": "Vanishing", "states": [
        {"name": "Go", "duration": 1, "loop": true,
         "events": [{"normalizedTime": 0.5, "handler": "Vanish"}, {"normalizedTime": 0.7, "handler": "Ping"}]}]})"));
    // The list belongs to the world and still holds the Leave of the first half.
    heard().clear();
    w.Step();  // the sanitizer run watches this one
    // Ping at 0.7 lies in the same 1 s step as Vanish at 0.5, but its object has been destroyed by
    // then.
    EXPECT_EQ(heard(), std::vector<std::string>{"Vanish@2"});
    EXPECT_EQ(w.FindObject("Ghost"), nullptr);
}

TEST_F(AnimationPlayerTest, LayersKeepTheirOwnStatesAndTheTopLayerWithFramesDraws) {
    AddSprites(w, "Walk_", 2);
    AddSprites(w, "Wave_", 2);
    anim->SetController(&AddController(w, R"({"name": "Layered",
      "parameters": [{"name": "Wave", "type": "trigger"}],
      "layers": [
        {"states": [{"name": "Walk", "frames": ["Walk_0", "Walk_1"], "frameRate": 10, "loop": true}]},
        {"name": "Gestures", "default": "Empty",
         "states": [{"name": "Wave", "frames": ["Wave_0", "Wave_1"], "frameRate": 10, "next": "Empty"},
                    {"name": "Empty"}],
         "transitions": [{"to": "Wave", "conditions": [{"trigger": "Wave"}]}]}]})"));
    w.Step();
    EXPECT_EQ(anim->LayerCount(), 2);
    EXPECT_EQ(anim->CurrentStateName(0), "Walk");
    EXPECT_EQ(anim->CurrentStateName(1), "Empty");
    // A layer past the last one gives an empty name.
    EXPECT_EQ(anim->CurrentStateName(2), "");
    EXPECT_EQ(Shown(), "Walk_0");
    anim->FireTrigger("Wave");
    w.Step();
    EXPECT_TRUE(anim->InState("Wave", 1));
    EXPECT_TRUE(anim->InState("Walk", 0));
    EXPECT_EQ(Shown(), "Wave_0");
    // With the step that took the trigger these make 12, the wave's full length. Empty has no
    // frames, so the drawing falls back to the walk below, which kept its own time meanwhile.
    Steps(w, 11);  // the wave's 0.2 s are over
    EXPECT_TRUE(anim->InState("Empty", 1));
    EXPECT_EQ(Shown(), "Walk_0");  // 0.2 s into the 0.2 s walk loop
    EXPECT_TRUE(anim->Play("Wave"));  // found on the layer that has it
    EXPECT_TRUE(anim->InState("Wave", 1));

    // On a single layer, a state without frames leaves the last frame showing.
    anim->SetController(&AddController(w, R"({"name": "Fidget", "default": "Empty", "states": [
        {"name": "Empty"}, {"name": "Fidget", "frames": ["Wave_0", "Wave_1"], "frameRate": 10, "next": "Empty"}]})"));
    anim->Play("Fidget");
    // Play starts at time 0 without using up a step, so the 0.2 s of Fidget end on the 12th step
    // and the 13th is spent in Empty.
    Steps(w, 13);
    EXPECT_TRUE(anim->InState("Empty", 0));
    EXPECT_EQ(Shown(), "Wave_1");
}

TEST_F(AnimationPlayerTest, NewControllerOrReactivationStartsOverAtTheDefaults) {
    AddSprites(w, "Bubble_", 1);
    const auto& bubble = AddController(w, R"({"name": "Bubble", "states": [
        {"name": "Closed", "frames": ["Bubble_0"]}]})");
    anim->SetBool("Sleeping", true);
    w.Step();
    ASSERT_TRUE(anim->InState("Sleep"));
    anim->SetController(&bubble);
    EXPECT_TRUE(anim->InState("Closed"));
    EXPECT_EQ(Shown(), "Bubble_0");  // at once, not at the next frame
    anim->SetController(antController);
    EXPECT_TRUE(anim->InState("Idle"));
    EXPECT_FALSE(anim->GetBool("Sleeping"));
    EXPECT_EQ(Shown(), "Idle_0");

    anim->SetBool("Sleeping", true);
    w.Step();
    // No step is needed between the two calls: going live again is itself what resets the state
    // and the parameters.
    ant.SetLive(false);
    ant.SetLive(true);
    EXPECT_TRUE(anim->InState("Idle"));
    EXPECT_FALSE(anim->GetBool("Sleeping"));

    // With this set, the same off and on must leave the state alone.
    anim->keepStateOnDisable = true;
    anim->SetBool("Sleeping", true);
    w.Step();
    ant.SetLive(false);
    ant.SetLive(true);
    EXPECT_TRUE(anim->InState("Sleep"));
}

TEST_F(AnimationPlayerTest, ATracedAnimatorTracesEveryStateItEntersWhilePlaying) {
    anim->traceStates = true;
    anim->FireTrigger("Jump");
    w.Step();                       // a transition
    Steps(w, 25);                   // the clip's end hands over to Idle
    // No step may follow before the traces are read: Speed is 0, so the next one would take Run
    // back to Idle and trace another entry.
    anim->Play("Run");              // asked for
    anim->Play("Run");              // already there: not entered again
    anim->SetController(antController);  // back to the defaults: no entry
    ant.SetLive(false);
    ant.SetLive(true);
    EXPECT_EQ(TraceTexts(w, "state"),
              (std::vector<std::string>{"state Jump on Ant", "state Idle on Ant", "state Run on Ant"}));
}

TEST_F(AnimationPlayerTest, UnknownNamesWarnAndChangeNothing) {
    struct Case {
        std::function<void(AnimationPlayer&)> call;
        const char* warning;
    };
    // Several of these would change the state if they got through: a set Sleeping leads to Sleep,
    // a Speed of 1 to Run and a set Jump to Jump. So the check for Idle after the step also proves
    // that nothing was written.
    const Case cases[] = {
        {[](AnimationPlayer& a) { a.FireTrigger("Nope"); }, "AnimationPlayer on Ant: no parameter \"Nope\" in controller \"Ant\""},
        {[](AnimationPlayer& a) { a.FireTrigger("Sleeping"); }, "parameter \"Sleeping\" is a bool, not a trigger"},
        {[](AnimationPlayer& a) { a.SetBool("Jump", true); }, "parameter \"Jump\" is a trigger, not a bool"},
        {[](AnimationPlayer& a) { a.SetInteger("Speed", 1); }, "parameter \"Speed\" is a float, not a int"},
        {[](AnimationPlayer& a) { a.Play("Nowhere"); }, "no state \"Nowhere\" in controller \"Ant\""},
        {[](AnimationPlayer& a) { a.Play("Jump", 3); }, "no state \"Jump\" on layer 3"},
        {[](AnimationPlayer& a) {
             a.SetController(nullptr);
             a.FireTrigger("Jump");
         },
         "AnimationPlayer on Ant has no controller: cannot set the trigger \"Jump\""},
    };
    for (auto& c : cases) {
        // Also gives the controller back after a case that took it away.
        anim->SetController(antController);
        c.call(*anim);
        EXPECT_TRUE(Logged(w, c.warning)) << c.warning;
        w.Step();
        EXPECT_EQ(anim->CurrentStateName(), anim->GetController() ? "Idle" : "") << c.warning;
    }
    // A refused FireTrigger leaves a warning but no trace.
    EXPECT_TRUE(TraceTexts(w, "trigger").empty());
}

TEST_F(AnimationPlayerTest, PlayJumpsAtOnceAndRestartsOnlyWhenGivenATime) {
    EXPECT_TRUE(anim->Play("Jump"));
    EXPECT_EQ(Shown(), "Jump_0");
    Steps(w, 12);
    // 12 steps are 0.2 s, which is the start of frame 2.
    EXPECT_EQ(anim->GetCurrentFrame(), 2);
    anim->Play("Jump");  // asked again, as a caller might every frame
    EXPECT_EQ(anim->GetCurrentFrame(), 2);
    // The time is a share of the clip, not seconds: 0.75 of 4 frames is frame 3.
    anim->Play("Jump", 0, 0.75);
    EXPECT_EQ(Shown(), "Jump_3");
    // A given 0 restarts the clip, unlike the call above that leaves the time out.
    anim->Play("Jump", 0, 0);
    EXPECT_EQ(Shown(), "Jump_0");
    EXPECT_FALSE(anim->CurrentStateEnded());
    anim->Play("Idle");
    Steps(w, 30);  // 2.5 passes of a 0.2 s loop
    EXPECT_NEAR(anim->StateProgress(), 2.5, 1e-9);
}

TEST_F(AnimationPlayerTest, StatesAskedByNameAreFoundInTheControllerAndLayerAskedAbout) {
    // "Run" sits at another place in each controller, and on the second layer
    // of the last one: asking by the same name every frame must follow.
    const auto& reversed = AddController(w, R"({"name": "Reversed", "default": "Idle", "states": [
        {"name": "Run", "frames": ["Run_0"], "loop": true}, {"name": "Idle", "frames": ["Idle_0"], "loop": true}]})");
    const auto& layered = AddController(w, R"({"name": "Layered", "layers": [
        {"states": [{"name": "Idle", "frames": ["Idle_1"], "loop": true}]},
        {"name": "Upper", "default": "Empty", "states": [{"name": "Empty"}, {"name": "Run", "frames": ["Run_0"], "loop": true}]}]})");
    struct Case {
        const AnimationController* controller;
        const char* state;
        int layer;
        bool found;
        int playsOn;  // the layer it plays on
    };
    // Layer -1 searches all layers. Run is the fourth state in Ant, the first in Reversed and the
    // second on layer 1 of Layered, so a place remembered from one controller or layer would be
    // wrong in the next. Where found is false, playsOn is not read.
    const Case cases[] = {
        {antController, "Run", -1, true, 0}, {antController, "Run", 0, true, 0}, {antController, "Run", 1, false, 0},
        {&reversed, "Run", -1, true, 0},     {&reversed, "Idle", -1, true, 0},   {&layered, "Run", -1, true, 1},
        {&layered, "Run", 0, false, 0},      {&layered, "Run", 1, true, 1},      {&layered, "Idle", 1, false, 0},
        {antController, "Idle", -1, true, 0}, {antController, "Nope", -1, false, 0},
    };
    // The second round asks again for names already looked up in the first, after the controllers
    // have changed in between.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.controller->name) + " " + c.state + " on layer " + std::to_string(c.layer));
            // Left alone when it is already set, so that neighbouring cases ask the same
            // controller for different names and layers.
            if (anim->GetController() != c.controller) anim->SetController(c.controller);
            EXPECT_EQ(anim->HasState(c.state, c.layer), c.found);
            EXPECT_EQ(anim->Play(c.state, c.layer), c.found);
            if (c.found) {
                EXPECT_TRUE(anim->InState(c.state, c.playsOn));
            }
        }
}

TEST_F(AnimationPlayerTest, ExitTimeWaitsForItsPointInThePass) {
    anim->SetController(&AddController(w, R"({"name": "Swing",
      "parameters": [{"name": "Go", "type": "trigger"}],
      "states": [{"name": "Swing", "duration": 1, "loop": true}, {"name": "Done", "duration": 0.5}, {"name": "Rest"}],
      "transitions": [{"from": "Swing", "to": "Done", "conditions": [{"trigger": "Go"}], "exitTime": 0.5},
                      {"from": "Done", "to": "Rest", "exitTime": 1}]})"));
    Steps(w, 36);
    anim->FireTrigger("Go");  // at 0.6 of the first pass: too late for this one
    // Step 90, or 1.5 passes: the trigger has waited from 0.6 of the first pass to the exit point
    // of the second. The transition is taken on the step after the point is reached.
    Steps(w, 54);
    EXPECT_TRUE(anim->InState("Swing"));
    EXPECT_NEAR(anim->StateProgress(), 1.5, 1e-9);
    w.Step();
    EXPECT_TRUE(anim->InState("Done"));
    // The step that entered Done counts, so these make 30, its full 0.5 s. Without a "next" it
    // stays there, ended, until the following step takes the exit at 1.
    Steps(w, 29);
    EXPECT_TRUE(anim->CurrentStateEnded());
    w.Step();
    EXPECT_TRUE(anim->InState("Rest"));
}

TEST_F(AnimationPlayerTest, CurvesDriveTheObjectAndItsChildren) {
    Object& picture = w.CreateObject("Picture", &ant);
    picture.Attach<SpriteRenderer>();
    anim->SetController(&AddController(w, R"({"name": "Grow", "states": [{"name": "Grow", "duration": 0.5, "curves": [
        {"property": "scale", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.25, "value": [1, 2]}]},
        {"path": "Picture", "property": "alpha", "keys": [{"time": 0.25, "value": 0}, {"time": 0.5, "value": 1}]},
        {"path": "Picture", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.4, "value": false}]},
        {"path": "Nobody", "property": "position", "keys": [{"time": 0, "value": [1, 1]}]}]}]})"));
    EXPECT_EQ(ant.transform.Scale(), (Vec3{0, 0, 1}));  // posed at once
    Steps(w, 6);  // 0.1 s
    // 0.1 s is 0.4 of the way to the key at 0.25 s, so the scale is 0.4 of (1, 2).
    EXPECT_NEAR(ant.transform.Scale().x, 0.4, 1e-5);
    EXPECT_NEAR(ant.transform.Scale().y, 0.8, 1e-5);
    EXPECT_EQ(picture.Find<SpriteRenderer>()->color.a, 0);  // held before its first key
    Steps(w, 18);  // 0.4 s
    EXPECT_EQ(ant.transform.Scale(), (Vec3{1, 2, 1}));  // held after its last key
    // 0.4 s lies 0.15 s into the 0.25 s between the two alpha keys, which gives 0.6. The same step
    // reaches the "active" key at 0.4 s and switches the child off.
    EXPECT_NEAR(picture.Find<SpriteRenderer>()->color.a, 0.6, 1e-5);
    EXPECT_FALSE(picture.LiveSelf());
    // The missing child costs a warning, and the other curves still run.
    EXPECT_TRUE(Logged(w, "AnimationPlayer on Ant: no child \"Nobody\" to animate"));
}

// What the animator draws on and animates is kept between frames: a part
// taken away, a new one in its place or a renamed child must be picked up.
TEST_F(AnimationPlayerTest, FramesAndCurvesFollowThePartsThatReplaceTheOldOnes) {
    Object* picture = &w.CreateObject("Picture", &ant);
    picture->Attach<SpriteRenderer>();
    anim->SetController(&AddController(w, R"({"name": "Fade", "states": [{"name": "Fade",
        "frames": ["Idle_0", "Idle_1"], "frameRate": 10, "loop": true,
        "curves": [{"path": "Picture", "property": "alpha", "keys": [{"time": 0, "value": 0.5}]}]}]})"));
    Steps(w, 2);
    EXPECT_EQ(picture->Find<SpriteRenderer>()->color.a, 0.5f);

    struct Change {
        const char* what;
        std::function<Object*(World&, Object& ant, Object& old)> make;  // the new picture
    };
    const Change changes[] = {
        {"the child destroyed, another of its name made",
         [](World& w, Object& ant, Object& old) {
             // The old child is still waiting to be removed when its namesake is made, so for a
             // moment two children are called Picture.
             w.Destroy(old);
             Object& o = w.CreateObject("Picture", &ant);
             o.Attach<SpriteRenderer>();
             return &o;
         }},
        {"the child renamed away, another renamed to its name",
         [](World& w, Object& ant, Object& old) {
             Object& o = w.CreateObject("Spare", &ant);
             o.Attach<SpriteRenderer>();
             // Lets the animator run once with both children there and the old one still bound,
             // before the names change.
             Steps(w, 1);
             old.SetName("Retired");
             o.SetName("Picture");
             return &o;
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Object* old = picture;
        picture = c.make(w, ant, *old);
        // A destroyed object is gone after the next step: only a kept one is looked at.
        const bool kept = !old->IsDestroyed();
        // Moves the old picture off 0.5, so that a curve still writing to it would show.
        if (kept) old->Find<SpriteRenderer>()->color.a = 1;
        Steps(w, 1);
        EXPECT_EQ(picture->Find<SpriteRenderer>()->color.a, 0.5f);
        if (kept) {
            EXPECT_EQ(old->Find<SpriteRenderer>()->color.a, 1.f);
        }
    }

    // The ant's own renderer swapped for a new one: the frame goes on the new one.
    w.Destroy(*ant.Find<SpriteRenderer>());
    auto& fresh = ant.Attach<SpriteRenderer>();
    Steps(w, 1);
    EXPECT_FALSE(fresh.SpriteName().empty());
}

}  // namespace
