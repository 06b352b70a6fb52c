#pragma once
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;
class World;

// How many times a world's transforms changed: what keeps positions, layouts
// or hit areas worked out compares these to know that nothing moved since.
// One owner (a canvas) puts the transforms it looks after in a group of its
// own, each with the owner's number for it, and learns which of them changed
// since it last looked; the layout rectangles of the group's objects tell
// their placements here too. More changes than there is room for (the room is
// reserved, so telling never allocates) are "all of them".
struct TransformGroup {
    std::vector<uint32_t> changed;  // members, as told (a member may be there twice)
    size_t room = 0;
    bool overflowed = false;
    void Tell(uint32_t member) {
        if (changed.size() < room)
            changed.push_back(member);
        else
            overflowed = true;
    }
    void Forget() {
        changed.clear();
        overflowed = false;
    }
};

struct TransformChanges {
    uint64_t any = 0;      // every change of every transform
    uint64_t laidOut = 0;  // changes of transforms that a layout rectangle places
    std::vector<TransformGroup> groups{1};  // group 0 is no group: told, never read
};

// An object's place in its parent's space. Every change is counted (a write of
// the value it already has is none), so that a settled interface costs nothing.
class Transform {
public:
    Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const Vec3& Position() const { return position_; }
    const Vec3& Rotation() const { return rotation_; }  // Euler angles in degrees; 2D uses z
    const Vec3& Scale() const { return scale_; }
    void SetPosition(Vec3 v) { Write(position_, v); }
    void SetRotation(Vec3 v) { Write(rotation_, v); }
    void SetScale(Vec3 v) { Write(scale_, v); }
    // Placed by a layout rectangle: its changes are also in the laid-out count.
    bool LaidOut() const { return laidOut_; }

private:
    friend class World;
    friend class Canvas;
    friend class LayoutRect;  // knows which moves the laid-out count sees
    void Write(Vec3& field, Vec3 v) {
        if (SameBits(field, v)) return;
        field = v;
        if (changes_) {
            movedAt_ = ++changes_->any;
            if (laidOut_) {
                ++changes_->laidOut;
                changes_->groups[group_].Tell(member_);
            }
        }
    }
    void TellGroup() {
        if (changes_) changes_->groups[group_].Tell(member_);
    }
    // Bits, not values: a -0 written over a 0 is a change like any other.
    static bool SameBits(Vec3 a, Vec3 b) {
        return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
               std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
               std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
    }

    Vec3 position_;
    Vec3 rotation_;
    Vec3 scale_{1, 1, 1};
    TransformChanges* changes_ = nullptr;  // the world's
    uint64_t movedAt_ = 0;                 // the world's `any` count at its last change
    uint32_t group_ = 0;
    uint32_t member_ = 0;                  // its number in the group
    bool laidOut_ = false;                 // a layout rectangle places it
};

class Object : public Tracked {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string n);

    bool LiveSelf() const { return liveSelf_; }
    bool LiveInTree() const { return liveInTree_; }
    void SetLive(bool on);

    Object* Parent() const { return parent_; }
    // The top of this object's hierarchy (itself when it has no parent).
    Object& Root() {
        Object* o = this;
        while (o->parent_) o = o->parent_;
        return *o;
    }
    const std::vector<Object*>& Children() const { return children_; }
    void SetParent(Object* parent);
    Object* FindChild(std::string_view path) const;  // "a/b/c" below this object
    std::string Path() const;                        // from the scene root
    Scene* GetScene() const { return scene_; }
    World& GetWorld() const { return *world_; }
    bool IsDestroyed() const { return destroyed_; }

    Transform transform;
    Vec3 Position() const;  // world position (parents' offsets, scales and z rotations)
    void SetPosition(Vec3 world);
    Vec3 WorldScale() const;

    template <class T, class... A>
    T& Attach(A&&... args);
    // Lookups by type go through the class records of the type registry (see
    // Component::As): an index per component; a dynamic_cast only the first
    // time a class is asked about a type.
    template <class T>
    T* Find() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // FindAll without a list of its own: appends to `out`.
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = c->template As<T>()) out.push_back(t);
    }
    template <class T>
    T* FindInTree(bool includeInactive = false) const {
        if (!includeInactive && !liveInTree_) return nullptr;
        if (auto* t = Find<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->FindInTree<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void CollectInTree(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !liveInTree_) return;
        AppendComponents(out);
        for (auto* ch : children_) ch->CollectInTree(out, includeInactive);
    }
    // Whether `ancestor` is this object or one above it.
    bool IsUnder(const Object& ancestor) const {
        for (const Object* o = this; o; o = o->parent_)
            if (o == &ancestor) return true;
        return false;
    }
    template <class T>
    T* FindUpward() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->Find<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the by-name handler on every component of this object that has
    // one. Returns false (and logs a warning) when none does.
    bool CallHandler(const std::string& handler, const HandlerArg& arg = {});

private:
    friend class World;
    friend class Component;
    friend class SceneReader;
    friend class LiveLists;
    Object() = default;

    void UpdateLiveInTree(bool parentActive);
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    World* world_ = nullptr;
    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t seq_ = 0;
    uint64_t order_ = 0;  // place in hierarchy order, for the live lists
    bool liveSelf_ = true;
    bool liveInTree_ = false;
    bool destroyed_ = false;
    bool dying_ = false;  // its destruction has begun
};

template <class T>
T* Component::Find() const {
    return object_->Find<T>();
}

template <class T>
T* FieldCodec<Ref<T>>::ResolveComponent(Object& o) {
    return o.Find<T>();
}

template <class T>
Json FieldCodec<Ref<T>>::Write(const Ref<T>& r) {
    T* target = r.Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, Object>)
        return target->Path();
    else
        return target->GetObject().Path();
}

}  // namespace engine
