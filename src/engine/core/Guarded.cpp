/*
 * Writes the error line for a step that threw; the World overload finds the log and delegates.
 */
#include "engine/core/Guarded.h"

#include "engine/core/World.h"

namespace engine {

void ReportFailure(Log& log, const std::string& where, const char* why) {
    log.Error(why ? where + " failed: " + why : where + " failed");
}

void ReportFailure(World& world, const std::string& where, const char* why) {
    ReportFailure(world.GetLog(), where, why);
}

}  // namespace engine
