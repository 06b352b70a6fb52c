#include "AdventureFixture.h"
#include "adventure/TriggerArea.h"

using namespace advtest;

namespace {

const char* kAssets = R"({"sequences": [
  {"name": "In", "actions": [{"call": "Helper", "handler": "Say", "arg": "in"}]},
  {"name": "Out", "actions": [{"call": "Helper", "handler": "Say", "arg": "out"}]}]})";

const char* kCliff = R"({"name": "Cliff", "buildIndex": 0, "objects": [
  {"name": "Helper", "components": [{"type": "Probe"}]},
  {"name": "Ledge", "position": [100, 100], "components": [
     {"type": "TriggerArea", "size": [40, 20], "enter": "In", "exit": "Out"}]}]})";

}  // namespace

TEST(AdventureTriggerAreas, FireOnWalkingInAndOutDuringPlayOnly) {
    Game g(kAssets, {kCliff}, RegisterProbe);
    g.Player().position = {0, 0, 0};
    g.Enter("Cliff");
    auto& journal = JournalOf(g.W());
    auto& player = g.Player();
    auto* area = g.W().FindObject("Ledge")->Find<adventure::TriggerArea>();

    struct Step {
        const char* what;
        engine::Vec3 at;
        std::vector<std::string> said;
    };
    // Each row: the player stands there for a frame; what the area ran then.
    const std::vector<Step> walk = {
        {"outside", {0, 0}, {}},
        {"steps in (on the border)", {120, 110}, {"Helper.Say in"}},
        {"stays in", {100, 100}, {}},
        {"steps out", {121, 100}, {"Helper.Say out"}},
    };
    for (auto& s : walk) {
        SCOPED_TRACE(s.what);
        journal.clear();
        player.position = s.at;
        g.Frames(1);
        EXPECT_EQ(journal, s.said);
    }

    // A cutscene that carries the ant in, and lets go with it inside, sets nothing off.
    journal.clear();
    g.Fw().SetGameState(adventure::GameState::Cutscene);
    player.position = {100, 100, 0};
    g.Frames(1);
    g.Fw().SetGameState(adventure::GameState::Normal);
    g.Frames(1);
    EXPECT_TRUE(journal.empty());

    // Switched off and on again with the ant inside: no entry either; stepping out still counts.
    g.W().FindObject("Ledge")->CallHandler("SetTriggerState", engine::HandlerArg::Int(0));
    EXPECT_FALSE(area->IsOn());
    player.position = {0, 0, 0};
    g.Frames(1);
    player.position = {100, 100, 0};
    g.Frames(1);
    EXPECT_TRUE(journal.empty());
    g.W().FindObject("Ledge")->CallHandler("SetTriggerState", engine::HandlerArg::Int(1));
    g.Frames(1);
    EXPECT_TRUE(journal.empty());
    player.position = {0, 0, 0};
    g.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Say out"}));
}
