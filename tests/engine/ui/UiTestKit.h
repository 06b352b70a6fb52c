#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"

namespace uitest {

using namespace engine;

// A world with one screen-sized canvas (1920x1080, one unit per pixel).
struct UiScene {
    World w;
    Object* canvasObj = nullptr;
    Canvas* canvas = nullptr;

    UiScene() {
        canvasObj = &w.CreateObject("Canvas");
        canvas = &canvasObj->Attach<Canvas>();
    }

    // A rectangle whose bottom-left corner sits `pos` from its parent's
    // bottom-left corner, so on the canvas positions are screen pixels.
    LayoutRect& Box(Object& o, Vec2 pos, Vec2 size) {
        auto& rt = o.Attach<LayoutRect>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeOffset(size);
        rt.SetAnchorOffset(pos);
        return rt;
    }
    Object& BoxObject(const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
        Object& o = w.CreateObject(name, parent ? parent : canvasObj);
        Box(o, pos, size);
        return o;
    }
    Image& ImageBox(const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
        return BoxObject(name, parent, pos, size).Attach<Image>();
    }
    void AddPointerRouter() { w.CreateObject("PointerRouter").Attach<PointerRouter>(); }

    // Each pointer change takes effect in the next frame, as the runner does it.
    void MoveTo(Vec2 p) {
        w.GetInput().QueuePointerMove(p);
        w.Step();
    }
    void Press(Vec2 p, int button = 0) {
        w.GetInput().QueuePointerMove(p);
        w.GetInput().QueuePointerButton(button, true);
        w.Step();
    }
    void Release(Vec2 p, int button = 0) {
        w.GetInput().QueuePointerMove(p);
        w.GetInput().QueuePointerButton(button, false);
        w.Step();
    }
    void Click(Vec2 p, int button = 0) {
        Press(p, button);
        Release(p, button);
    }
};

struct UiWorld : ::testing::Test, UiScene {};

inline void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

}  // namespace uitest
