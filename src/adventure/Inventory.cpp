/*
 * Reads item records into assets, indexes them by id and keeps track of what the player carries,
 * holds and hovers over. ReadItemAsset puts each item in both the asset store and the ItemCatalog,
 * through which the inventory turns ids into items. Combinations can name items and sequences that
 * are read later, so those names are checked after the assets. The inventory stores ids only, with
 * -1 for nothing held or hovered, and counts changes to the carried list as pointer target
 * changes.
 */
#include "adventure/Inventory.h"

#include <algorithm>

#include "adventure/Content.h"
#include "adventure/PointerTargets.h"
#include "adventure/Sequence.h"
#include "engine/core/World.h"

namespace adventure {

using engine::FieldContext;
using engine::Json;

const ItemCombination* Item::CombinationWith(int otherId) const {
    for (auto& c : combinations)
        if (c.item == otherId) return &c;
    return nullptr;
}

void ReadItemAsset(engine::World& world, const Json& entry, FieldContext& ctx) {
    if (!entry.is_object()) ctx.Fail("an item is a record {\"name\": ..., \"id\": 3, ...}");
    auto item = std::make_unique<Item>();
    // Id 0 is also the default, so the value alone cannot show whether the record gave one.
    bool hasId = false;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        // The field path follows the value being read, down to forms such as combinations[0].item,
        // so that a failure can point at it.
        ctx.field = k;
        if (k == "name") {
            engine::ReadField(item->name, it.value(), ctx);
        } else if (k == "id") {
            engine::ReadField(item->id, it.value(), ctx);
            hasId = true;
        } else if (k == "label") {
            engine::ReadField(item->label, it.value(), ctx);
        } else if (k == "cursor") {
            const Json& c = it.value();
            if (!c.is_object()) ctx.Fail("expected {\"picture\": ..., \"clickOffset\": [x, y]}");
            for (auto ci = c.begin(); ci != c.end(); ++ci) {
                ctx.field = "cursor." + ci.key();
                if (ci.key() == "picture")
                    engine::ReadField(item->cursor.picture, ci.value(), ctx);
                else if (ci.key() == "clickOffset")
                    engine::ReadField(item->cursor.clickOffset, ci.value(), ctx);
                else
                    ctx.Fail("unknown key (picture, clickOffset)");
            }
        } else if (k == "combinations") {
            const Json& list = it.value();
            if (!list.is_array()) ctx.Fail("expected a list of {\"item\": 5, \"sequence\": ...}");
            for (size_t i = 0; i < list.size(); ++i) {
                ctx.field = "combinations[" + std::to_string(i) + "]";
                const Json& e = list[i];
                // With both keys present, a size of 2 rules out any further key.
                if (!e.is_object() || !e.contains("item") || !e.contains("sequence") || e.size() != 2)
                    ctx.Fail("a combination is exactly {\"item\": 5, \"sequence\": \"Name\"}");
                ItemCombination comb;
                ctx.field += ".item";
                engine::ReadField(comb.item, e["item"], ctx);
                // Built anew because the path now ends in ".item".
                ctx.field = "combinations[" + std::to_string(i) + "].sequence";
                engine::ReadField(comb.sequence, e["sequence"], ctx);
                item->combinations.push_back(std::move(comb));
            }
        } else {
            ctx.Fail("unknown key (name, id, label, cursor, combinations)");
        }
    }
    // The checks from here on concern the whole record, not one key.
    ctx.field.clear();
    if (item->name.empty()) ctx.Fail("an item needs a \"name\"");
    if (!hasId) ctx.Fail("an item needs an \"id\"");
    // Keys come in any order, so the default has to wait until the whole record is read.
    if (item->label.empty()) item->label = item->name;
    auto& catalog = world.Shared<ItemCatalog>();
    // Must come before catalog.Add, which would replace the earlier item with the same id without
    // a word.
    if (const Item* other = catalog.Find(item->id))
        ctx.Fail("item id " + std::to_string(item->id) + " is also used by \"" + other->name + "\"");
    if (world.Assets().Find<Item>(item->name)) ctx.Fail("a second item named \"" + item->name + "\"");
    const Item& ref = world.Assets().Add(std::move(item));
    // The item pointer was given away by the move, so the catalog takes the stored asset's
    // address. It does not own the item, which must stay in place as long as the catalog is used.
    catalog.Add(&ref);

