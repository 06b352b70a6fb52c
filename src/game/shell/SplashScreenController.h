#pragma once
#include "engine/core/Component.h"

namespace game {

// The first scene of the build: hands over to the main menu at once.
class SplashScreenController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SplashScreenController>&) {}
    void OnStart() override;
};

}  // namespace game
