/*
 * Tests world points against a hotspot's area and starts the sequence tied to using it, looking at
 * it or using an item on it. Contains adds the on check to the geometry in AreaContains, while the
 * Run methods pick a sequence and leave the remaining checks to RunSequence. The setters count a
 * change only when a value really differs, so code that alters the area, the priority or the on
 * flag has to go through them.
 */
#include "adventure/Hotspot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "adventure/Framework.h"
#include "adventure/PointerTargets.h"
#include "adventure/Sequence.h"
#include "engine/core/World.h"
#include "engine/media/SpriteRenderer.h"

namespace adventure {

namespace {
// Bits, not values, like the transforms: a -0 written over a 0 counts.
bool SameBits(engine::Vec2 a, engine::Vec2 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}
}  // namespace

void Hotspot::Describe(engine::TypeBuilder<Hotspot>& d) {
    d.Field("hotspotName", &Hotspot::hotspotName)
        .Field("on", &Hotspot::on)
        .Field("size", &Hotspot::size)
        .Field("offset", &Hotspot::offset)
        .Field("polygon", &Hotspot::polygon)
        .Field("priority", &Hotspot::priority)
        .Field("walkTo", &Hotspot::walkTo)
        .Field("use", &Hotspot::use)
        .Field("look", &Hotspot::look)
        .Field("items", &Hotspot::items)
        .Field("unhandledItem", &Hotspot::unhandledItem)
        .Field("hideWhenOff", &Hotspot::hideWhenOff)
        .Handler("TurnOn", &Hotspot::TurnOn)
        .Handler("TurnOff", &Hotspot::TurnOff)
        .Handler("SetOn", &Hotspot::SetOnFromInt);
}

// The pictures are set even when the value stays the same, so a repeated call puts back sprites
// that something else switched.
void Hotspot::SetOn(bool value) {
    if (on != value) Changed();
    on = value;
    ShowPictures();
}

void Hotspot::SetPriority(int value) {
    if (priority == value) return;
    priority = value;
    Changed();
}

void Hotspot::SetSize(engine::Vec2 value) {
    if (SameBits(size, value)) return;
    size = value;
    Changed();
}

void Hotspot::SetOffset(engine::Vec2 value) {
    if (SameBits(offset, value)) return;
    offset = value;
    Changed();
}

void Hotspot::SetPolygon(std::vector<engine::Vec2> points) {
    // The sizes must match first, because std::equal reads as many points from polygon as the new
    // list has.
    if (points.size() == polygon.size() &&
        std::equal(points.begin(), points.end(), polygon.begin(), [](engine::Vec2 a, engine::Vec2 b) { return SameBits(a, b); }))
        return;
    polygon = std::move(points);
    Changed();
}

void Hotspot::Changed() { CountPointerTargetChange(GetWorld()); }

void Hotspot::ShowPictures() {
    if (!hideWhenOff) return;
    for (engine::SpriteRenderer* p : GetObject().FindAll<engine::SpriteRenderer>()) p->SetEnabled(on);
}

ItemInteraction* Hotspot::FindItemInteraction(int itemId) {
    // The first entry wins when an id is listed twice, and a disabled entry is returned too. The
    // pointer goes stale when items grows.
    for (auto& i : items)
        if (i.item.id == itemId) return &i;
    return nullptr;
}

bool Hotspot::RunSequence(const Sequence* s) {
    Framework& fw = Framework::Of(GetWorld());
    // A null sequence is a normal argument here: callers pass it when they have nothing to run.
    if (!on || !fw.IsOn() || !s) return false;
    return fw.RunSequence(*s);
}

bool Hotspot::RunUseInteraction(int) { return RunSequence(use.Runnable() ? use.sequence : nullptr); }
bool Hotspot::RunLookInteraction() { return RunSequence(look.Runnable() ? look.sequence : nullptr); }

bool Hotspot::RunItemInteraction(int itemId) {
    ItemInteraction* ii = FindItemInteraction(itemId);
    if (ii && ii->Runnable()) return RunSequence(ii->sequence);
    // An item the hotspot has no use for (or one switched off) gets the
    // hotspot's "that does not work" sequence, when it has one.
    return RunSequence(unhandledItem);
}

bool Hotspot::Contains(engine::Vec2 p) const { return on && AreaContains(p); }

bool Hotspot::AreaContains(engine::Vec2 p) const {
    const engine::Vec3 pos = GetObject().Position();
    const engine::Vec3 sc = GetObject().WorldScale();
    // The area turns with the object: the point is turned back the other way
    // around the object's position and tested against the unturned area.
    float degrees = 0;
    // Parents' turns add up, so a child at 10 degrees under a parent at 30 is tested at 40.
    for (const engine::Object* o = &GetObject(); o; o = o->Parent()) degrees += o->transform.Rotation().z;
    p = pos.XY() + engine::Rotate(p - pos.XY(), -degrees);
    if (polygon.size() >= 3) {
        // Even-odd rule over the outline, scaled and placed like the object.
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is tested without repeating
        // the first point.
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            engine::Vec2 a{pos.x + polygon[i].x * sc.x, pos.y + polygon[i].y * sc.y};
            engine::Vec2 b{pos.x + polygon[j].x * sc.x, pos.y + polygon[j].y * sc.y};
            // Only an edge with exactly one end above the point counts. That skips level edges, so
            // the division below never meets a zero height.
            if ((a.y > p.y) != (b.y > p.y)) {
                // From a (0, 0) to b (4, 8), a point at height 2 gives x = 1; only points left of
                // that flip inside.
                float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (p.x < x) inside = !inside;
            }
        }
        return inside;
    }
    if (size.x <= 0 || size.y <= 0) return false;
    const float cx = pos.x + offset.x * sc.x, cy = pos.y + offset.y * sc.y;
    // A mirrored object has a negative scale, which would make the half sizes negative and nothing
    // hit. At position 100 with scale 2, width 20 and offset 5, the area spans x 90 to 130.
    const float hw = size.x * std::fabs(sc.x) / 2, hh = size.y * std::fabs(sc.y) / 2;
    return p.x >= cx - hw && p.x <= cx + hw && p.y >= cy - hh && p.y <= cy + hh;
}

}  // namespace adventure
