/*
 * Runs scripted sequences and story variables through a small two-scene game built from the JSON
 * below. A test enters a scene, starts a sequence by name and steps frames at 60 a second; the
 * Probe component on the helper objects writes a line such as "Helper.Count 2" to the journal for
 * a handler it receives. The journal therefore shows which actions ran and in what order, while
 * the game state and the trace show who holds the cutscene. Entering Room already writes to the
 * journal, so tests that compare its contents clear it after entering.
 */
#include "AdventureFixture.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "adventure/SaveSlot.h"
#include "adventure/Variables.h"

using namespace advtest;
using adventure::GameState;

namespace {

// The waits decide the frame counts used below: 0.25 is 15 frames, 0.5 is 30, 1 is 60 and 10 is
// 600. Changing a wait or adding an action before one shifts the exact frame that a test looks at.
// "blocking" marks the sequences that hold the cutscene while they run; "Explicit" and "World" ask
// for the cutscene through an action instead, which follows different rules when another sequence
// ends.
const char* kAssets = R"({
  "globalVariables": [{"id": 36, "name": "NoMenu", "initial": false}, {"id": 10, "name": "Flea", "initial": true}],
  "items": [{"name": "Palka", "id": 3}, {"name": "Pugovka", "id": 5}],
  "controllers": [{"name": "AntMoves", "parameters": [{"name": "Jump", "type": "trigger"}], "default": "Idle",
    "states": [{"name": "Idle", "duration": 1, "loop": true}, {"name": "Jump", "duration": 0.5, "next": "Idle"}],
    "transitions": [{"to": "Jump", "conditions": [{"trigger": "Jump"}]}]}],
  "adventure": [{"name": "settings", "hookObject": "Helper", "startupSequence": "GameStart", "startItems": [3]}],
  "sequences": [
    {"name": "GameStart", "actions": [{"call": "Helper", "handler": "Say", "arg": "game start"}]},
    {"name": "RoomIntro", "actions": [{"call": "Helper", "handler": "Say", "arg": "room start"}]},
    {"name": "Cut", "blocking": true, "actions": [
      {"call": "Helper", "handler": "Ping"}, {"wait": 1}, {"call": "Helper", "handler": "Count", "arg": 2}]},
    {"name": "Background", "actions": [{"wait": 0.5}, {"setGlobal": 36, "value": true}]},
    {"name": "Uncut", "blocking": true, "actions": [{"cutscene": false}, {"wait": 1}]},
    {"name": "Explicit", "actions": [{"cutscene": true}, {"wait": 2}, {"cutscene": false}]},
    {"name": "Leave", "blocking": true, "actions": [{"setLocal": 1, "value": true}, {"scene": "Hall"}]},
    {"name": "LongCut", "blocking": true, "actions": [{"wait": 10}, {"call": "Helper", "handler": "Ping"}]},
    {"name": "HallIntro", "blocking": true, "actions": [{"wait": 1}]},
    {"name": "Walk", "blocking": true, "actions": [
      {"movePlayer": [100, 50], "run": true}, {"call": "Helper", "handler": "Ping"},
      {"movePlayer": "Marker"}, {"call": "Helper", "handler": "Count", "arg": 1}]},
    {"name": "Sturdy", "actions": [
      {"call": "Helper", "handler": "Boom"}, {"call": "Helper", "handler": "Count", "arg": 7}]},
    {"name": "SelfStop", "blocking": true, "actions": [
      {"call": "Helper", "handler": "StopEverything"}, {"call": "Helper", "handler": "Ping"}, {"wait": 1}]},
    {"name": "Inner", "actions": [{"wait": 0.25}, {"call": "Helper", "handler": "Count", "arg": 1}]},
    {"name": "Outer", "actions": [{"sequence": "Inner"}, {"call": "Helper", "handler": "Count", "arg": 2}]},
    {"name": "Jump", "actions": [{"trigger": "Jump", "on": "Ant"}, {"trigger": "Jump", "on": "Helper"}]},
    {"name": "World", "actions": [
      {"giveItem": 5}, {"takeItem": 3}, {"hotspot": "Door", "on": false}, {"menu": "InventoryUp", "on": true, "fade": false},
      {"hook": "Count", "arg": 9}, {"setLocalId": 7, "value": true}, {"cutscene": true}]}
  ]})";

