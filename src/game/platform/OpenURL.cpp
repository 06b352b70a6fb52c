/*
 * Hands links and store-page requests to the run's link service; without services a link is
 * dropped and OpenStorePage returns false.
 */
#include "game/platform/OpenURL.h"

#include "engine/core/World.h"
#include "game/platform/PlatformServices.h"

namespace game {

void OpenURL::OpenLink(const std::string& url) {
    if (services::Services* s = FindServices(GetWorld())) s->links.OpenUrl(url);
}

bool OpenStorePage(engine::World& world) {
    services::Services* s = FindServices(world);
    return s && s->links.OpenStorePage();
}

}  // namespace game
