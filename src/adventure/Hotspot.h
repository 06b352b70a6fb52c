#pragma once
#include <string>
#include <vector>

#include "adventure/Inventory.h"
#include "adventure/Sequence.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace adventure {

// What a click on a hotspot does: a scripted sequence, which content can
// switch off without removing it.
struct Interaction {
    const Sequence* sequence = nullptr;
    bool disabled = false;
    bool Runnable() const { return sequence && !disabled; }
    static void DescribeRecord(engine::RecordBuilder<Interaction>& b) {
        b.Field("sequence", &Interaction::sequence).Field("disabled", &Interaction::disabled);
    }
};

// Using a held item on the hotspot.
struct ItemInteraction {
    ItemRef item;
    const Sequence* sequence = nullptr;
    bool disabled = false;
    bool Runnable() const { return sequence && !disabled; }
    static void DescribeRecord(engine::RecordBuilder<ItemInteraction>& b) {
        b.Field("item", &ItemInteraction::item)
            .Field("sequence", &ItemInteraction::sequence)
            .Field("disabled", &ItemInteraction::disabled);
    }
};

// A place in the world the player can click. Its area is a rectangle
// (`size`, centred on the object's position plus `offset`) or, when given, a
// polygon of points relative to the object's position; the object's scale
// applies, and the area turns with the object's rotation (its own and its
// parents') around the object's position.
//
// {"type": "Hotspot", "hotspotName": "Door", "on": true, "size": [120, 200],
//  "walkTo": "DoorMarker", "use": {"sequence": "OpenDoor"},
//  "look": {"sequence": "LookAtDoor", "disabled": false},
//  "items": [{"item": 3, "sequence": "UnlockDoor"}], "unhandledItem": "CannotUseThat"}
// A component on a hotspot's object that wants to hear the primary pointer
// button go down on the hotspot's area (on or off), as the engine tells an
// object under a press. Called in the framework's early frame step, before
// the game's own frame code, not over the interface.
class ObjectPressListener {
public:
    virtual ~ObjectPressListener() = default;
    virtual void OnObjectPressed() = 0;
};

class Hotspot : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Hotspot>& d);

    // The name sequences and the game use; the object's name unless set.
    const std::string& Name() const { return hotspotName.empty() ? GetObject().Name() : hotspotName; }

    bool IsOn() const { return on; }
    // Every change of what the hit test reads is counted (PointerTargetChanges).
    void SetOn(bool value);
    void TurnOn() { SetOn(true); }
    void TurnOff() { SetOn(false); }

    // The marker the player walks to before an interaction, or null.
    engine::Object* WalkToMarker() const { return walkTo.Get(); }

    Interaction& Use() { return use; }
    Interaction& Look() { return look; }
    std::vector<ItemInteraction>& ItemInteractions() { return items; }
    ItemInteraction* FindItemInteraction(int itemId);
    const Sequence* UnhandledItemSequence() const { return unhandledItem; }

    // Runs the use interaction now, where the player stands (icon -1 is the
    // default use). False when the hotspot or the framework is off, or there
    // is nothing runnable.
    bool RunUseInteraction(int icon = -1);
    bool RunLookInteraction();
    bool RunItemInteraction(int itemId);

    // Hit test in world coordinates; an off hotspot is never hit.
    bool Contains(engine::Vec2 worldPoint) const;  // false while off
    bool AreaContains(engine::Vec2 worldPoint) const;  // on or off
    int Priority() const { return priority; }
    void SetPriority(int value);
    engine::Vec2 Size() const { return size; }
    void SetSize(engine::Vec2 value);
    engine::Vec2 Offset() const { return offset; }
    void SetOffset(engine::Vec2 value);
    const std::vector<engine::Vec2>& Polygon() const { return polygon; }
    void SetPolygon(std::vector<engine::Vec2> points);

    // Fields (content).
    std::string hotspotName;
    engine::Ref<engine::Object> walkTo;
    Interaction use;
    Interaction look;
    std::vector<ItemInteraction> items;
    const Sequence* unhandledItem = nullptr;
    // A thing to pick up: the pictures on the hotspot's own object show only
    // while it is on, so a taken item is gone, also after a load.
    bool hideWhenOff = false;

    void OnStart() override { ShowPictures(); }

private:
    // Read by the hit test: written through the setters, which count.
    bool on = true;
    engine::Vec2 size;
    engine::Vec2 offset;
    std::vector<engine::Vec2> polygon;
    int priority = 0;  // the higher one wins where hotspots overlap

    void Changed();
    void ShowPictures();
    bool RunSequence(const Sequence* s);
    void SetOnFromInt(int v) { SetOn(v == 1); }
};

}  // namespace adventure
