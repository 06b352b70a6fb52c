#pragma once
#include <string>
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

private:
    friend class World;
    friend class Object;
    friend class RoutineScheduler;
    friend class SceneReader;

    Routine CallRoutine(std::string handler, double delay, double rate, bool repeat);

    Object* object_ = nullptr;
    World* world_ = nullptr;
    const TypeDesc* desc_ = nullptr;
    uint64_t seq_ = 0;
    int liveRoutines_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;  // OnEnable given and OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool hasFrame_ = false;
    bool hasLateFrame_ = false;
    std::vector<std::pair<std::string, RoutineHandle>> invokes_;
};

}  // namespace engine
