/*
 * Combines the opacity and pointer rules of the groups above an object. The three static queries
 * share one walk, ForGroups, which starts at the object itself and goes up through its parents:
 * alphas are multiplied, the two flags are and-ed. Nothing is cached, so each query reads the
 * groups as they are now.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& d) {
    d.Field("alpha", &CanvasGroup::alpha_)
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

void CanvasGroup::SetInteractable(bool on) {
    if (interactable_ == on) return;
    // Written before the refresh, so a control that asks InteractableFor already gets the new
    // answer.
    interactable_ = on;
    // The controls below show their new state at once.
    std::vector<Selectable*> below;
    GetObject().CollectInChildren(below, true);
    for (auto* s : below) s->RefreshState();
}

namespace {
// Walks the enabled groups from `o` up, stopping after one that ignores its parents.
template <class F>
void ForGroups(const Object& o, F&& f) {
    for (const Object* c = &o; c; c = c->Parent()) {
        bool stop = false;
        for (auto* g : c->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            f(*g);
            // The stop takes effect only after the whole object is done: other enabled groups on
            // the same object still count, whatever their order.
            stop = stop || g->GetIgnoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const Object& o) {
    float a = 1;
    ForGroups(o, [&](const CanvasGroup& g) { a *= g.GetAlpha(); });
    return a;
}

bool CanvasGroup::InteractableFor(const Object& o) {
    bool on = true;
    ForGroups(o, [&](const CanvasGroup& g) { on = on && g.GetInteractable(); });
    return on;
}

bool CanvasGroup::BlocksRaycastsFor(const Object& o) {
    bool on = true;
    ForGroups(o, [&](const CanvasGroup& g) { on = on && g.GetBlocksRaycasts(); });
    return on;
}

}  // namespace engine
