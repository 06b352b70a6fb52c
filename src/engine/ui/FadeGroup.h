#pragma once
#include "engine/core/Component.h"

namespace engine {

class Object;

// Opacity and pointer rules for a whole subtree. Alphas multiply down the
// tree; a group that stops interaction or pointer hits stops them for every
// element below it, unless a group further down ignores its parents.
class FadeGroup : public Component {
public:
    static void Describe(TypeBuilder<FadeGroup>& d);

    float GetAlpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    bool GetInteractable() const { return interactable_; }
    void SetInteractable(bool on);
    bool GetBlocksPointer() const { return blocksPointer_; }
    // Changes of the two pointer rules are counted as switches (see LiveLists).
    void SetBlocksPointer(bool on);
    bool GetIgnoreParentGroups() const { return ignoreOuterGroups_; }
    void SetIgnoreParentGroups(bool on);

    // What the enabled groups on `o` and above allow for it.
    static float AlphaFor(const Object& o);
    static bool InteractableFor(const Object& o);
    static bool BlocksPointerFor(const Object& o);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksPointer_ = true;
    bool ignoreOuterGroups_ = false;
};

}  // namespace engine