// The order of localVariables matters: position 0 is id 7, position 1 is id 8 and position 2 is id
// 20, the one that starts true. Ant carries its AnimationPlayer on the child Body, not on itself,
// so that the trigger test covers the search below the named object. Bar starts hidden so that
// showing it is a visible change.
const char* kRoom = R"({"name": "Room", "buildIndex": 0, "startSequence": "RoomIntro",
  "localVariables": [{"id": 7, "name": "A"}, {"id": 8, "name": "B"}, {"id": 20, "name": "C", "value": true}],
  "objects": [
    {"name": "Helper", "components": [{"type": "Probe"}]},
    {"name": "Marker", "position": [300, 40]},
    {"name": "Ant", "children": [{"name": "Body", "components": [{"type": "AnimationPlayer", "controller": "AntMoves"}]}]},
    {"name": "Door", "components": [{"type": "Hotspot", "size": [10, 10]}]},
    {"name": "Bar", "components": [{"type": "Menu", "menuName": "InventoryUp", "on": false}]}]})";

// Differs from Room on purpose: it has no locals, its start sequence is blocking, and it names a
// hook object of its own. Helper carries a Probe here too, so a hook sent to the wrong object
// would still leave a line in the journal and be noticed.
const char* kHall = R"({"name": "Hall", "buildIndex": 1, "startSequence": "HallIntro", "hookObject": "HallHelper",
  "objects": [{"name": "Helper", "components": [{"type": "Probe"}]},
              {"name": "HallHelper", "components": [{"type": "Probe"}]}]})";

// Each call builds a separate game with its own world, so variables, journal and running sequences
// do not carry over from one test to the next.
Game MakeGame() { return Game(kAssets, {kRoom, kHall}, RegisterProbe); }

}  // namespace

TEST(AdventureVariables, GlobalsKeepTheirDefinitionsApartFromTheCurrentValues) {
    Game g = MakeGame();
    auto& fw = g.Fw();
    EXPECT_FALSE(fw.GetGlobal(36));
    EXPECT_TRUE(fw.GetGlobal(10));
    fw.SetGlobal(36, true);
    fw.SetGlobal(10, false);
    EXPECT_TRUE(fw.GetGlobal(36));
    // Setting the current value must leave the definition alone, because the reset further down
    // has nothing else to go back to.
    EXPECT_FALSE(fw.GetGlobalInitial(36));
    EXPECT_TRUE(fw.GetGlobalInitial(10));

    // A number content never defined: kept, and said once, not every frame.
    fw.SetGlobal(77, true);
    EXPECT_TRUE(fw.GetGlobal(77));
    for (int i = 0; i < 3; ++i) fw.GetGlobal(77);
    int warnings = 0;
    for (auto& l : g.W().GetLog().Lines()) warnings += l.text.find("global variable 77") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    // Defined numbers return to their initial values, 36 to false and 10 to true. Number 77 has no
    // definition, so its stored value goes and it reads as false again.
    fw.ResetVariables();
    EXPECT_FALSE(fw.GetGlobal(36));
    EXPECT_TRUE(fw.GetGlobal(10));
    EXPECT_FALSE(fw.GetGlobal(77));
}

