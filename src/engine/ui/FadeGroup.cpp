/*
 * Applies opacity and pointer rules to a subtree by looking upwards: each static query walks from
 * an object to its root through ForGroups and combines the enabled groups it meets. The setters
 * tell those who depend on the old answer, either the controls below or the world's count of
 * switches.
 */
#include "engine/ui/FadeGroup.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Pressable.h"

namespace engine {

void FadeGroup::Describe(TypeBuilder<FadeGroup>& d) {
    d.Field("alpha", &FadeGroup::alpha_)
        .Field("interactable", &FadeGroup::interactable_)
        .Field("blocksPointer", &FadeGroup::blocksPointer_)
        .Field("ignoreOuterGroups", &FadeGroup::ignoreOuterGroups_);
}

void FadeGroup::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // The controls below show their new state at once.
    std::vector<Pressable*> below;
    GetObject().CollectInTree(below, true);
    for (auto* s : below) s->RefreshState();
}

void FadeGroup::SetBlocksPointer(bool on) {
    if (blocksPointer_ == on) return;
    blocksPointer_ = on;
    // Kept pointer answers depend on this rule, so a real change must be counted; setting the same
    // value again returns earlier and counts nothing.
    GetWorld().Lists().Switched();
}

void FadeGroup::SetIgnoreParentGroups(bool on) {
    if (ignoreOuterGroups_ == on) return;
    ignoreOuterGroups_ = on;
    GetWorld().Lists().Switched();
}

namespace {
// Walks the enabled groups from `o` up, stopping after one that ignores its parents.
template <class F>
void ForGroups(const Object& o, F&& f) {
    for (const Object* c = &o; c; c = c->Parent()) {
        bool stop = false;
        for (auto& comp : c->Components()) {
            // Destroyed components can still be in the list and must not take part.
            auto* g = comp->IsDestroyed() ? nullptr : comp->As<FadeGroup>();
            if (!g || !g->Enabled()) continue;
            f(*g);
            // Checked after the group itself has been applied: an interactable group that ignores
            // its parents gives true even below one that is switched off.
            stop = stop || g->GetIgnoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float FadeGroup::AlphaFor(const Object& o) {
    float a = 1;
    ForGroups(o, [&](const FadeGroup& g) { a *= g.GetAlpha(); });
    return a;
}

bool FadeGroup::InteractableFor(const Object& o) {
    bool on = true;
    ForGroups(o, [&](const FadeGroup& g) { on = on && g.GetInteractable(); });
    return on;
}

bool FadeGroup::BlocksPointerFor(const Object& o) {
    bool on = true;
    ForGroups(o, [&](const FadeGroup& g) { on = on && g.GetBlocksPointer(); });
    return on;
}

}  // namespace engine