    engine::World* w = &world;
    for (size_t i = 0; i < ref.combinations.size(); ++i) {
        // The check runs after this function has returned, so it needs its own copy of the
        // context.
        FieldContext at = ctx;
        at.deferred = nullptr;
        at.field = "combinations[" + std::to_string(i) + "]";
        // Points into the stored item's list, which must not be resized before the check has run.
        const ItemCombination* c = &ref.combinations[i];
        world.Shared<ContentChecks>().AfterAssets([w, c, at]() {
            if (!w->Shared<ItemCatalog>().Find(c->item)) at.Fail("no item with id " + std::to_string(c->item));
            if (!w->Assets().Find<Sequence>(c->sequence)) at.Fail("no sequence named \"" + c->sequence + "\"");
        });
    }
}

// ---------------------------------------------------------------- inventory

bool Inventory::Has(int id) const { return std::find(items_.begin(), items_.end(), id) != items_.end(); }

// Ids in the list are unique, which is why Remove needs to erase only one entry.
bool Inventory::Add(int id) {
    if (!world_.Shared<ItemCatalog>().Find(id)) {
        world_.GetLog().Warning("no item with id " + std::to_string(id) + " to put in the inventory");
        return false;
    }
    if (Has(id)) return false;
    items_.push_back(id);
    CountPointerTargetChange(world_);
    return true;
}

bool Inventory::Remove(int id) {
    auto it = std::find(items_.begin(), items_.end(), id);
    if (it == items_.end()) return false;
    items_.erase(it);
    CountPointerTargetChange(world_);
    // Keeps the rule that a held item is also a carried one; SetSelectedItem and Replace check the
    // same with Has.
    if (selected_ == id) Hold(-1);
    if (hovered_ == id) hovered_ = -1;
    return true;
}

const Item* Inventory::SelectedItem() const {
    return selected_ == -1 ? nullptr : world_.Shared<ItemCatalog>().Find(selected_);
}

bool Inventory::SetSelectedItem(int id) {
    if (!Has(id)) return false;
    Hold(id);
    return true;
}

// The one place that writes selected_ after construction, so a change of held item is traced once
// and holding the same id again adds nothing.
void Inventory::Hold(int id) {
    if (selected_ == id) return;
    selected_ = id;
    const Item* item = SelectedItem();
    world_.GetTrace().Add("item held " + (item ? item->name : std::string("none")));
}

const Item* Inventory::HoveredItem() const {
    return hovered_ == -1 ? nullptr : world_.Shared<ItemCatalog>().Find(hovered_);
}

void Inventory::Restart() {
    if (!items_.empty()) CountPointerTargetChange(world_);
    items_.clear();
    Hold(-1);
    hovered_ = -1;
    drag_ = DragState::None;
    // Going through Add drops repeated and unknown ids: with 3 and 5 known, start items 3, 3, 5
    // give 3, 5.
    for (int id : world_.Shared<AdventureSettings>().startItems) Add(id);
}

void Inventory::Replace(std::vector<int> items, int selected) {
    // Compared before the move, which leaves the incoming list without its contents.
    if (items != items_) CountPointerTargetChange(world_);
    items_ = std::move(items);
    hovered_ = -1;
    drag_ = DragState::None;
    // Has must look at the new list, so this comes after the move. With items 2 and 5, a selected
    // id of 7 ends up as nothing held.
    Hold(Has(selected) ? selected : -1);
}

// An id the catalog does not know counts as an item without entries, so the other item's entry can
// still match.
const Sequence* Inventory::CombinationSequence(int a, int b) const {
    auto& catalog = world_.Shared<ItemCatalog>();
    const Item* ia = catalog.Find(a);
    const Item* ib = catalog.Find(b);
    const ItemCombination* c = ia ? ia->CombinationWith(b) : nullptr;
    if (!c && ib) c = ib->CombinationWith(a);
    return c ? world_.Assets().Find<Sequence>(c->sequence) : nullptr;
}

}  // namespace adventure

void engine::FieldCodec<adventure::ItemRef>::Read(adventure::ItemRef& out, const Json& j, FieldContext& ctx) {
    int id = 0;
    ReadField(id, j, ctx);
    // The catalog must already hold the item, so items have to be read before any record that
    // refers to them.
    if (!ctx.world->Shared<adventure::ItemCatalog>().Find(id)) ctx.Fail("no item with id " + std::to_string(id));
    out.id = id;
}
