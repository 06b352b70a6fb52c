#pragma once

namespace game {

// The platform's own store-review prompt, which decides by itself whether it
// shows. Only iOS has one; everywhere else this does nothing.
class NativeReviewRequest {
public:
    static void RequestReview();
};

}  // namespace game
