#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Object;
class World;

// The components of one kind on active objects of the loaded scenes, in
// hierarchy order (scenes in load order, depth first, a parent before its
// children, an object's components in the order they were added): what
// World::FindAll<T>() would find, without walking any tree.
//
// A component is a member while it is not destroyed and its object is active
// in the hierarchy of a loaded scene. Members join every list of a kind their
// class is as they come (an object becoming active, a component added to an
// active one) and leave as they go; a list is put back in order when someone
// reads it after a change. Places in hierarchy order are numbered afresh only
// after the hierarchy itself changed (objects made, moved, destroyed,
// components added or destroyed), which `Version()` counts.
class LiveLists {
public:
    explicit LiveLists(World& world) : world_(world) {}
    LiveLists(const LiveLists&) = delete;
    LiveLists& operator=(const LiveLists&) = delete;

    // The members of kind `k`, in hierarchy order. The first asking for a
    // kind makes its list from a walk; later ones cost a check.
    // A list read again without a change since costs this check, in the
    // caller: asked many times a frame.
    const std::vector<Component*>& Members(KindId k, ClassInfo::Caster cast) {
        if (k < byKind_.size() && byKind_[k] >= 0) {
            const List& l = *lists_[static_cast<size_t>(byKind_[k])];
            if (!l.changed && l.sortedAt == version_) return l.items;
        }
        return MembersAfterChange(k, cast);
    }

    // Counts changes of the hierarchy: caches of what lies above or below an
    // object compare it with the value they were made at.
    uint64_t Version() const { return version_; }
    void HierarchyChanged() { ++version_; }
    // Counts what turns parts on or off without changing the hierarchy: an
    // object made active or inactive, a component enabled or disabled, the
    // pointer switches of interface elements, and a canvas's sorting order or
    // scale rules. Pointer answers kept from one
    // query to the next compare it with the value they were found at.
    uint64_t Switches() const { return switches_; }
    void Switched() { ++switches_; }

    static bool IsMember(const Object& o);
    void Join(Component& c);
    void Leave(Component& c);
    // The object became active (or inactive) in the hierarchy: its
    // components come (or go).
    void ObjectActivity(Object& o, bool active);
    // Drops the members that left, before their memory goes.
    void Compact();

private:
    struct List {
        KindId kind = 0;
        ClassInfo::Caster cast = nullptr;
        std::vector<Component*> items;
        bool changed = false;
        uint64_t sortedAt = 0;
    };
    const std::vector<Component*>& MembersAfterChange(KindId k, ClassInfo::Caster cast);
    void LearnLists(ClassInfo& info, Component& sample);
    void NumberObjects();
    void Tidy(List& l);

    World& world_;
    std::vector<std::unique_ptr<List>> lists_;
    std::vector<int32_t> byKind_;  // KindId -> index in lists_, or -1
    std::vector<Object*> numberStack_;
    uint64_t version_ = 1;
    uint64_t switches_ = 0;
    uint64_t numberedAt_ = 0;
    bool anyLeft_ = false;
};

// A live list's member as a T: a component class by a plain cast, anything
// else (an interface mixed into components) through the class records.
template <class T>
T* LiveAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return c->template As<T>();
}

// A read-only view of a live list as T*. Iterates by position, so a change
// made while iterating cannot invalidate it; what it then shows is unspecified.
template <class T>
class LiveView {
public:
    explicit LiveView(const std::vector<Component*>& items) : items_(&items) {}
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;
        Iterator() = default;
        Iterator(const std::vector<Component*>* items, size_t i) : items_(items), i_(i) {}
        T* operator*() const { return LiveAs<T>((*items_)[i_]); }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const Iterator& o) const { return Done() == o.Done() && (Done() || i_ == o.i_); }

    private:
        bool Done() const { return !items_ || i_ >= items_->size(); }
        const std::vector<Component*>* items_ = nullptr;
        size_t i_ = 0;
    };
    Iterator begin() const { return {items_, 0}; }
    Iterator end() const { return {}; }
    size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* operator[](size_t i) const { return LiveAs<T>((*items_)[i]); }

private:
    const std::vector<Component*>* items_;
};

}  // namespace engine
