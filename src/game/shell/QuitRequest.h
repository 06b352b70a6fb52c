#pragma once

namespace engine {
class World;
}

namespace game {

// The exit button's request to end the run. The engine has no window to
// close, so the request is kept in the world for the front end to act on,
// and traced as "quit requested".
struct QuitRequest {
    bool requested = false;
    static void Request(engine::World& world);
};

}  // namespace game
