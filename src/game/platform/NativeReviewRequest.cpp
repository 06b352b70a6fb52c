/*
 * Passes a review request on to the run's services, and only when the world's platform reads as
 * IPhone.
 */
#include "game/platform/NativeReviewRequest.h"

#include "engine/core/World.h"
#include "game/platform/PlatformServices.h"

namespace game {

void NativeReviewRequest::RequestReview(engine::World& world) {
    if (world.GetPlatform().platform != engine::Platform::IPhone) return;
    if (services::Services* s = FindServices(world)) s->review.RequestReview();
}

}  // namespace game
