#pragma once
#include <string>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace game {

// The cached `instance` of one Singleton<T>, kept in the world so every run
// starts without one.
template <class T>
struct SingletonSlot {
    engine::Ref<T> instance;
};

// Which component of its type Instance answers with.
enum class InstanceRule {
    // Nothing registers itself: the first lookup finds the component on an
    // active object and caches it; a destroyed one is looked up again, so after
    // a scene change the new scene's component answers.
    FirstFound,
    // The class keeps a static `instance` of its own: the one created last
    // (it claims the place in its OnCreate), and none once that one is gone,
    // never an older one.
    LastCreated,
};

// Base of the components a scene holds one of, and the one way to reach
// them: Instance(world), or InstanceIfAny(world) where a missing one is no
// news. Game code passes its own component's world.
template <class T, InstanceRule Rule = InstanceRule::FirstFound>
class Singleton : public engine::Component {
public:
    static T* Instance(engine::World& world) {
        if (T* found = InstanceIfAny(world)) return found;
        world.GetLog().Warning("An instance of " + TypeNameOf(world) + " is needed in the scene, but there is none.");
        return nullptr;
    }

    // The same lookup without the warning.
    static T* InstanceIfAny(engine::World& world) {
        auto& slot = world.Shared<SingletonSlot<T>>();
        if (T* cached = slot.instance.Get()) return cached;
        if constexpr (Rule == InstanceRule::FirstFound) slot.instance = world.FindFirst<T>();
        return slot.instance.Get();
    }

protected:
    Singleton() = default;

    // For InstanceRule::LastCreated, from the component's OnCreate.
    void ClaimInstance() {
        static_assert(Rule == InstanceRule::LastCreated, "only a last-created instance is claimed");
        this->GetWorld().template Shared<SingletonSlot<T>>().instance = static_cast<T*>(this);
    }

private:
    static std::string TypeNameOf(engine::World& world) {
        const engine::TypeDesc* d = world.Types().Find(std::type_index(typeid(T)));
        return d ? d->name : std::string("component");
    }
};

}  // namespace game
