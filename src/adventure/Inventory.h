#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class World;
}

namespace adventure {

struct Sequence;

// The cursor an item gives while it is held: a picture and the point of the
// picture that clicks.
struct CursorIcon {
    std::string picture;
    engine::Vec2 clickOffset;
};

// Using this item on `item` (either way round) runs `sequence`.
struct ItemCombination {
    int item = 0;
    std::string sequence;  // a sequence asset; checked once every manifest is read
};

// An inventory item from the asset kind "items":
// {"name": "Palka", "id": 3, "label": "Palka",
//  "cursor": {"picture": "PalkaCursor", "clickOffset": [8, 8]},
//  "combinations": [{"item": 5, "sequence": "PalkaWithPugovka"}]}
struct Item : engine::Asset {
    static constexpr const char* kKind = "item";
    int id = 0;
    std::string label;  // the name as the game compares it; the asset name when not given
    CursorIcon cursor;
    std::vector<ItemCombination> combinations;

    // The first combination with that item, or null.
    const ItemCombination* CombinationWith(int otherId) const;
};

void ReadItemAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);

// Items by id: world.Shared<ItemCatalog>().
class ItemCatalog {
public:
    const Item* Find(int id) const {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }
    void Add(const Item* item) { byId_[item->id] = item; }

private:
    std::map<int, const Item*> byId_;
};

// An item id written in a scene (a hotspot's item interaction); the reader
// refuses ids that no item has.
struct ItemRef {
    int id = -1;
};

enum class DragState { None, InventoryDrag };

// What the player carries: world.Shared<Inventory>().
class Inventory {
public:
    explicit Inventory(engine::World& world) : world_(world) {}

    const std::vector<int>& Items() const { return items_; }
    bool Has(int id) const;
    // False (with a warning) for an id no item has, or one already carried.
    bool Add(int id);
    bool Remove(int id);  // also lets go of it when it is held

    // The held item: the one the player picked up to use on something. A
    // change traces "item held NAME" (or "item held none").
    const Item* SelectedItem() const;
    bool SetSelectedItem(int id);  // only an item that is carried
    void ClearSelectedItem() { Hold(-1); }

    // The item under the pointer in the open inventory box (set by the framework).
    const Item* HoveredItem() const;
    void SetHoveredItem(int id) { hovered_ = id; }

    DragState GetDragState() const { return drag_; }
    void SetDragState(DragState s) { drag_ = s; }

    // A new game's inventory: the start items of the settings, nothing held.
    void Restart();
    // A loaded save: unknown ids were already refused by the loader.
    void Replace(std::vector<int> items, int selected);

    // The sequence that runs when `a` is used on `b`: a's own entry first,
    // then b's. Null when they do not combine.
    const Sequence* CombinationSequence(int a, int b) const;

private:
    void Hold(int id);

    engine::World& world_;
    std::vector<int> items_;
    int selected_ = -1;
    int hovered_ = -1;
    DragState drag_ = DragState::None;
};

}  // namespace adventure

namespace engine {
template <>
struct FieldCodec<adventure::ItemRef> {
    static void Read(adventure::ItemRef& out, const Json& j, FieldContext& ctx);
    static Json Write(const adventure::ItemRef& v) { return v.id; }
};
}  // namespace engine
