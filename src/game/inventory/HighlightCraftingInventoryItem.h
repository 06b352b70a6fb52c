#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Sprite.h"

namespace adventure {
struct Item;
}

namespace game {

// While the inventory bar is open, gives the held item its highlighted cursor
// over another carried item it combines with, except the pairs the story
// holds back for now.
class HighlightCraftingInventoryItem : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<HighlightCraftingInventoryItem>& d);

    static constexpr int PugovkaReadyGlobal = 13;
    static constexpr int KrukNitkaReadyGlobal = 35;
    static constexpr int FirstGameScene = 2;

    static bool Combinable(const adventure::Item& held, const adventure::Item& hovered);
    // Held back by the story: the pair may combine, but not yet.
    bool HeldBack(const adventure::Item& a, const adventure::Item& b) const;

    void OnCreate() override;
    void OnFrame() override;
    void OnLateFrame() override;

    std::vector<const engine::Sprite*> highlightedCursors;
    std::map<std::string, const engine::Sprite*> cursors;

private:
    // Whether the intro was shown, as read at the preference store's change
    // count `introReadAt_`: asked every frame, read again only after a change.
    uint64_t introReadAt_ = UINT64_MAX;
    bool introShown_ = false;
};

}  // namespace game
