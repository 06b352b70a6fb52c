/*
 * Drives the ant's thought bubbles and speeches through a running location and reads the outcome
 * from the trace, the warnings and the live objects. Target thoughts need three things together:
 * numbers in the stored list, the global that permits them and a scene named as a location. The
 * fixture supplies the first two, and the last test takes the third away. Requests are followed by
 * stepped or run time before displays are judged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../character/AntFixture.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/expressions/AntBubble.h"
#include "game/expressions/AntSpeech.h"
#include "game/expressions/ExpressionState.h"

using anttest::AntGame;
using game::AntBubble;
using game::AntSpeech;

namespace {

// Entries are split at line breaks and one counts only if the whole of it is a number: "7 " with
// its trailing space is dropped, "-2" is kept. Joining puts breaks between the numbers and none at
// the end.
TEST(TargetThoughts, StoredTextReadsBackAndSkipsWhatIsNoNumber) {
    struct Case {
        const char* text;
        std::vector<int> list;
    };
    const Case cases[] = {
        {"", {}}, {"3", {3}}, {"3\n12\n7", {3, 12, 7}}, {"\n\n4\n", {4}}, {"x\n5\n-2", {5, -2}}, {"7 \n8", {8}},
    };
    for (const Case& c : cases) EXPECT_EQ(AntBubble::SplitThoughts(c.text), c.list) << c.text;
    EXPECT_EQ(AntBubble::JoinThoughts({3, 12, 7}), "3\n12\n7");
    EXPECT_EQ(AntBubble::JoinThoughts({}), "");
}

struct Bubbles : ::testing::Test {
    AntGame g{"2_LOCATION"};
    AntBubble& Bubble() { return *g.world->FindFirst<AntBubble>(); }
    int Last() { return game::ExpressionState::Of(*g.world).lastShownRandomThought; }
    // List and global go together here; the test of refusals sets them one at a time.
    void Targets(const char* text) {
        g.world->Prefs().SetString(AntBubble::TargetListKey, text);
        g.Fw().SetGlobal(AntBubble::TargetThoughtsGlobal, true);
    }
};

// A free draw among three would pass 59 comparisons by luck about four times in 10^11, so 60
// rounds settle it.
TEST_F(Bubbles, RandomTargetNeverRepeatsWhileThereIsAChoice) {
    Targets("1\n4\n5");
    // Not in the list, so the first draw passes.
    int previous = -1;
    for (int i = 0; i < 60; ++i) {
        Bubble().ShowRandomTargetThought();
        g.Step();
        EXPECT_NE(Last(), previous) << "draw " << i;
        EXPECT_TRUE(Last() == 1 || Last() == 4 || Last() == 5);
        previous = Last();
    }
}

// With one target the no-repeat rule has to give way, or the second request would show nothing.
TEST_F(Bubbles, ASingleTargetIsShownEveryTime) {
    Targets("2");
    for (int i = 0; i < 3; ++i) {
        const size_t mark = g.Mark();
        Bubble().ShowRandomTargetThought();
        EXPECT_EQ(g.Traced(mark, "thought Thought02 shown on Ant (random)").size(), 1u);
    }
}

// The speech started first is the witness: a refused thought must leave it running.
TEST_F(Bubbles, NothingIsShownOrStoppedWithoutTheGlobalOrATarget) {
    g.world->Prefs().SetString(AntBubble::TargetListKey, "2");
    g.Call("ShowSpeech", engine::HandlerArg::Int(1));
    Bubble().ShowRandomTargetThought();  // global 31 is false
    g.Fw().SetGlobal(AntBubble::TargetThoughtsGlobal, true);
    g.world->Prefs().SetString(AntBubble::TargetListKey, "");
    Bubble().ShowRandomTargetThought();
    g.Step();
    EXPECT_TRUE(g.Obj("speechContent").LiveInTree());
    EXPECT_FALSE(Bubble().IsShowing());
}

// Both displays are cut off before their own end, so the change of scene itself has to free them.
TEST_F(Bubbles, AChangeOfSceneFreesBothDisplaysMidway) {
    g.Call("ShowThought", engine::HandlerArg::Int(1));
    g.Run(1);
    EXPECT_FALSE(AntBubble::CanShowBubble(*g.world));
    g.Call("ShowSpeech", engine::HandlerArg::Int(1));
    g.Run(1);
    EXPECT_FALSE(AntSpeech::CanShowSpeech(*g.world));
    g.ChangeScene("4_LOCATION");
    EXPECT_TRUE(AntBubble::CanShowBubble(*g.world));
    EXPECT_TRUE(AntSpeech::CanShowSpeech(*g.world));
}

// Asking for 40 twice still warns once, and a negative number is refused like one that is too
// high.
TEST_F(Bubbles, ANumberWithoutAPictureIsOneWarningAndNothingShows) {
    g.Call("ShowThought", engine::HandlerArg::Int(40));
    g.Call("ShowThought", engine::HandlerArg::Int(40));
    g.Call("ShowSpeech", engine::HandlerArg::Int(-1));
    g.Run(1);
    EXPECT_EQ(g.Warnings("no thought picture 40"), 1);
    EXPECT_EQ(g.Warnings("no speech picture -1"), 1);
    EXPECT_FALSE(g.Obj("bubbleContent").LiveInTree());
    EXPECT_FALSE(g.Obj("speechContent").LiveInTree());
}

// An ant outside the locations, and one whose bubble has no picture object.
const char* kScene = R"({"name": "Burrow", "buildIndex": 0,
  "objects": [
    {"name": "Ant", "components": [
       {"type": "AntBubble", "allThoughts": ["Thought00"]},
       {"type": "AntSpeech", "speechContent": "Ant/speechContent", "allSpeeches": ["Speech00"]}],
     "children": [{"name": "speechContent", "active": false, "components": [{"type": "SpriteRenderer"}]}]}]})";

TEST(BubbleOutsideTheLocations, ShowsNoTargetThoughtAndAMissingPictureIsOneWarning) {
    testsupport::TempFolder dir{"bubble"};
    std::filesystem::create_directories(dir.Path() / "scenes");
    std::filesystem::create_directories(dir.Path() / "assets");
    testsupport::WritePlain(dir.Path() / "assets" / "a.json",
                            R"({"sprites": [{"name": "Thought00", "size": [8, 8]}, {"name": "Speech00", "size": [8, 8]}],
                                "globalVariables": [{"id": 31, "name": "Targets", "initial": true}]})");
    testsupport::WritePlain(dir.Path() / "scenes" / "burrow.json", kScene);
    AntGame g("Burrow", dir.Path());
    // Global 31 starts true and Thought00 exists, so the scene's name alone holds the random
    // thought back.
    g.world->Prefs().SetString(AntBubble::TargetListKey, "0");
    g.Run(32);
    g.Call("ShowSpeech", engine::HandlerArg::Int(0));
    g.Run(2);  // the timer fires: no "_LOCATION", so the speech is left alone
    EXPECT_EQ(g.Traced(0, "(random)").size(), 0u);
    EXPECT_EQ(g.Traced(0, "speech Speech00 cut short").size(), 0u);
    g.Call("ShowThought", engine::HandlerArg::Int(0));
    g.Step();
    EXPECT_EQ(g.Warnings("bubbleContent is not set"), 1);
}

}  // namespace
