#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;
class World;

// The pointer hit test, usable with or without an event system: every element
// that takes pointer hits at `screenPos` (see Visual), topmost first. Topmost
// means the higher canvas sorting order, then the later in hierarchy order
// (scenes in load order, depth first, a child after its parent), which is the
// order in which they are drawn.
std::vector<Object*> ElementsAt(World& world, Vec2 screenPos);
// ElementsAt's first, without a list: the topmost element at the point, or null.
Object* TopElementAt(World& world, Vec2 screenPos);
bool IsPointerOverUI(World& world, Vec2 screenPos);
// At the pointer: the first touch while there is one, else the mouse.
bool IsPointerOverUI(World& world);
Vec2 PointerPosition(World& world);

// The centre of an element's rectangle in screen pixels (a button's own
// rectangle), for "tap OBJECT". Objects outside any interface give their world
// position's x and y.
Vec2 ScreenCenterOf(const Object& o);

// What the text element on the object shows (an interface or a world text).
std::optional<std::string> TextOf(const Object& o);

}  // namespace engine
