/*
 * Starts the complete game in one scene of a content folder and gives tests short ways to drive
 * and inspect it. Tests queue input or call handlers, advance the world by frames or seconds, and
 * then read components, globals, trace lines or warnings. Lookups that return a reference throw
 * when the thing is absent, so a test stops there with a named cause. Saved data goes into a
 * temporary folder that belongs to the instance.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adventure/Framework.h"
#include "adventure/player/PlayerCharacter.h"
#include "app/Game.h"
#include "engine/core/World.h"
#include "game/character/PlayerJumpAnimation.h"
#include "game/character/PlayerMoveAnimation.h"
#include "game/character/PlayerWaitAnimation.h"
#include "game/platform/SteamBrambleon.h"
#include "support/TempFolder.h"

namespace anttest {

// Seeds whose first draw decides the fall's 1.5 % roll: it hits, it misses.
inline constexpr uint64_t FallingSeed = 253;
inline constexpr uint64_t StandingSeed = 1;

// The whole game on a content folder (the bundled demo unless told), started
// in one of its scenes, stepped frame by frame.
class AntGame {
public:
    explicit AntGame(const std::string& scene, std::filesystem::path content = BRAMBLEON_CONTENT_DIR) {
        engine::WorldSettings ws;
        ws.dataDir = data.Path();
        world = app::CreateGameWorld(ws, {}, content);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(app::StartGameIn(*world, scene));
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step();
    }
    // Adding 0.5 rounds to the nearest frame; a bare cast would cut off, so that a product of
    // 5.999 gave 5 frames instead of 6.
    void Run(double seconds) { Step(static_cast<int>(seconds * world->Settings().fps + 0.5)); }
    void ChangeScene(const std::string& scene) {
        ASSERT_TRUE(world->LoadScene(scene));
        Step();
    }
    uint64_t Frame() const { return world->Frame(); }

    adventure::Framework& Fw() { return adventure::Framework::Of(*world); }
    engine::Object& Obj(const std::string& name) {
        engine::Object* o = world->FindObject(name, true);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    adventure::PlayerCharacter& Ant() { return Must(adventure::PlayerCharacter::Of(*world), "player character"); }
    game::PlayerMoveAnimation& Walk() { return Must(world->FindFirst<game::PlayerMoveAnimation>(), "walk"); }
    game::PlayerJumpAnimation& Jump() { return Must(world->FindFirst<game::PlayerJumpAnimation>(), "jump"); }
    game::PlayerWaitAnimation& Wait() { return Must(world->FindFirst<game::PlayerWaitAnimation>(), "idle fidgets"); }
    void Call(const std::string& handler, const engine::HandlerArg& arg = {}) {
        // A failed ASSERT leaves this helper, not the calling test, which runs on with the failure
        // recorded.
        ASSERT_TRUE(Obj("Ant").CallHandler(handler, arg)) << handler;
    }
    int Clumsy() { return Must(game::SteamBrambleon::Instance(*world), "stats").m_nTotalClumsyCount; }
    bool Global(int id) { return Fw().GetGlobal(id); }

    // Input, taken in the next Step.
    void Press(engine::Vec2 at) {
        auto& in = world->GetInput();
        in.QueuePointerMove(at);
        in.QueuePointerButton(0, true);
        // The release is queued for after the press, so one Step shows the button down and a
        // further one is needed for a full click.
        in.QueuePointerLater(0, false);
    }
    void PressButton(const std::string& name) {
        auto& in = world->GetInput();
        in.QueueButton(name, true);
        in.QueueLater(name, false, true);
    }

    // Trace lines from `mark` on (texts without stamps) that contain `part`.
    size_t Mark() const { return world->GetTrace().Lines().size(); }
    // Take Mark before the action and pass it here; lines written earlier are then skipped.
    std::vector<engine::TraceLine> Traced(size_t mark, const std::string& part) const {
        std::vector<engine::TraceLine> out;
        const auto& lines = world->GetTrace().Lines();
        for (size_t i = mark; i < lines.size(); ++i)
            if (lines[i].text.find(part) != std::string::npos) out.push_back(lines[i]);
        return out;
    }
    // Counts over the whole log since the world was made, with no mark, so warnings from loading
    // the scene are included.
    int Warnings(const std::string& part) const {
        int n = 0;
        // && binds tighter than +=, so a line adds 1 if it is a warning containing the text and 0
        // otherwise.
        for (auto& l : world->GetLog().Lines())
            n += l.level == engine::LogLevel::Warning && l.text.find(part) != std::string::npos;
        return n;
    }

    // Declared before `world`: members are destroyed in reverse order, so the world is gone before
    // the folder it writes to.
    testsupport::TempFolder data{"ant"};
    std::unique_ptr<engine::World> world;

private:
    template <class T>
    static T& Must(T* p, const char* what) {
        if (!p) throw std::runtime_error(std::string("no ") + what);
        return *p;
    }
};

}  // namespace anttest
