/*
 * Runs the bundled game for a test against a temporary data folder. The constructor builds the
 * world, starts the scene and steps one frame, so lookups work on a scene that has begun. A test
 * then changes state or queues a pointer move, calls Step or Run, and reads the outcome from
 * objects or from the trace.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "adventure/Framework.h"
#include "app/Game.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "support/TempFolder.h"

namespace bartest {

// The bundled game started in one of its scenes, stepped frame by frame.
class BarGame {
public:
    explicit BarGame(const std::string& scene, engine::Vec2 screen = {1920, 1080}) {
        engine::WorldSettings ws;
        ws.dataDir = data.Path();
        ws.screen.width = static_cast<int>(screen.x);
        ws.screen.height = static_cast<int>(screen.y);
        world = app::CreateGameWorld(ws, {}, BRAMBLEON_CONTENT_DIR);
        EXPECT_TRUE(app::StartGameIn(*world, scene));
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step();
    }
    // Adding 0.5 rounds to the nearest frame, because the cast alone would cut a product a hair
    // below a whole number down by one.
    void Run(double seconds) { Step(static_cast<int>(seconds * world->Settings().fps + 0.5)); }
    adventure::Framework& Fw() { return adventure::Framework::Of(*world); }
    engine::Object& Obj(const std::string& name) {
        engine::Object* o = world->FindObject(name, true);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    template <class T>
    T& One() {
        T* t = world->FindFirst<T>();
        if (!t) throw std::runtime_error("missing component");
        return *t;
    }
    size_t Mark() const { return world->GetTrace().Lines().size(); }
    int Count(size_t mark, const std::string& part) const {
        int n = 0;
        const auto& lines = world->GetTrace().Lines();
        for (size_t i = mark; i < lines.size(); ++i) n += lines[i].text.find(part) != std::string::npos;
        return n;
    }
    void MovePointer(engine::Vec2 p) { world->GetInput().QueuePointerMove(p); }

    // Declared before the world, so it is destroyed after it and the folder outlasts its user.
    testsupport::TempFolder data{"bar"};
    std::unique_ptr<engine::World> world;
};

}  // namespace bartest
