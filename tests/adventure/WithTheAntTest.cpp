/*
 * Plays clicks, a walking sequence and a save through a game that uses the real PlayerCharacter
 * component. A click on the door sends the ant to its mark, and the door's sequence runs on
 * arrival; the helper's journal shows whether it did. The steps build on each other: each walk
 * starts where the last one ended, so the frame counts depend on the earlier positions.
 */
#include "AdventureFixture.h"
#include "adventure/player/PlayerCharacter.h"

using namespace advtest;

namespace {

const char* kAssets = R"({"sequences": [
  {"name": "OpenDoor", "actions": [{"call": "Helper", "handler": "Say", "arg": "open"}]},
  {"name": "Stroll", "blocking": true, "actions": [{"movePlayer": [100, 0]}, {"call": "Helper", "handler": "Ping"}]}]})";

// Door and DoorMark lie apart so that the ant's final position tells whether it went to the mark
// at 200 or to the hotspot at 300.
const char* kPath = R"({"name": "Path", "buildIndex": 0, "objects": [
  {"name": "Helper", "components": [{"type": "Probe"}]},
  {"name": "Ant", "position": [0, 0], "components": [{"type": "PlayerCharacter", "walkSpeed": 100}]},
  {"name": "DoorMark", "position": [200, 0]},
  {"name": "Door", "position": [300, 0], "components": [
     {"type": "Hotspot", "size": [50, 50], "walkTo": "DoorMark", "use": {"sequence": "OpenDoor"}}]}]})";

}  // namespace

// The framework with the real player character: walks, waits and saves go
// through the same ant the game moves.
TEST(AdventureWithTheAnt, ClicksAndSequencesWalkTheAntAndASaveKeepsWhereItStood) {
    Game g(kAssets, {kPath}, RegisterProbe, true);
    g.Enter("Path");
    auto& journal = JournalOf(g.W());
    adventure::PlayerCharacter* ant = adventure::PlayerCharacter::Of(g.W());
    ASSERT_NE(ant, nullptr);

    g.Click({300, 0});
    EXPECT_TRUE(ant->IsMovingAlongPath());
    g.Frames(121);  // 200 units at 100 a second, and a frame to spare
    EXPECT_FALSE(ant->IsMovingAlongPath());
    EXPECT_EQ(ant->Position(), engine::Vec3(200, 0, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Say open"}));

    // A click elsewhere while walking there drops the errand.
    journal.clear();
    ant->SetPosition({0, 0, 0});
    g.Click({300, 0});
    // Ten frames bring the ant to about 17, well short of the mark, so the errand is still open
    // when the second click comes.
    g.Frames(10);
    g.Click({50, 0});
    g.Frames(200);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ant->Position(), engine::Vec3(50, 0, 0));

    g.Fw().RunSequence("Stroll");
    // The ant walks from 50 to 100, half a second or 30 frames. After 20 it is still under way,
    // after 60 it has arrived.
    g.Frames(20);
    EXPECT_TRUE(journal.empty());
    g.Frames(40);
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping"}));
    EXPECT_EQ(g.Fw().GetGameState(), adventure::GameState::Normal);

    ant->SetIdleName("AntScared");
    ASSERT_TRUE(g.Fw().SaveGame());
    g.Restart(RegisterProbe);
    g.Enter("Path");
    ASSERT_TRUE(g.Fw().LoadGame());
    g.Frames(1);
    // The ant has to be looked up again, since the old pointer belongs to the world before the
    // restart. Path places it at 0, so finding it at 100 shows that the position came from the
    // save.
    ant = adventure::PlayerCharacter::Of(g.W());
    EXPECT_EQ(ant->Position(), engine::Vec3(100, 0, 0));
    EXPECT_EQ(ant->IdleName(), "AntScared");
}
