#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {
class World;
struct CursorSlot;
}

namespace adventure {

enum class CursorRendering { Hardware, Software };

// The framework's cursors: world.Shared<Cursor>(). The custom cursor is drawn
// instead of the normal one while its picture is set; the wait cursor shows
// while the player has no control (but the arrow over an interface, as on a
// paused game's menu); the walk cursor over walkable ground.
class Cursor {
public:
    explicit Cursor(engine::World& world) : world_(world) {}

    const std::string& CustomPicture() const { return customPicture_; }
    bool HasCustomPicture() const { return !customPicture_.empty(); }
    // Traces "cursor custom PICTURE" (or "none" when cleared) on a change only:
    // the item highlighting sets it every frame.
    void SetCustomPicture(const std::string& picture);
    void ClearCustomPicture() { SetCustomPicture(""); }
    engine::Vec2 CustomClickOffset() const { return customClickOffset_; }
    void SetCustomClickOffset(engine::Vec2 o) {
        customClickOffset_ = o;
        ShowInSlot();
    }
    float CustomSize() const { return customSize_; }
    void SetCustomSize(float s) {
        customSize_ = s;
        ShowInSlot();
    }

    float WaitCursorSize() const { return waitSize_; }
    void SetWaitCursorSize(float s) { waitSize_ = s; }
    float WalkCursorSize() const { return walkSize_; }
    void SetWalkCursorSize(float s) { walkSize_ = s; }
    bool WalkCursorAllowed() const { return walkAllowed_; }
    void SetWalkCursorAllowed(bool on) { walkAllowed_ = on; }

    CursorRendering Rendering() const { return rendering_; }
    void SetRendering(CursorRendering r) { rendering_ = r; }

    // Where the cursor is under keyboard or controller input (screen pixels,
    // origin bottom left); held "CursorLeft/Right/Up/Down" buttons move it.
    engine::Vec2 ControllerPosition() const { return controllerPos_; }
    void SetControllerPosition(engine::Vec2 p) { controllerPos_ = p; }
    float ControllerSpeed() const { return controllerSpeed_; }
    void SetControllerSpeed(float pixelsPerSecond) { controllerSpeed_ = pixelsPerSecond; }

    // Which cursor a front end draws now.
    enum class Shown { Custom, Wait, Walk, Normal };
    Shown Current() const;
    // Tells the engine's cursor slot which cursor shows now and where (the
    // framework does it once a frame, after the input is handled).
    void Publish(engine::Vec2 at);

private:
    void ShowInSlot();
    bool OverGround(const class Framework& fw) const;
    engine::CursorSlot& Slot();
    engine::World& world_;
    // The world's, found once: there as long as the world is.
    engine::CursorSlot* slot_ = nullptr;
    mutable class Framework* framework_ = nullptr;
    std::string customPicture_;
    engine::Vec2 customClickOffset_;
    float customSize_ = 64;
    float waitSize_ = 64;
    float walkSize_ = 64;
    bool walkAllowed_ = true;
    CursorRendering rendering_ = CursorRendering::Hardware;
    engine::Vec2 controllerPos_{960, 540};
    float controllerSpeed_ = 800;
};

}  // namespace adventure
