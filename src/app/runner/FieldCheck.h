#pragma once
#include "app/scenario/Scenario.h"

namespace app {

class ScenarioRun;

// Numbers of `expect field` are equal when they differ by at most this much.
inline constexpr double kFieldTolerance = 1e-4;

// Runs an `expect field` line: reads the field through the component type's
// own description and compares it with the line's value. A type, field or
// part the game does not have, or a value of the wrong kind for the field, is
// a scenario error; a missing object or component, or another value, is a
// failed expectation.
void ExpectFieldHolds(ScenarioRun& run, const Line& line);

}  // namespace app
