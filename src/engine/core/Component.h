#pragma once
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Object;
class World;
class Log;

// A scene component. Hooks are all optional and public (the world looks at
// which ones a type overrides, so that types without a frame hook cost nothing
// per frame).
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    Object& GetObject() const { return *object_; }
    World& GetWorld() const { return *world_; }
    Log& GetLog() const;
    const TypeDesc* Type() const { return desc_; }
    const std::string& TypeName() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsLiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    template <class T>
    T* Find() const;
    // This component as a T (a base class or an interface of its class), or
    // null: dynamic_cast's answer, worked out once per class.
    template <class T>
    T* As();

    // Timed routines, owned by this component: they end when it is destroyed
    // or its object stops being active, not when it is only disabled.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle h) const;

    // Calls a by-name handler of this component after `delay` seconds (and
    // then every `rate` seconds when repeating).
    void CallLater(const std::string& handler, double delay);
    void CallRepeating(const std::string& handler, double delay, double rate);
    void CancelCalls(const std::string& handler);
    void CancelCalls();
    bool IsCallPending(const std::string& handler) const;

protected:
    // While at rest the frame loop passes this component by without calling
    // its OnFrame: for a type whose frame hook often has nothing to do, and
    // which knows when that changes. Its place in the frame order is kept.
    void SetFrameRest(bool atRest) {
        frameRest_ = atRest;
        UpdateFrameSkip();
    }

private:
    friend class World;
    friend class Object;
    friend class RoutineScheduler;
    friend class SceneReader;
    friend class LiveLists;

    Routine CallRoutine(std::string handler, double delay, double rate, bool repeat);

    Object* object_ = nullptr;
    World* world_ = nullptr;
    const TypeDesc* desc_ = nullptr;
    ClassInfo* class_ = nullptr;
    uint64_t seq_ = 0;
    int liveRoutines_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;  // OnEnable given and OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool frameRest_ = false;
    // Destroyed, disabled or at rest: what the frame loop reads first, in one.
    bool frameSkip_ = false;
    void UpdateFrameSkip() { frameSkip_ = destroyed_ || !enabled_ || frameRest_; }
    bool hasFrame_ = false;
    bool hasLateFrame_ = false;
    bool listed_ = false;  // in the world's live lists (see LiveLists)
    std::vector<std::pair<std::string, RoutineHandle>> invokes_;
};

template <class T>
T* Component::As() {
    const KindId k = KindIdOf<T>();
    int32_t off = class_ ? class_->Offset(k) : ClassInfo::kUnknown;
    if (off == ClassInfo::kUnknown) {
        if (!class_) return dynamic_cast<T*>(this);  // not attached yet
        off = class_->Learn(k, this, [](Component* c) -> void* { return dynamic_cast<T*>(c); });
    }
    if (off == ClassInfo::kNotOne) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(this);
    else
        return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + off);
}

}  // namespace engine

// The codecs of component references (declared with the type registry) are
// defined beside Object: whoever describes a component's fields needs them.
#include "engine/core/Object.h"  // IWYU pragma: export
