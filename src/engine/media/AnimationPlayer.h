#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/AnimationController.h"

namespace engine {

class SpriteRenderer;

// Plays an AnimationController on its object: keeps the parameters, moves
// each layer through its states by game time, calls the clips' events by name
// on the object, puts the current frame on the object's SpriteRenderer and
// applies the state's curves (scale, position, rotation, colour, alpha,
// active) to the object or its children.
//
// It runs after ordinary components in a frame (like an engine's animation
// pass after the game's updates): a trigger set by a component's frame hook
// is taken in the same frame, one set by a routine in the next.
class AnimationPlayer : public Component {
public:
    float speed = 1;                  // multiplies every state's speed
    bool keepStateOnDisable = false;  // else a disabled animator starts over at its defaults
    bool useRealTime = false;        // advance by real time (menus that ignore the time scale)
    // Traces "state NAME on OBJECT" (" layer N" past the first) whenever a
    // layer enters a state while it plays: by Play, a transition or the end
    // of a clip. Going back to the defaults (a new controller, a reset on
    // disabling) is not an entry.
    bool traceStates = false;

    const AnimationController* GetController() const { return controller_; }
    // Replaces the controller; parameters and states go back to its defaults.
    void SetController(const AnimationController* controller);

    // Parameters. An unknown name, or one of another type, logs a warning and
    // changes nothing (GetBool also reads whether a trigger is set). Setting a
    // trigger is traced as "trigger NAME on OBJECT".
    void FireTrigger(const std::string& name);
    void ClearTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Jumps to a state at once (its sprite shows now, its events from the next
    // frame). layer -1: the first layer that has the state. normalizedTime
    // below 0: from the start, unless the layer is in that state already (then
    // it goes on). False, with a warning, when there is no such state.
    bool Play(const std::string& state, int layer = -1, double normalizedTime = -1);
    bool HasState(const std::string& state, int layer = -1) const;

    int LayerCount() const;
    // Empty when there is no controller or no such layer.
    std::string CurrentStateName(int layer = 0) const;
    std::string GetCurrentStateTag(int layer = 0) const;
    bool InState(const std::string& state, int layer = 0) const;
    // Passes through the current state so far: 0.5 halfway through the first,
    // 2.25 a quarter into the third of a looping clip. A non-looping clip
    // stays at 1 once it has ended.
    double StateProgress(int layer = 0) const;
    bool CurrentStateEnded(int layer = 0) const;  // a non-looping clip played to its end
    int GetCurrentFrame(int layer = 0) const;          // -1 for a state without frames
    double GetCurrentStateLength(int layer = 0) const;

    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<AnimationPlayer>& d);

private:
    struct LayerRun {
        int state = -1;
        double time = 0;     // seconds into the current pass
        long passes = 0;     // completed passes of a looping clip
        bool entering = true;  // events at the current moment are still due
        bool ended = false;
        double checkedUpTo = -1;  // normalized time of the last look at the transitions
        // The last look found nothing that time could open, and the
        // parameters were then at `quietAt` writes: until one is written, no
        // transition can be taken, so the look is not made again.
        bool quiet = false;
        uint64_t quietAt = 0;
    };
    using Ctl = AnimationController;

    void EnsureInit() const;
    void ResetToDefaults() const;
    int Param(const std::string& name, Ctl::ParamType type, const char* what, bool triggerReadsAsBool = false) const;
    void Enter(size_t layer, int state, double normalizedTime) const;
    void TraceEntered(size_t layer) const;
    bool TryTransitions(size_t layer);
    void Advance(size_t layer, double dt, uint64_t generation);
    bool FireEvents(const Ctl::State& s, double from, double to, bool fromInclusive, uint64_t generation);
    bool ConditionHolds(const Ctl::Condition& c) const;
    double StateSpeed(const Ctl::State& s) const;
    const Ctl::State* Current(int layer) const;
    void ShowFrame();  // the current frames and curves
    void ApplyCurve(const Ctl::Curve& c, double t);
    SpriteRenderer* Renderer();
    Object* CurveTarget(const Ctl::Curve& c);

    const AnimationController* controller_ = nullptr;
    // Filled lazily: the controller field is read from content straight into
    // controller_, before the animator can react.
    mutable const AnimationController* initFor_ = nullptr;
    mutable std::vector<double> params_;
    mutable uint64_t paramWrites_ = 0;  // counts writes of params_
    // The last state looked up by name: in controller `lookedUpIn_`, asked
    // with `lookedUpLayer_`, found at (layer, state), -1 for none.
    std::pair<int, int> LookUp(const std::string& state, int layer) const;
    mutable const AnimationController* lookedUpIn_ = nullptr;
    mutable int lookedUpLayer_ = 0;
    mutable std::string lookedUpName_;
    mutable std::pair<int, int> lookedUpAt_{-1, -1};
    mutable std::vector<LayerRun> layers_;
    mutable bool warnedMissing_ = false;
    bool warnedCurve_ = false;
    mutable uint64_t generation_ = 0;  // bumped by every outside change of state
    // What the frames and curves are put on, found again once the hierarchy
    // has changed since (the world's version), or the controller is another.
    SpriteRenderer* renderer_ = nullptr;
    uint64_t rendererAt_ = ~uint64_t{0};
    std::vector<std::pair<const Ctl::Curve*, Object*>> curveTargets_;
    uint64_t curveTargetsAt_ = ~uint64_t{0};
    const AnimationController* curveTargetsFor_ = nullptr;
};

}  // namespace engine
