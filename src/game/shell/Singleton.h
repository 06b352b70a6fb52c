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

// Base of the components a scene holds one of. Nothing registers itself: the
// first lookup finds the component and caches it; a destroyed one is looked up
// again, so after a scene change the new scene's component answers.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        engine::World* world = engine::World::Current();
        if (!world) return nullptr;
        if (T* found = InstanceIfAny(*world)) return found;
        world->GetLog().Warning("An instance of " + TypeNameOf(*world) +
                                " is needed in the scene, but there is none.");
        return nullptr;
    }

    // The same lookup without the warning, for callers to whom a missing
    // component is no news (the scripted-sequence hooks).
    static T* InstanceIfAny(engine::World& world) {
        auto& slot = world.Shared<SingletonSlot<T>>();
        if (T* cached = slot.instance.Get()) return cached;
        slot.instance = world.FindFirst<T>();
        return slot.instance.Get();
    }

protected:
    Singleton() = default;

private:
    static std::string TypeNameOf(engine::World& world) {
        const engine::TypeDesc* d = world.Types().Find(std::type_index(typeid(T)));
        return d ? d->name : std::string("component");
    }
};

}  // namespace game
