/*
 * Keeps a list per requested kind of the components on active objects, and puts it in hierarchy
 * order only when it is read. Join appends a component and Leave only clears its listed_ flag;
 * both mark the lists of its class as changed. MembersAfterChange builds a missing list by a walk
 * and hands a changed or outdated one to Tidy, which has NumberObjects renumber the objects if the
 * hierarchy version moved on. The lists hold plain pointers, so Compact has to run before the
 * memory of components that left is freed.
 */
#include "engine/core/LiveLists.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

bool LiveLists::IsMember(const Object& o) {
    return o.liveInTree_ && !o.destroyed_ && o.scene_ && !o.scene_->validating_;
}

// Brings a class up to date with the lists made since it last looked: with listsKnown 2 and five
// lists, indices 2, 3 and 4 are tested. One component stands for its whole class. Indices are
// added in ascending order, which MembersAfterChange relies on.
void LiveLists::LearnLists(ClassInfo& info, Component& sample) {
    for (size_t i = info.listsKnown; i < lists_.size(); ++i) {
        const List& l = *lists_[i];
        int32_t off = info.Offset(l.kind);
        if (off == ClassInfo::kUnknown) off = info.Learn(l.kind, &sample, l.cast);
        if (off != ClassInfo::kNotOne) info.lists.push_back(static_cast<uint32_t>(i));
    }
    info.listsKnown = lists_.size();
}

void LiveLists::Join(Component& c) {
    if (c.listed_) return;
    c.listed_ = true;
    if (!c.class_) return;
    if (c.class_->listsKnown != lists_.size()) LearnLists(*c.class_, c);
    for (uint32_t i : c.class_->lists) {
        lists_[i]->items.push_back(&c);
        lists_[i]->changed = true;
    }
}

void LiveLists::Leave(Component& c) {
    if (!c.listed_) return;
    c.listed_ = false;
    if (!c.class_) return;
    // Left in place until the list is next read or the frame's clean-up:
    // positions stay put for anyone iterating.
    if (c.class_->listsKnown != lists_.size()) LearnLists(*c.class_, c);
    for (uint32_t i : c.class_->lists) lists_[i]->changed = true;
    if (!c.class_->lists.empty()) anyLeft_ = true;
}

void LiveLists::ObjectActivity(Object& o, bool active) {
    Switched();
    const bool member = active && IsMember(o);
    for (auto& c : o.components_) {
        if (member && !c->destroyed_)
            Join(*c);
        else
            Leave(*c);
    }
}

// Roots and children are pushed last first, so the first is popped first: a root A with children B
// and C, then a root D, get 1, 2, 3 and 4. Inactive objects are numbered too.
void LiveLists::NumberObjects() {
    uint64_t n = 0;
    // Depth first without recursion: deep hierarchies are content's choice.
    std::vector<Object*>& stack = numberStack_;
    for (auto& s : world_.LoadedScenes()) {
        const auto& roots = s->Roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            o->order_ = ++n;
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
        }
    }
    numberedAt_ = version_;
}

void LiveLists::Tidy(List& l) {
    // Leavers go before the sort, whose comparison reads the component and its object.
    std::erase_if(l.items, [](Component* c) { return !c->listed_; });
    if (numberedAt_ != version_) NumberObjects();
    std::sort(l.items.begin(), l.items.end(), [](Component* a, Component* b) {
        const uint64_t oa = a->object_->order_, ob = b->object_->order_;
        return oa != ob ? oa < ob : a->seq_ < b->seq_;
    });
    // A member that left and came back before the list was read is in twice.
    l.items.erase(std::unique(l.items.begin(), l.items.end()), l.items.end());
    l.changed = false;
    l.sortedAt = version_;
}

const std::vector<Component*>& LiveLists::MembersAfterChange(KindId k, ClassInfo::Caster cast) {
    // Kinds are numbered on first use, so k may lie well past the end: k 5 with three entries
    // grows the table to six, the new ones -1.
    if (k >= byKind_.size()) byKind_.resize(k + 1, -1);
    if (byKind_[k] < 0) {
        byKind_[k] = static_cast<int32_t>(lists_.size());
        auto l = std::make_unique<List>();
        l->kind = k;
        l->cast = cast;
        List& ref = *l;
        lists_.push_back(std::move(l));
        // The members so far, from a walk: every listed component of the kind.
        for (auto& s : world_.LoadedScenes())
            for (auto* r : s->Roots()) {
                std::vector<Object*>& stack = numberStack_;
                stack.push_back(r);
                while (!stack.empty()) {
                    Object* o = stack.back();
                    stack.pop_back();
                    for (auto& c : o->components_) {
                        if (!c->listed_ || !c->class_) continue;
                        ClassInfo& info = *c->class_;
                        if (info.listsKnown != lists_.size()) LearnLists(info, *c);
                        // The new list has the highest index, so a class that belongs to it has
                        // that index last.
                        if (!info.lists.empty() && info.lists.back() == lists_.size() - 1) ref.items.push_back(c.get());
                    }
                    if (!o->liveInTree_) continue;  // nothing below it is active either
                    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
                }
            }
        ref.changed = true;  // numbered and put in order below
    }
    List& l = *lists_[static_cast<size_t>(byKind_[k])];
    if (l.changed || l.sortedAt != version_) Tidy(l);
    return l.items;
}

// The changed mark stays set, so the next read still sorts and removes duplicates.
void LiveLists::Compact() {
    if (!anyLeft_) return;
    anyLeft_ = false;
    for (auto& l : lists_)
        if (l->changed) std::erase_if(l->items, [](Component* c) { return !c->listed_; });
}

}  // namespace engine
