/*
 * Converts points between screen pixels and world units, and picks the main camera. ScreenToWorld
 * and WorldToScreen run the same steps in opposite order: both scale by HalfExtents, which uses
 * Aspect for the width, and both turn the offset by WorldRotation, one forwards and one back.
 * Nothing is cached, so a change of screen size or transform shows in the next call.
 */
#include "engine/media/Camera.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& d) {
    d.Field("orthographic", &Camera::orthographic)
        .Field("viewSize", &Camera::viewSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("isPrimary", &Camera::isPrimary);
}

float Camera::Aspect() const {
    const Screen& s = GetWorld().GetScreen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.f;
}

Vec2 Camera::HalfExtents(float distance) const {
    // Dividing by 360 halves the angle and turns it into radians: 60 degrees at distance 10 gives
    // 10 * tan(30 degrees), about 5.77.
    float halfH = orthographic ? viewSize : distance * std::tan(fieldOfView * kPi / 360.f);
    return {halfH * Aspect(), halfH};
}

float Camera::WorldRotation() const {
    float r = 0;
    for (const Object* o = &GetObject(); o; o = o->Parent()) r += o->transform.Rotation().z;
    return r;
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    const Screen& s = GetWorld().GetScreen();
    Vec2 half = HalfExtents(screen.z);
    float w = s.width > 0 ? static_cast<float>(s.width) : 1.f, h = s.height > 0 ? static_cast<float>(s.height) : 1.f;
    // Pixels become -1..1 around the middle: x = 200 on a screen 800 wide gives -0.5.
    Vec2 local{(screen.x / w * 2 - 1) * half.x, (screen.y / h * 2 - 1) * half.y};
    Vec2 off = Rotate(local, WorldRotation());
    Vec3 p = GetObject().Position();
    return {p.x + off.x, p.y + off.y, p.z + screen.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    const Screen& s = GetWorld().GetScreen();
    Vec3 p = GetObject().Position();
    float distance = world.z - p.z;
    Vec2 half = HalfExtents(distance);
    Vec2 local = Rotate(Vec2{world.x - p.x, world.y - p.y}, -WorldRotation());
    // A perspective camera has zero extents at distance 0; the point then lands mid-screen instead
    // of dividing by zero.
    float nx = half.x != 0 ? local.x / half.x : 0, ny = half.y != 0 ? local.y / half.y : 0;
    return {(nx + 1) / 2 * static_cast<float>(s.width), (ny + 1) / 2 * static_cast<float>(s.height), distance};
}

Camera* Camera::Primary(World& world) {
    for (Camera* c : world.FindAll<Camera>())
        if (c->Enabled() && (c->isPrimary || c->GetObject().Name() == "Main Camera")) return c;
    return nullptr;
}

}  // namespace engine
