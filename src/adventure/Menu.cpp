/*
 * Shows and hides menus, with or without a fade, and finds the inventory item under a screen
 * point. TurnOn and TurnOff set the flag and call ApplyAlpha, which jumps to the target or starts
 * the Fade routine that keeps alpha_ in step with the graphics. Children go live before a fade in
 * and are hidden only once alpha reaches zero. InventoryBox lays a row of slots over its screen
 * rectangle and maps them to the shared Inventory, starting at firstVisible_.
 */
#include "adventure/Menu.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "adventure/Framework.h"
#include "adventure/Inventory.h"
#include "adventure/PointerTargets.h"
#include "engine/core/World.h"
#include "engine/ui/Visual.h"
#include "engine/ui/LayoutRect.h"

namespace adventure {

namespace {
// Bits, not values: a -0 written over a 0 counts as a change.
bool SameBits(engine::Vec2 a, engine::Vec2 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}
}  // namespace

void Menu::Describe(engine::TypeBuilder<Menu>& d) {
    d.Field("menuName", &Menu::menuName)
        .Field("on", &Menu::on)
        .Field("fadeDuration", &Menu::fadeDuration)
        .Handler("TurnOn", &Menu::TurnOnHandler)
        .Handler("TurnOff", &Menu::TurnOffHandler);
}

// Brings the children and graphics in line with the on flag without a fade.
void Menu::OnCreate() {
    SetAlpha(on ? 1.f : 0.f);
    if (!on) {
        SetContentActive(false);
        std::vector<engine::Visual*> graphics;
        GetObject().CollectInTree(graphics, true);
        for (auto* g : graphics) g->SetFadeAlpha(0);
    }
}

// A menu that is fading out is off but still visible until its alpha reaches 0.
bool Menu::IsVisible() const { return GetObject().LiveInTree() && (on || alpha_ > 0); }

void Menu::SetAlpha(float alpha) {
    // IsVisible only asks whether alpha is above 0, so a step from 0.2 to 0.6 is not counted but
    // one from 0.2 to 0 is.
    if ((alpha_ > 0) != (alpha > 0)) CountPointerTargetChange(GetWorld());
    alpha_ = alpha;
}

void Menu::TurnOn(bool fade) {
    // A menu still fading in gets past this test, so TurnOn(false) can cut the fade short.
    if (on && alpha_ >= 1) return;
    if (!on) CountPointerTargetChange(GetWorld());
    on = true;
    SetContentActive(true);
    ApplyAlpha(1, fade ? fadeDuration : 0);
}

void Menu::TurnOff(bool fade) {
    if (!on && alpha_ <= 0) return;
    if (on) CountPointerTargetChange(GetWorld());
    on = false;
    ApplyAlpha(0, fade ? fadeDuration : 0);
}

void Menu::ApplyAlpha(float target, float duration) {
    // Two fades must not write alpha_ at once. The new one starts from the alpha the old one had
    // reached.
    StopRoutine(fade_);
    fade_ = {};
    std::vector<engine::Visual*> graphics;
    GetObject().CollectInTree(graphics, false);
    const bool animate = duration > 0 && GetObject().LiveInTree();
    for (auto* g : graphics) {
        if (animate)
            g->FadeAlphaTo(target, duration, true);
        else
            g->SetFadeAlpha(target);
    }
    if (!animate) {
        SetAlpha(target);
        if (target <= 0) SetContentActive(false);
        return;
    }
    fade_ = StartRoutine(Fade(alpha_, target, duration));
}

engine::Routine Menu::Fade(float from, float to, double duration) {
    double t = 0;
    // The small margin keeps rounding in the summed steps from costing an extra frame.
    while (t + 1e-9 < duration) {
        co_await engine::NextFrame();
        t += GetWorld().GetTime().realStep;
        // Fading from 1 to 0 over 0.5 seconds, alpha is 0.6 once 0.2 seconds have passed. The min
        // stops a long frame from overshooting.
        SetAlpha(engine::Lerp(from, to, static_cast<float>(std::min(1.0, t / duration))));
    }
    SetAlpha(to);
    if (to <= 0) SetContentActive(false);
}

void Menu::SetContentActive(bool active) {
    // Only the children that were showing come back: a part the menu keeps
    // hidden on its own stays hidden.
    auto& hidden = hidden_;
    if (!active) {
        for (auto* ch : GetObject().Children())
            if (ch->LiveSelf()) {
                hidden.emplace_back(ch);
                ch->SetLive(false);
            }
    } else {
        auto list = std::move(hidden);
        // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
        hidden.clear();
        for (auto& r : list)
            if (auto* o = r.Get()) o->SetLive(true);
    }
}

// Elements can share a name; the first one collected wins. The tree is walked on each call.
MenuElement* Menu::GetElement(const std::string& name) const {
    std::vector<MenuElement*> all;
    GetObject().CollectInTree(all, true);
    for (auto* e : all)
        if (e->Name() == name) return e;
    return nullptr;
}

// ---------------------------------------------------------------- elements

void MenuElement::Describe(engine::TypeBuilder<MenuElement>& d) { DescribeElement(d); }

// The origin and size fields matter only when the object yields no layout rectangle.
engine::Rect MenuElement::ScreenRect() const {
    if (auto r = engine::LayoutRect::ScreenRectOf(GetObject())) return *r;
    return {origin.x, origin.y, size.x, size.y};
}

engine::Vec2 MenuElement::Scale() const {
    if (GetObject().Find<engine::LayoutRect>()) return engine::LayoutRect::ScreenScale(GetObject());
    return {1, 1};
}

bool MenuElement::ContainsScreenPoint(engine::Vec2 p) const { return ScreenRect().Contains(p); }

void MenuElement::SetOrigin(engine::Vec2 value) {
    if (SameBits(origin, value)) return;
    origin = value;
    CountPointerTargetChange(GetWorld());
}

void MenuElement::SetSize(engine::Vec2 value) {
    if (SameBits(size, value)) return;
    size = value;
    CountPointerTargetChange(GetWorld());
}

void InventoryBox::Describe(engine::TypeBuilder<InventoryBox>& d) {
    DescribeElement(d);
    d.Field("slotSize", &InventoryBox::slotSize).Field("maxVisibleSlots", &InventoryBox::maxVisibleSlots);
}

void InventoryBox::SetSlotSize(engine::Vec2 s) {
    if (SameBits(slotSize, s)) return;
    slotSize = s;
    CountPointerTargetChange(GetWorld());
}

void InventoryBox::SetMaxVisibleSlots(int n) {
    // With 0 slots, ItemAt finds nothing.
    n = n < 0 ? 0 : n;
    if (maxVisibleSlots == n) return;
    maxVisibleSlots = n;
    CountPointerTargetChange(GetWorld());
}

void InventoryBox::ScrollTo(int first) {
    int count = static_cast<int>(GetWorld().Shared<Inventory>().Items().size());
    // With 10 items and 4 slots the last start is 6, so ScrollTo(9) gives 6. With fewer items than
    // slots, max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int at = std::clamp(first, 0, std::max(0, count - maxVisibleSlots));
    if (at == firstVisible_) return;
    firstVisible_ = at;
    CountPointerTargetChange(GetWorld());
}

// The slot counts from the left edge of the box, not from the start of the inventory. At x 100,
// with slots 50 wide and scale 2, slot 2 starts at 300.
engine::Rect InventoryBox::SlotRect(int slot) const {
    engine::Rect r = ScreenRect();
    engine::Vec2 s = Scale();
    float w = slotSize.x * s.x, h = slotSize.y * s.y;
    return {r.x + static_cast<float>(slot) * w, r.y, w, h};
}

int InventoryBox::ItemAt(engine::Vec2 screen) const {
    const auto& items = GetWorld().Shared<Inventory>().Items();
    for (int slot = 0; slot < maxVisibleSlots; ++slot) {
        // Scrolled to 2, slot 1 shows items[3].
        size_t idx = static_cast<size_t>(firstVisible_ + slot);
        if (idx >= items.size()) break;
        if (SlotRect(slot).Contains(screen)) return items[idx];
    }
    return -1;
}

}  // namespace adventure
