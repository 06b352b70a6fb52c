#pragma once
#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace game {

// Reports the app's activation to the analytics provider: when it is created
// and each time the application comes back to the foreground.
//
// The engine has no notion of the application going to the background, so the
// front end (or a scenario, `send FacebookManager OnApplicationPause 1`, then
// `... 0`) tells it through the by-name handler "OnApplicationPause" (int:
// 1 paused, 0 back in front) or through NotifyApplicationPause below.
class FacebookManager : public engine::Component {
public:
    static constexpr const char* ActivateAppEvent = "fb_mobile_activate_app";

    static void Describe(engine::TypeBuilder<FacebookManager>& d);

    void OnCreate() override { Activate(); }

    // Only a change back to false is a return to the foreground: a front end
    // that repeats "not paused" does not count extra activations.
    void OnApplicationPause(bool pauseStatus);

private:
    void Activate();
    bool paused_ = false;  // created while the application is in front
};

// For front ends: the application went to the background (true) or came back
// (false). Every active FacebookManager hears it.
void NotifyApplicationPause(engine::World& world, bool paused);

}  // namespace game
