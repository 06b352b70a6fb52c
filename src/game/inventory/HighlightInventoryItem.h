#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"

namespace game {

enum class HighLightCondition : int {
    None = 0,
    NeedChair = 1,
    NeedLesenka = 2,
    RemoveBigDrop = 3,
    FleaStopHiccups = 4,
    NeedTachkaReady = 5,
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::HighLightCondition> {
    static constexpr std::pair<game::HighLightCondition, const char*> values[] = {
        {game::HighLightCondition::None, "None"},
        {game::HighLightCondition::NeedChair, "NeedChair"},
        {game::HighLightCondition::NeedLesenka, "NeedLesenka"},
        {game::HighLightCondition::RemoveBigDrop, "RemoveBigDrop"},
        {game::HighLightCondition::FleaStopHiccups, "FleaStopHiccups"},
        {game::HighLightCondition::NeedTachkaReady, "NeedTachkaReady"},
    };
};
}  // namespace engine

namespace game {

// Sits beside a hotspot's object (same name) and gives the held item its
// highlighted cursor over that hotspot when it is the item the hotspot wants.
// Runs after the crafting highlighter in every frame, so over a hotspot its
// word is the last one.
class HighlightInventoryItem : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<HighlightInventoryItem>& d);

    static constexpr int FrameOrder = 100;  // after HighlightCraftingInventoryItem
    static constexpr int TachkaReadyGlobal = 11;

    bool ConditionMet() const;
    bool CanHighlight() const;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

    const engine::Sprite* targetCursor = nullptr;
    HighLightCondition conditionType = HighLightCondition::None;
    engine::Ref<engine::SpriteRenderer> conditionObject;
    bool fixHotspotHighlight = false;
    std::vector<engine::Ref<HighlightInventoryItem>> highlightConditions;

private:
    engine::Routine FixHighlightLater();
};

}  // namespace game
