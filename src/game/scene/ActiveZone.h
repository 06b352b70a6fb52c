#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}
namespace adventure {
class Hotspot;
}

namespace game {

// A normally invisible sprite over an interactive place. Holding the primary
// pointer button for `timeToShowActiveZone` seconds anywhere makes every zone
// of the location fade in and out (0.5 s each way), again and again while the
// hold lasts. A zone whose hotspot is switched off stays dark.
//
// Trace: `active zone flashes OBJECT` when a flash starts.
class ActiveZone : public engine::Component {
public:
    static constexpr const char* EnabledKey = "ActiveZoneEnabled";
    static constexpr double HalfFlash = 0.5;

    static void Describe(engine::TypeBuilder<ActiveZone>& d);

    // The preference switch: on unless the key holds something other than 1.
    static bool ActiveZoneEnabled(engine::World& world);
    static void SetActiveZoneEnabled(engine::World& world, bool on);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    engine::Routine ScaleAnimation();
    void StartScaleAnimation();

    float Alpha() const;

    // Working state.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<adventure::Hotspot> hotspot;
    engine::Vec3 cachedScale{1, 1, 1};
    double clickDuration = 0;
    double timeToShowActiveZone = 1.5;
    bool isProcessing = false;

private:
    engine::Routine Flash();
    engine::Routine FadeTo(float aValue, double aTime);
    void SetAlpha(float a);
};

}  // namespace game
