#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class LayoutRect;

// Base of everything an interface draws: images, raw images, texts.
//
// Besides its own colour a graphic carries a fade colour (its renderer's
// multiplier, white and opaque at first) that the cross-fades animate, and a
// tint set by the control it belongs to. The colour it is drawn with is
//   color * tint * fade colour, times the alphas of the canvas groups above.
//
// Pointer hits: an enabled graphic on an active object, with `takesPointer`
// on, under an enabled root canvas, not cut off by a canvas group or a mask,
// takes a hit anywhere inside its rectangle. Its opacity plays no part: a
// fully faded backdrop still catches the pointer until its target flag is off.
class Visual : public Component {
public:
    // Registered so that references to "any graphic" read well in messages;
    // content places the concrete kinds.
    static void Describe(TypeBuilder<Visual>& d) { DescribeVisual(d); }

    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool GetTakesPointer() const { return takesPointer_; }
    void SetTakesPointer(bool on);  // a change is counted as a switch (see LiveLists)

    // Animates the fade colour from where it is now to `target` over `duration`
    // seconds of game time, or of real time with `ignoreTimeScale`: one step per
    // frame from the next frame on, reaching the target exactly on the frame at
    // which the time has passed (the same frame a wait of that length would end).
    // A new fade replaces a running one. It lands at once when the duration is 0
    // or less, or when the object is inactive; a fade to the current value only
    // stops the running one. An object made inactive keeps the value reached.
    void FadeColorTo(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale);
    bool IsFading() const;

    Color GetFadeColor() const { return fade_; }
    float GetFadeAlpha() const { return fade_.a; }
    // Sets the fade colour or alpha at once, ending a running fade.
    void SetFadeColor(Color c);
    void SetFadeAlpha(float a);
    // The graphic's own alpha with the fade: color.a * fade alpha.
    float GetAlpha() const { return color_.a * fade_.a; }

    Color GetTint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    Color GetDrawColor() const;

    LayoutRect* GetLayoutRect() const;
    Canvas* GetCanvas() const;  // the nearest canvas above, this object included

    // Whether this graphic takes a pointer hit at a screen point (see above).
    bool HitTest(Vec2 screenPos) const;
    // The same, clearing `laidOutOnly` when the answer may also change with a
    // transform the world's laid-out count does not see (see LayoutRect).
    bool HitTest(Vec2 screenPos, bool& laidOutOnly) const;
    // The canvas whose sorting order the graphic is drawn and hit with: the
    // topmost canvas above it (itself included), or a lower one that overrides
    // the sorting. Null outside any canvas.
    Canvas* SortingCanvas() const;

protected:
    Visual() = default;

    template <class T>
    static void DescribeVisual(TypeBuilder<T>& d) {
        d.Field("color", &Visual::color_).Field("takesPointer", &Visual::takesPointer_);
    }

private:
    Routine FadeRoutine(Color from, Color to, double duration, bool realTime);

    // What the hit test needs of the objects above, as of hierarchy version
    // `aboveAt_`: the canvases (whose switches are read at each test), and
    // whether any group or mask is there to ask.
    void EnsureAbove() const;
    mutable uint64_t aboveAt_ = 0;
    mutable std::vector<Canvas*> canvasesAbove_;
    mutable Canvas* sortingCanvas_ = nullptr;
    mutable LayoutRect* ownRect_ = nullptr;
    mutable bool groupsAbove_ = false;
    mutable bool masksAbove_ = false;

    Color color_;
    bool takesPointer_ = true;
    Color fade_;
    Color tint_;
    RoutineHandle fadeRoutine_;
};

}  // namespace engine
