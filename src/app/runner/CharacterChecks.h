#pragma once
#include <optional>
#include <string>

#include "app/scenario/Scenario.h"

namespace engine {
class World;
}

namespace app {

// `expect player …` and `expect animation OBJECT STATE`: nothing when the
// expectation holds, else what was found instead.
std::optional<std::string> CheckCharacter(engine::World& world, const Line& line);

}  // namespace app