TEST(AdventureVariables, LocalsByPositionAndByIdBelongToTheActiveScene) {
    Game g = MakeGame();
    g.Enter("Room");
    auto& fw = g.Fw();
    EXPECT_EQ(fw.GetLocal(2), std::optional<bool>(true));
    EXPECT_TRUE(fw.SetLocal(1, true));  // position 1 is id 8
    EXPECT_EQ(fw.GetLocalById(8), std::optional<bool>(true));
    EXPECT_TRUE(fw.SetLocalById(7, true));
    EXPECT_EQ(fw.GetLocal(0), std::optional<bool>(true));

    // Past the end, or an id the scene lacks: absent, changed nothing, one warning each.
    EXPECT_FALSE(fw.SetLocal(3, true));
    EXPECT_EQ(fw.GetLocal(3), std::nullopt);
    EXPECT_EQ(fw.GetLocalById(99), std::nullopt);
    EXPECT_FALSE(fw.SetLocalById(99, true));
    int warnings = 0;
    for (auto& l : g.W().GetLog().Lines()) warnings += l.text.find("has no local variable") != std::string::npos;
    // Four calls failed above, but position 3 and id 99 were each asked for twice, once to read
    // and once to write, and the second request adds no line.
    EXPECT_EQ(warnings, 2);

    // A reset goes back to what the scene content says, not to false throughout: position 0 was
    // set to true and falls back, while position 2 is defined as true and stays so.
    fw.ResetVariables();
    EXPECT_EQ(fw.GetLocal(0), std::optional<bool>(false));
    EXPECT_EQ(fw.GetLocal(2), std::optional<bool>(true));

    g.Enter("Hall");  // a scene without locals
    EXPECT_EQ(fw.GetLocal(0), std::nullopt);
}

TEST(AdventureSequences, BlockingSequenceHoldsTheCutsceneAndWaitsInGameTime) {
    Game g = MakeGame();
    g.Enter("Room");
    // Throws away what entering the room traced, so that the comparison at the end sees just the
    // lines that Cut caused.
    g.NewTrace();
    auto& journal = JournalOf(g.W());
    journal.clear();
    ASSERT_TRUE(g.Fw().RunSequence("Cut"));
    // The actions up to the first wait run inside the call.
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping"}));
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    // Cut waits one second, which is 60 frames. After 59 it must still be waiting, which pins the
    // end to one exact frame.
    g.Frames(59);
    EXPECT_EQ(journal.size(), 1u);
    g.Frames(1);  // one second at 60 frames per second
    EXPECT_EQ(journal.back(), "Helper.Count 2");
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
    // The sequence is announced before the state changes, and both the start and the end of the
    // hold show up once.
    EXPECT_EQ(Only(g.NewTrace(), {"gamestate", "sequence"}),
              (std::vector<std::string>{"sequence Cut", "gamestate cutscene", "gamestate normal"}));
}

TEST(AdventureSequences, TwoBlockingSequencesHoldTheCutsceneUntilTheLastEnds) {
    Game g = MakeGame();
    g.Enter("Room");
    g.Fw().RunSequence("Cut");
    // The two runs of the same sequence overlap: the first spans frames 0 to 60, the second 30 to
    // 90. At frame 60 one hold is left, so the state may not drop to normal before frame 90.
    g.Frames(30);
    g.Fw().RunSequence("Cut");
    g.Frames(30);  // the first one ends here
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    g.Frames(30);
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
    // A non-blocking one never touches the state.
    g.Fw().RunSequence("Background");
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
    g.Frames(30);
    EXPECT_TRUE(g.Fw().GetGlobal(36));
}

TEST(AdventureSequences, TheHoldOutlastsRequestsAndGivesBackWhatWasAskedFor) {
    Game g = MakeGame();
    g.Enter("Room");
    // Inside a blocking sequence a request for normal play waits for its end.
    g.Fw().RunSequence("Uncut");
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    g.Frames(30);
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    // The wait is over after 60 frames; 30 and 31 make 61, one to spare.
    g.Frames(31);
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);

    // A cutscene that another sequence started outlives a blocking one.
    g.Fw().RunSequence("Explicit");
    g.Fw().RunSequence("Cut");
    // Cut ends at frame 60, while Explicit waits two seconds and asks for normal play at frame
    // 120. In between nobody holds the cutscene, yet the state stays because Explicit's own
    // request still stands. The 60 frames further down bring the total to 121.
    g.Frames(61);
    EXPECT_FALSE(g.Fw().CutsceneHeld());
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    g.Frames(60);
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);

    // The state before the hold comes back after it.
    g.Fw().SetGameState(GameState::Paused);
    g.Fw().RunSequence("Cut");
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    g.Frames(61);
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Paused);
}

