/*
 * Handles what depends on an object's place in the hierarchy (active state, parent links, path
 * lookup, world placement) and calls component handlers by name. SetLive and SetParent refresh the
 * cached active state of the whole subtree through UpdateLiveInTree, which tells the live lists,
 * and only then notify the world. World positions are not stored but worked out from the parent
 * chain at each call.
 */
#include "engine/core/Object.h"

#include <cmath>

#include "engine/core/Guarded.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// The world hears of it only if the effective state flips: switching an object on under an
// inactive parent just records liveSelf_.
void Object::SetLive(bool on) {
    if (liveSelf_ == on || destroyed_) return;
    liveSelf_ = on;
    bool parentActive = parent_ ? parent_->liveInTree_ : true;
    bool was = liveInTree_;
    bool now = on && parentActive;
    if (was == now) return;
    UpdateLiveInTree(parentActive);
    if (now)
        world_->OnActivated(*this);
    else
        world_->OnDeactivated(*this);
}

void Object::UpdateLiveInTree(bool parentActive) {
    const bool was = liveInTree_;
    liveInTree_ = liveSelf_ && parentActive;
    // The new flag is set before the lists are told, because ObjectActivity reads it through
    // IsMember.
    if (was != liveInTree_) world_->Lists().ObjectActivity(*this, liveInTree_);
    for (auto* c : children_) c->UpdateLiveInTree(liveInTree_);
}

void Object::SetParent(Object* parent) {
    if (parent == parent_ || parent == this || destroyed_) return;
    if (parent && (parent->destroyed_ || parent->dying_)) {
        world_->GetLog().Warning(name_ + " not moved under " + parent->name_ + ", which is being destroyed");
        return;
    }
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Taken while the old parent chain still stands; SetPosition below turns it into a local
    // position under the new parent. Local rotation and scale stay as they are, so their world
    // values may change.
    Vec3 worldPos = Position();
    if (parent_)
        std::erase(parent_->children_, this);
    else if (scene_)
        std::erase(scene_->roots_, this);
    parent_ = parent;
    world_->Lists().HierarchyChanged();
    if (parent) {
        parent->children_.push_back(this);
        SetSceneRecursive(parent->scene_);
    } else if (scene_) {
        scene_->roots_.push_back(this);
    }
    SetPosition(worldPos);
    bool was = liveInTree_;
    UpdateLiveInTree(parent ? parent->liveInTree_ : true);
    if (was != liveInTree_) {
        if (liveInTree_)
            world_->OnActivated(*this);
        else
            world_->OnDeactivated(*this);
    }
}

void Object::SetName(std::string n) {
    name_ = std::move(n);
    // What was found by path is kept until the hierarchy changes: so does a rename.
    if (world_) world_->Lists().HierarchyChanged();
}

// Takes the first living child of each name and does not go back to try a sibling of the same
// name. An empty path gives this object, and "a/" finds the same as "a".
Object* Object::FindChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto* c : cur->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur);
}

void Object::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto* c : children_) c->SetSceneRecursive(scene);
}

std::string Object::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }


Vec3 Object::Position() const {
    Vec3 p = transform.Position();
    for (const Object* o = parent_; o; o = o->parent_) {
        const Transform& t = o->transform;
        p = {p.x * t.Scale().x, p.y * t.Scale().y, p.z * t.Scale().z};
        p = Rotate(p, t.Rotation().z) + t.Position();
    }
    return p;
}

void Object::SetPosition(Vec3 world) {
    if (!parent_) {
        transform.SetPosition(world);
        return;
    }
    Vec3 origin = parent_->Position();
    Vec3 scale = parent_->WorldScale();
    float rot = 0;
    for (const Object* o = parent_; o; o = o->parent_) rot += o->transform.Rotation().z;
    // Undoes the parent's offset, rotation and scale, in that order. With a parent at (10, 0),
    // turned 90 degrees and scaled by 2, world (10, 4) becomes (0, 4), then (4, 0), then local (2,
    // 0).
    Vec3 d = Rotate(world - origin, -rot);
    // An axis scaled to zero cannot be inverted; 0 is stored instead of an infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    transform.SetPosition({div(d.x, scale.x), div(d.y, scale.y), div(d.z, scale.z)});
}

Vec3 Object::WorldScale() const {
    Vec3 s = transform.Scale();
    for (const Object* o = parent_; o; o = o->parent_)
        s = {s.x * o->transform.Scale().x, s.y * o->transform.Scale().y, s.z * o->transform.Scale().z};
    return s;
}

bool Object::CallHandler(const std::string& handler, const HandlerArg& arg) {
    bool handled = false;
    // Index loop: a handler may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_ || !c->desc_) continue;
        const HandlerDesc* h = c->desc_->FindHandler(handler);
        if (!h) continue;
        // Set before the argument is converted, so a component that has the handler but gets
        // unusable text still makes the call return true.
        handled = true;
        HandlerArg a = arg;
        if (h->arg == ArgKind::Int && a.kind == HandlerArg::Kind::Text) {
            try {
                // stoi throws for text that does not start with a number or is out of int range,
                // but reads "12abc" as 12.
                a.i = std::stoi(a.s);
            } catch (...) {
                world_->GetLog().Warning("handler \"" + handler + "\" on " + name_ + " wants an integer, got \"" +
                                         a.s + "\"");
                continue;
            }
        } else if (h->arg == ArgKind::Text && a.kind == HandlerArg::Kind::Int) {
            a.s = std::to_string(a.i);
        }
        Guarded(world_->GetLog(), [&] { return "handler \"" + handler + "\" on " + name_; }, [&] { h->call(*c, a); });
    }
    if (!handled) world_->GetLog().Warning("no handler \"" + handler + "\" on " + name_);
    return handled;
}

}  // namespace engine
