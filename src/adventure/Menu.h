#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace adventure {

class MenuElement;

// A framework menu: an interface object found by name (FindMenu), turned on
// and off with a fade. Its elements are the MenuElement components on the
// objects below it.
//
// While off and faded out, the objects below it are inactive, so nothing of it
// takes the pointer; turning it on makes them active and fades every graphic
// below from where it is to opaque (real time: menus also fade while the game
// is paused).
//
// {"type": "Menu", "menuName": "InventoryUp", "on": false, "fadeDuration": 0.25}
class Menu : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Menu>& d);

    const std::string& Name() const { return menuName.empty() ? GetObject().Name() : menuName; }

    bool IsOn() const { return on; }
    // Shown: on, or still fading out.
    bool IsVisible() const;
    float Alpha() const { return alpha_; }
    void TurnOn(bool fade = true);
    void TurnOff(bool fade = true);
    void SetOn(bool value, bool fade = true) { value ? TurnOn(fade) : TurnOff(fade); }

    // The element of that name below the menu (also on inactive objects).
    MenuElement* GetElement(const std::string& name) const;

    void OnCreate() override;

    std::string menuName;
    float fadeDuration = 0.25f;

private:
    // Whether it shows is read by the pointer questions: `on` and the alpha
    // change through TurnOn, TurnOff and SetAlpha, which count a change of it.
    bool on = true;
    void SetAlpha(float alpha);
    void ApplyAlpha(float target, float duration);
    engine::Routine Fade(float from, float to, double duration);
    void SetContentActive(bool active);
    void TurnOnHandler() { TurnOn(); }
    void TurnOffHandler() { TurnOff(); }

    float alpha_ = 1;
    engine::RoutineHandle fade_;
    std::vector<engine::Ref<engine::Object>> hidden_;  // children this menu put away
};

// A named part of a menu. Its place on the screen is its layout rectangle
// when the object has one, else `origin` (bottom left, pixels) and `size`.
//
// {"type": "MenuElement", "elementName": "CloseButton", "origin": [10, 10], "size": [64, 64]}
class MenuElement : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<MenuElement>& d);

    const std::string& Name() const { return elementName.empty() ? GetObject().Name() : elementName; }
    engine::Rect ScreenRect() const;
    bool ContainsScreenPoint(engine::Vec2 p) const;
    Menu* GetMenu() const { return GetObject().FindUpward<Menu>(); }
    // The place without a layout rectangle (counted, like the slots below).
    engine::Vec2 Origin() const { return origin; }
    void SetOrigin(engine::Vec2 value);
    engine::Vec2 Size() const { return size; }
    void SetSize(engine::Vec2 value);

    std::string elementName;

protected:
    template <class T>
    static void DescribeElement(engine::TypeBuilder<T>& d) {
        d.Field("elementName", &MenuElement::elementName)
            .Field("origin", &MenuElement::origin)
            .Field("size", &MenuElement::size);
    }
    // Pixels per unit of the element's own space.
    engine::Vec2 Scale() const;

private:
    engine::Vec2 origin;
    engine::Vec2 size;
};

// The element that shows the inventory: a row of slots of `slotSize`, at most
// `maxVisibleSlots` of them, from its left edge; `FirstVisible` scrolls it.
//
// {"type": "InventoryBox", "elementName": "InventoryBox", "origin": [200, 980],
//  "slotSize": [90, 90], "maxVisibleSlots": 8}
class InventoryBox : public MenuElement {
public:
    static void Describe(engine::TypeBuilder<InventoryBox>& d);

    engine::Vec2 SlotSize() const { return slotSize; }
    void SetSlotSize(engine::Vec2 s);
    int MaxVisibleSlots() const { return maxVisibleSlots; }
    void SetMaxVisibleSlots(int n);
    int FirstVisible() const { return firstVisible_; }
    void ScrollTo(int first);  // kept within the carried items

    // The carried item shown in the slot under a screen point, or -1.
    int ItemAt(engine::Vec2 screen) const;
    engine::Rect SlotRect(int slot) const;

private:
    engine::Vec2 slotSize{80, 80};
    int maxVisibleSlots = 6;
    int firstVisible_ = 0;
};

}  // namespace adventure
