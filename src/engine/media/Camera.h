#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A view of the world onto the whole screen. The game's cameras are
// orthographic: the size is half the visible height in world units.
// Screen points are pixels from the bottom-left corner of the screen.
class Camera : public Component {
public:
    bool orthographic = true;
    float viewSize = 5;
    float fieldOfView = 60;  // degrees, vertical; perspective cameras only
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int depth = 0;
    // Marks the main camera; so does the object name "Main Camera".
    bool isPrimary = false;

    float Aspect() const;  // screen width / height
    // screen.z is the distance in front of the camera; the point keeps the
    // camera's depth plus that distance.
    Vec3 ScreenToWorld(Vec3 screen) const;
    Vec3 ScreenToWorld(Vec2 screen) const { return ScreenToWorld(Vec3{screen.x, screen.y, 0}); }
    // z of the result: the distance in front of the camera.
    Vec3 WorldToScreen(Vec3 world) const;
    // Half the visible width and height, in world units, at that distance.
    Vec2 HalfExtents(float distance = 0) const;
    float WorldRotation() const;  // degrees about the viewing axis

    // The first enabled camera on an active object, in scene load order, that
    // is marked main (isPrimary, or an object named "Main Camera"). Null when none.
    static Camera* Primary(World& world);

    static void Describe(TypeBuilder<Camera>& d);
};

}  // namespace engine
