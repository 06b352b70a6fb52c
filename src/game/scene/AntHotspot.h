#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The ant's own hotspot turns with the ant, so its area covers the ant
// whichever way it leans.
class AntHotspot : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<AntHotspot>& d);
    void OnFrame() override;

    engine::Ref<engine::Object> antTransform;
    engine::Ref<engine::Object> antHotspotTransform;
};

}  // namespace game