TEST(AdventureSequences, StartUpSequenceRunsOnceAGameAndTheSceneStartOnEveryEntry) {
    Game g = MakeGame();
    auto& journal = JournalOf(g.W());
    g.Enter("Room");
    // The journal was not cleared before entering, so it proves the order too: the start-up
    // sequence speaks before the scene's own start sequence.
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Say game start", "Helper.Say room start"}));
    journal.clear();
    g.Enter("Hall");
    g.Enter("Room");
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Say room start"}));

    journal.clear();
    g.Fw().AllowStartupSequenceAgain();
    // A scene change is carried out on the next frame rather than inside the call, hence the
    // single frame before the journal is read.
    g.Fw().ChangeScene("Room", true, true);
    g.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Say game start", "Helper.Say room start"}));
}

TEST(AdventureSequences, SceneChangeEndsEverySequenceAndTheNewSceneTakesTheCutsceneOver) {
    Game g = MakeGame();
    g.Enter("Room");
    auto& journal = JournalOf(g.W());
    g.Fw().RunSequence("LongCut");
    // Both actions of Leave run inside this call. setLocal comes first, so position 1, which is id
    // 8, is written while Room is still the active scene.
    g.Fw().RunSequence("Leave");
    EXPECT_TRUE(g.Fw().IsChangingScene());
    g.NewTrace();
    g.Frames(1);
    EXPECT_EQ(g.W().ActiveSceneName(), "Hall");
    // Hall's blocking start sequence holds the cutscene on: no flicker to normal between.
    EXPECT_EQ(Only(g.NewTrace(), {"gamestate", "scene"}), (std::vector<std::string>{"scene Hall"}));
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    EXPECT_EQ(g.W().Shared<adventure::SceneStore>().Find("Room")->locals.at(8), true);  // setLocal 1 was kept
    journal.clear();
    g.Frames(60);
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
    // These 600 frames alone cover LongCut's ten-second wait, so its Ping would have reached the
    // journal by now if the sequence had survived the change.
    g.Frames(600);
    EXPECT_TRUE(journal.empty());  // LongCut never came back
}

TEST(AdventureSequences, AStoppedBlockingSequenceGivesTheGameBackWhenNothingElseHoldsIt) {
    Game g = MakeGame();
    g.Enter("Room");
    g.Fw().RunSequence("LongCut");
    // RoomIntro, which runs on re-entry, is not blocking and has no wait. It neither takes over
    // the hold that LongCut leaves behind nor is still running when the frame is over.
    g.Fw().ChangeScene("Room", false, true);
    g.Frames(1);
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
    EXPECT_FALSE(g.Fw().IsSequenceRunning());
}

TEST(AdventureSequences, WhileTheFrameworkIsOffSequencesStandStill) {
    Game g = MakeGame();
    g.Enter("Room");
    auto& journal = JournalOf(g.W());
    journal.clear();
    g.Fw().RunSequence("Cut");
    g.Frames(30);
    g.Fw().TurnOff();
    // Twice the length of the wait passes here without counting. Of the 60 frames 30 were used
    // before the switch-off, so 29 more leave one to go and the next one finishes it.
    g.Frames(120);
    EXPECT_EQ(journal.size(), 1u);
    g.Fw().TurnOn();
    g.Frames(29);
    EXPECT_EQ(journal.size(), 1u);
    g.Frames(1);
    EXPECT_EQ(journal.back(), "Helper.Count 2");

    // Started while off, it does not even begin.
    journal.clear();
    g.Fw().TurnOff();
    g.Fw().RunSequence("Cut");
    EXPECT_TRUE(journal.empty());
    g.Fw().TurnOn();
    g.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping"}));
}

TEST(AdventureSequences, MovePlayerWaitsForTheWalkToEnd) {
    Game g = MakeGame();
    g.Enter("Room");
    auto& journal = JournalOf(g.W());
    journal.clear();
    g.Fw().RunSequence("Walk");
    // The first move is issued inside RunSequence, so the target is already set before a frame has
    // passed.
    EXPECT_EQ(g.Player().target, engine::Vec3(100, 50, 0));
    EXPECT_TRUE(g.Player().running);
    g.Frames(10);
    EXPECT_TRUE(journal.empty());
    g.Player().Arrive();
    // One frame is enough for the sequence to notice the arrival, run Ping and issue the second
    // move, which is why the new target can be checked straight away.
    g.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping"}));
    EXPECT_EQ(g.Player().target, engine::Vec3(300, 40, 0));  // the marker object's position
    // The second move does not mention "run", and the running of the first must not leak into it.
    EXPECT_FALSE(g.Player().running);
    g.Player().Arrive();
    g.Frames(1);
    EXPECT_EQ(journal.back(), "Helper.Count 1");

    // Without a player character the step is skipped, not waited on for ever.
    journal.clear();
    g.Player().present = false;
    g.Fw().RunSequence("Walk");
    // With both moves skipped nothing is left to wait for, so the whole sequence finishes inside
    // the call and the cutscene is given back without a frame being stepped.
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping", "Helper.Count 1"}));
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
}

