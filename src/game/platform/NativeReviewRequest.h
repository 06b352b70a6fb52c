#pragma once

namespace engine {
class World;
}

namespace game {

// The platform's own store-review prompt, which decides by itself whether it
// shows. Only iOS has one; everywhere else this does nothing.
class NativeReviewRequest {
public:
    static void RequestReview(engine::World& world);
};

}  // namespace game
