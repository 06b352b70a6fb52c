#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}
namespace adventure {
class Hotspot;
}

namespace game {

// The heap can be taken from under the sleeping fat ant only while it shows
// its deep-sleep frames ("FatAnt_0202" to "FatAnt_0280"); the first item
// interaction of the hotspot on this object is switched off otherwise. A
// frame whose name is not a number leaves the switch as it is.
//
// Trace: `item interaction on HOTSPOT enabled` / `disabled` when it changes.
class TakeKuchka2WhileAntSleep : public engine::Component {
public:
    static constexpr const char* FramePrefix = "FatAnt_";
    static constexpr int FirstSleepFrame = 202;
    static constexpr int LastSleepFrame = 280;

    static void Describe(engine::TypeBuilder<TakeKuchka2WhileAntSleep>& d);
    // The frame number with every "FatAnt_" taken out, if the rest is a whole number.
    static std::optional<int> FrameNumber(const std::string& frameName);

    void OnStart() override;
    void OnFrame() override;

    engine::Ref<engine::SpriteRenderer> sleepedAnt;
    engine::Ref<adventure::Hotspot> hotSpot;

private:
    bool warned_ = false;
};

}  // namespace game