TEST(AdventureSequences, FailuresAndStopsInsideASequenceLeaveNothingHanging) {
    Game g = MakeGame();
    g.Enter("Room");
    auto& journal = JournalOf(g.W());
    journal.clear();
    // A handler that throws is logged; the sequence goes on.
    g.Fw().RunSequence("Sturdy");
    EXPECT_TRUE(g.Logged("boom"));
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Count 7"}));

    // A handler that stops every sequence stops its own caller too.
    journal.clear();
    g.Fw().RunSequence("SelfStop");
    // Ping stands right after the stopping handler and must not run: the sequence has to check
    // that it is still alive before going on to its next action. The hold is released as well, or
    // the game would stay in the cutscene.
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.StopEverything"}));
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
    EXPECT_FALSE(g.Fw().IsSequenceRunning());
}

TEST(AdventureSequences, NestedSequenceRunsToItsEndFirst) {
    Game g = MakeGame();
    g.Enter("Room");
    auto& journal = JournalOf(g.W());
    journal.clear();
    g.Fw().RunSequence("Outer");
    // Inner waits 0.25 seconds, exactly 15 frames. Outer goes on in the same frame in which Inner
    // ends, so both counts are there at once.
    g.Frames(15);
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Count 1", "Helper.Count 2"}));
}

TEST(AdventureSequences, ActionsReachItemsHotspotsMenusHooksAndTheGameState) {
    Game g = MakeGame();
    g.Enter("Room");
    auto& fw = g.Fw();
    fw.RestartInventory();
    auto& journal = JournalOf(g.W());
    journal.clear();
    fw.RunSequence("World");
    // Item 3 is listed in the settings' startItems; giving 5 and taking 3 leaves 5 alone.
    EXPECT_EQ(fw.GetInventory().Items(), (std::vector<int>{5}));
    EXPECT_FALSE(fw.FindHotspot("Door")->IsOn());
    // No frame has been stepped since the call, so the menu must be visible at once; the action
    // asks for no fade.
    EXPECT_TRUE(fw.FindMenu("InventoryUp")->IsVisible());
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Count 9"}));  // the settings' hook object
    EXPECT_EQ(fw.GetLocalById(7), std::optional<bool>(true));
    // World is not blocking and has already finished. The state comes from its last action and
    // lasts beyond the sequence, unlike a hold.
    EXPECT_EQ(fw.GetGameState(), GameState::Cutscene);

    // A scene may name its own hook object.
    g.Enter("Hall");
    journal.clear();
    EXPECT_TRUE(fw.CallHook("Count", engine::HandlerArg::Int(4)));
    EXPECT_EQ(journal, (std::vector<std::string>{"HallHelper.Count 4"}));
    EXPECT_FALSE(fw.CallHook("NoSuchHook"));
    EXPECT_TRUE(g.Logged("no handler \"NoSuchHook\""));
}

TEST(AdventureSequences, TriggersReachTheAnimationPlayerOnTheObjectOrBelowIt) {
    Game g = MakeGame();
    g.Enter("Room");
    g.NewTrace();
    g.Fw().RunSequence("Jump");
    // The second action aims at Helper, which has no AnimationPlayer on or below it. It adds a log
    // line but no trigger to the trace, and it does not disturb the first.
    EXPECT_EQ(Only(g.NewTrace(), {"trigger"}), (std::vector<std::string>{"trigger Jump on Body"}));
    EXPECT_TRUE(g.Logged("no animation controller on \"Helper\""));
}
