/*
 * Looks at the spider's current sprite name every frame and turns it into a trigger for the drop's
 * animation player, doing nothing while either reference is empty.
 */
#include "game/scene/SpiderDropSync.h"

#include <string>

#include "engine/media/AnimationPlayer.h"
#include "engine/media/SpriteRenderer.h"

namespace game {

void SpiderDropSync::Describe(engine::TypeBuilder<SpiderDropSync>& d) {
    d.Field("spiderSprite", &SpiderDropSync::spiderSprite).Field("dropAnimator", &SpiderDropSync::dropAnimator);
}

// Whole names are compared, so "SpiderDance1_000" gives "DropSpider1" while "SpiderDance1_001"
// gives null and fires nothing.
const char* SpiderDropSync::DropTriggerFor(const std::string& frameName) {
    if (frameName == "SPIDER_Idle_000") return "DropSpider0";
    if (frameName == "SpiderDance1_000") return "DropSpider1";
    if (frameName == "SpiderDance3_000") return "DropSpider3";
    return nullptr;
}

void SpiderDropSync::OnFrame() {
    const engine::SpriteRenderer* spider = spiderSprite.Get();
    engine::AnimationPlayer* drop = dropAnimator.Get();
    if (!spider || !drop) return;
    if (const char* trigger = DropTriggerFor(spider->SpriteName())) drop->FireTrigger(trigger);
}

}  // namespace game
