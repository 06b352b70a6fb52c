/*
 * Plays an AnimationController on one object. Each frame, OnFrame lets every layer take at most
 * one transition, then spends the time step on its clip, firing events on the way, and at the end
 * ShowFrame writes the sprite and the curves. The parameter values and the run of each layer are
 * held in vectors parallel to the controller's, rebuilt by ResetToDefaults whenever the controller
 * is not the one they were made for. `generation_` rises when Play or a reset replaces the state,
 * which tells a frame in progress to stop. `paramWrites_` rises with each parameter write, so that
 * layers with nothing to decide can skip their checks.
 */
#include "engine/media/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/media/SpriteRenderer.h"

namespace engine {

namespace {
// The same tolerance FrameAt uses, so an event placed on a frame fires in the step that first
// shows that frame.
constexpr double kEps = AnimationController::kTimeEpsilon;
// A huge time step on a short loop, or states that hand over to each other
// without taking time, must not hang a frame.
constexpr int kMaxStepsPerFrame = 1000;
}  // namespace

void AnimationPlayer::Describe(TypeBuilder<AnimationPlayer>& d) {
    d.Order(100)
        .Field("controller", &AnimationPlayer::controller_)
        .Field("speed", &AnimationPlayer::speed)
        .Field("keepStateOnDisable", &AnimationPlayer::keepStateOnDisable)
        .Field("useRealTime", &AnimationPlayer::useRealTime)
        .Field("traceStates", &AnimationPlayer::traceStates)
        .Handler("FireTrigger", &AnimationPlayer::FireTrigger)
        .Handler("ClearTrigger", &AnimationPlayer::ClearTrigger);
}

// ---------------------------------------------------------------- set-up

void AnimationPlayer::SetController(const AnimationController* controller) {
    controller_ = controller;
    // Resets even when the same controller is set again. Showing the frame at once keeps the old
    // sprite from staying up until the next OnFrame.
    ResetToDefaults();
    ShowFrame();
}

// Describe registers `controller_` itself as a field, so it can change without SetController.
// Comparing with the controller last set up for catches that on the next use.
void AnimationPlayer::EnsureInit() const {
    if (initFor_ != controller_) ResetToDefaults();
}

void AnimationPlayer::ResetToDefaults() const {
    initFor_ = controller_;
    // Raised before anything is rebuilt, and also when there is no controller, so a frame that is
    // under way does not go on with vectors that were emptied.
    ++generation_;
    params_.clear();
    ++paramWrites_;
    layers_.clear();
    if (!controller_) return;
    // Indexed like the controller's parameters. A trigger starts unset whatever its default says.
    for (auto& p : controller_->parameters) params_.push_back(p.type == Ctl::ParamType::Trigger ? 0 : p.defaultValue);
    layers_.resize(controller_->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) Enter(i, controller_->layers[i].defaultState, 0);
    std::string missing;
    // The lookup stands first in the condition, so it runs on each reset, while `warnedMissing_`
    // holds back repeated warnings.
    if (!controller_->ResolveSprites(GetWorld().Assets(), &missing) && !warnedMissing_) {
        warnedMissing_ = true;
        GetLog().Warning("AnimationPlayer on " + GetObject().Name() + ": controller \"" + controller_->name + "\": " + missing +
                         " is not a sprite");
    }
}

// Puts a layer at the start of a state, or part way in: 0.25 of a 2 s clip starts at 0.5 s. It
// leaves `generation_` alone, so a transition or a `next` inside OnFrame does not end that frame;
// Play raises it itself.
void AnimationPlayer::Enter(size_t layer, int state, double normalizedTime) const {
    const Ctl::State& s = controller_->layers[layer].states[state];
    LayerRun& run = layers_[layer];
    run.state = state;
    run.passes = 0;
    // Lets events lying exactly on the starting moment fire, which the usual test leaves out.
    run.entering = true;
    run.ended = false;
    // Below any possible progress, so that an exit time of 0 still counts as not yet passed.
    run.checkedUpTo = -1;
    run.quiet = false;
    run.time = std::clamp(normalizedTime, 0.0, 1.0) * s.length;
    // The end of a looping clip is the same moment as its start, so an offset of 1 begins a fresh
    // pass.
    if (s.loop && run.time + kEps >= s.length) run.time = 0;
}

// Reads the state from the layer's run, so it must be called after Enter.
void AnimationPlayer::TraceEntered(size_t layer) const {
    if (!traceStates || !GetWorld().GetTrace().Enabled()) return;
    const std::string& state = controller_->layers[layer].states[layers_[layer].state].name;
    if (layer > 0)
        GetWorld().GetTrace().Add("state ", state, " on ", GetObject().Name(), " layer ", layer);
    else
        GetWorld().GetTrace().Add("state ", state, " on ", GetObject().Name());
}

void AnimationPlayer::OnEnable() {
    EnsureInit();
    ShowFrame();
}

void AnimationPlayer::OnDisable() {
    // The sprite on show is not touched here; OnEnable draws the reset state when the player comes
    // back.
    if (!keepStateOnDisable) ResetToDefaults();
}

// ---------------------------------------------------------------- parameters

int AnimationPlayer::Param(const std::string& name, Ctl::ParamType type, const char* what, bool triggerReadsAsBool) const {
    // Common gate of the parameter calls: gives an index valid for `params_`, or -1 after a
    // warning. Setting up first is what makes the two vectors line up.
    EnsureInit();
    if (!controller_) {
        GetLog().Warning("AnimationPlayer on " + GetObject().Name() + " has no controller: cannot " + what + " \"" + name + "\"");
        return -1;
    }
    int i = controller_->FindParameter(name);
    if (i < 0) {
        GetLog().Warning("AnimationPlayer on " + GetObject().Name() + ": no parameter \"" + name + "\" in controller \"" +
                         controller_->name + "\"");
        return -1;
    }
    Ctl::ParamType actual = controller_->parameters[i].type;
    // Only GetBool lets a trigger through, to see whether it is still waiting; reading does not
    // use it up.
    if (actual != type && !(triggerReadsAsBool && actual == Ctl::ParamType::Trigger)) {
        GetLog().Warning("AnimationPlayer on " + GetObject().Name() + ": parameter \"" + name + "\" is a " +
                         Ctl::ParamTypeName(actual) + ", not a " + Ctl::ParamTypeName(type));
        return -1;
    }
    return i;
}

void AnimationPlayer::FireTrigger(const std::string& name) {
    int i = Param(name, Ctl::ParamType::Trigger, "set the trigger");
    if (i < 0) return;
    // Stays set until a transition uses it, ClearTrigger is called or the player is reset. Firing
    // twice before that counts once.
    params_[i] = 1;
    ++paramWrites_;
    // Written straight into the trace: some triggers are set every frame.
    GetWorld().GetTrace().Add("trigger ", name, " on ", GetObject().Name());
}

void AnimationPlayer::ClearTrigger(const std::string& name) {
    int i = Param(name, Ctl::ParamType::Trigger, "reset the trigger");
    if (i >= 0) {
        params_[i] = 0;
        ++paramWrites_;
    }
}

void AnimationPlayer::SetBool(const std::string& name, bool value) {
    int i = Param(name, Ctl::ParamType::Bool, "set the bool");
    if (i >= 0) {
        params_[i] = value ? 1 : 0;
        // Each setter must raise this, or a layer resting in TryTransitions would not notice the
        // new value.
        ++paramWrites_;
    }
}

bool AnimationPlayer::GetBool(const std::string& name) const {
    int i = Param(name, Ctl::ParamType::Bool, "read the bool", true);
    return i >= 0 && params_[i] != 0;
}

void AnimationPlayer::SetInteger(const std::string& name, int value) {
    int i = Param(name, Ctl::ParamType::Int, "set the int");
    if (i >= 0) {
        params_[i] = value;
        ++paramWrites_;
    }
}

int AnimationPlayer::GetInteger(const std::string& name) const {
    int i = Param(name, Ctl::ParamType::Int, "read the int");
    return i >= 0 ? static_cast<int>(params_[i]) : 0;
}

void AnimationPlayer::SetFloat(const std::string& name, float value) {
    int i = Param(name, Ctl::ParamType::Float, "set the float");
    if (i >= 0) {
        params_[i] = value;
        ++paramWrites_;
    }
}

float AnimationPlayer::GetFloat(const std::string& name) const {
    int i = Param(name, Ctl::ParamType::Float, "read the float");
    return i >= 0 ? static_cast<float>(params_[i]) : 0.f;
}

// Asks without a warning, for callers that do not know which controller they have.
bool AnimationPlayer::HasParameter(const std::string& name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- states

bool AnimationPlayer::Play(const std::string& state, int layer, double normalizedTime) {
    // A negative `normalizedTime` means none was given. The state is then left as it is if already
    // current, even when it has ended; pass 0 to start it over.
    EnsureInit();
    if (!controller_) {
        GetLog().Warning("AnimationPlayer on " + GetObject().Name() + " has no controller: cannot play \"" + state + "\"");
        return false;
    }
    const auto [li, si] = LookUp(state, layer);
    if (si < 0) {
        GetLog().Warning("AnimationPlayer on " + GetObject().Name() + ": no state \"" + state + "\"" +
                         (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()) + " in controller \"" +
                         controller_->name + "\"");
        return false;
    }
    // Without a time, a state that already plays goes on: callers may ask for
    // their state every frame.
    if (normalizedTime < 0 && layers_[li].state == si) return true;
    Enter(static_cast<size_t>(li), si, std::max(0.0, normalizedTime));
    TraceEntered(static_cast<size_t>(li));
    // Play may be called from an event handler in the middle of OnFrame. This makes FireEvents,
    // Advance and OnFrame return without writing over the new state.
    ++generation_;
    ShowFrame();
    return true;
}

bool AnimationPlayer::HasState(const std::string& state, int layer) const {
    return controller_ && LookUp(state, layer).second >= 0;
}

// Gives the layer and state index. A negative `layer` searches from the lowest up and the first
// match wins. A failed search is remembered too.
std::pair<int, int> AnimationPlayer::LookUp(const std::string& state, int layer) const {
    // Callers ask for the same state every frame: one comparison with the
    // last name asked instead of one with every state of the controller.
    if (lookedUpIn_ == controller_ && lookedUpLayer_ == layer && lookedUpName_ == state) return lookedUpAt_;
    int li = -1, si = -1;
    if (layer < 0) {
        // When nothing matches, `li` is left at the last layer tried, so only the state index
        // tells whether the search succeeded.
        for (size_t i = 0; i < controller_->layers.size() && si < 0; ++i) {
            si = controller_->layers[i].FindState(state);
            li = static_cast<int>(i);
        }
    } else if (layer < LayerCount()) {
        li = layer;
        si = controller_->layers[li].FindState(state);
    }
    lookedUpIn_ = controller_;
    lookedUpLayer_ = layer;
    lookedUpName_ = state;
    lookedUpAt_ = {li, si};
    return lookedUpAt_;
}

int AnimationPlayer::LayerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

// Null without a controller or for a layer out of range, which the queries below turn into an
// empty or neutral answer.
const AnimationController::State* AnimationPlayer::Current(int layer) const {
    EnsureInit();
    if (!controller_ || layer < 0 || layer >= LayerCount()) return nullptr;
    return &controller_->layers[layer].states[layers_[layer].state];
}

std::string AnimationPlayer::CurrentStateName(int layer) const {
    auto* s = Current(layer);
    return s ? s->name : std::string();
}

std::string AnimationPlayer::GetCurrentStateTag(int layer) const {
    auto* s = Current(layer);
    return s ? s->tag : std::string();
}

bool AnimationPlayer::InState(const std::string& state, int layer) const {
    auto* s = Current(layer);
    return s && s->name == state;
}

// On a looping state the whole passes count: two passes and 0.25 s of a 1 s clip give 2.25. A
// non-looping one stops at 1.
double AnimationPlayer::StateProgress(int layer) const {
    auto* s = Current(layer);
    if (!s) return 0;
    const LayerRun& run = layers_[layer];
    // Keeps the divisions below away from a length of zero: such a state counts as finished, or as
    // resting at its start when it loops.
    if (s->length <= kEps) return s->loop ? 0 : 1;
    if (!s->loop) return std::min(1.0, run.time / s->length);
    return run.passes + run.time / s->length;
}

// Set by Advance at the end of a non-looping clip. Where the state has a `next`, Enter clears it
// straight away, so only a state without one is seen as ended.
bool AnimationPlayer::CurrentStateEnded(int layer) const {
    auto* s = Current(layer);
    return s && layers_[layer].ended;
}

int AnimationPlayer::GetCurrentFrame(int layer) const {
    auto* s = Current(layer);
    return s ? s->FrameAt(layers_[layer].time) : -1;
}

double AnimationPlayer::GetCurrentStateLength(int layer) const {
    auto* s = Current(layer);
    return s ? s->length : 0;
}

// ---------------------------------------------------------------- frame

double AnimationPlayer::StateSpeed(const Ctl::State& s) const {
    double v = s.speed;
    if (s.speedParameter >= 0) v *= params_[s.speedParameter];
    // Clips do not run backwards: a negative speed parameter freezes the state.
    return std::max(0.0, v);
}

bool AnimationPlayer::ConditionHolds(const Ctl::Condition& c) const {
    const double v = params_[c.parameter];
    switch (c.mode) {
        case Ctl::Condition::Mode::Trigger:
        case Ctl::Condition::Mode::If: return v != 0;
        case Ctl::Condition::Mode::IfNot: return v == 0;
        case Ctl::Condition::Mode::Greater: return v > c.threshold;
        case Ctl::Condition::Mode::Less: return v < c.threshold;
        // A float parameter is widened to double, so 0.1f arrives as about 0.1000000015 and would
        // fail an exact comparison with 0.1.
        case Ctl::Condition::Mode::Equals: return std::fabs(v - c.threshold) < 1e-6;
        case Ctl::Condition::Mode::NotEquals: return std::fabs(v - c.threshold) >= 1e-6;
    }
    return false;
}

// Takes the first transition in list order whose exit time and conditions both hold. OnFrame calls
// it before Advance, so it judges the progress reached by the end of the previous frame.
bool AnimationPlayer::TryTransitions(size_t layer) {
    const Ctl::Layer& L = controller_->layers[layer];
    LayerRun& run = layers_[layer];
    const Ctl::State& cur = L.states[run.state];
    const double n = StateProgress(static_cast<int>(layer));
    // The last scan found no candidate that depends on time and no parameter was written since, so
    // a new scan would end the same way.
    if (run.quiet && run.quietAt == paramWrites_) {
        run.checkedUpTo = n;
        return false;
    }
    bool timed = false;  // a candidate waits for a moment of the clip
    for (auto& t : L.transitions) {
        if (t.from >= 0 && t.from != run.state) continue;
        if (t.from < 0 && t.to == run.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
            // Noted before the conditions are looked at: time alone can make this transition due,
            // so the layer may not rest.
            timed = true;
            if (cur.loop && t.exitTime < 1) {
                // A looping state offers its exit once per pass, at the moment
                // it passes that point; conditions met later wait for the next.
                const double k = std::floor(n - t.exitTime + kEps);
                // With an exit time of 0.75 and progress 2.8, k is 2 and the point 2.75. It is
                // offered if the last check stood at 2.7, but not again once that check reads 2.8.
                // At progress 0.5, k is -1: the point has not come yet.
                const double point = k + t.exitTime;
                if (k < 0 || point <= run.checkedUpTo + kEps) continue;
            } else if (n + kEps < t.exitTime) {
                // On a non-looping state, or with an exit time of 1 or more, the way out stays
                // open once passed, so conditions met later can still take it.
                continue;
            }
        }
        bool all = true;
        for (auto& c : t.conditions) all = all && ConditionHolds(c);
        if (!all) continue;
        // Triggers are used up only once all conditions hold; otherwise a transition that was half
        // met would swallow them. Layers run from the lowest, so a trigger taken by layer 0 is
        // gone when layer 1 looks.
        for (auto& c : t.conditions)
            if (c.mode == Ctl::Condition::Mode::Trigger) params_[c.parameter] = 0;
        ++paramWrites_;
        Enter(layer, t.to, t.offset);
        TraceEntered(layer);
        return true;
    }
    run.checkedUpTo = n;
    run.quiet = !timed;
    run.quietAt = paramWrites_;
    return false;
}

bool AnimationPlayer::FireEvents(const Ctl::State& s, double from, double to, bool fromInclusive, uint64_t generation) {
    for (auto& ev : s.events) {
        const bool after = fromInclusive ? ev.time >= from - kEps : ev.time > from + kEps;
        if (!after || ev.time > to + kEps) continue;
        GetObject().CallHandler(ev.handler, ev.arg);
        // A handler may play another state, swap the controller or switch us off.
        if (generation_ != generation || IsDestroyed() || !IsLiveAndEnabled()) return false;
    }
    return true;
}

// Spends the time step, which may cross several passes or states. Transitions are not looked at in
// between; only `next` leads on. If the step limit is reached, the time left over is dropped.
void AnimationPlayer::Advance(size_t layer, double dt, uint64_t generation) {
    const Ctl::Layer& L = controller_->layers[layer];
    double remaining = dt;  // animator time still to spend, before state speed
    for (int step = 0; step < kMaxStepsPerFrame; ++step) {
        LayerRun& run = layers_[layer];
        const Ctl::State& s = L.states[run.state];
        // Taken and cleared together, so events on the starting moment fire once per entry or
        // pass.
        const bool inclusive = run.entering;
        run.entering = false;
        // A state without length fires its events on entry, then rests if it loops or hands over
        // in the same frame.
        if (s.length <= kEps) {
            if (inclusive && !FireEvents(s, 0, 0, true, generation)) return;
            if (s.loop) return;
            run.ended = true;
            if (s.next < 0) return;
            Enter(layer, s.next, 0);
            TraceEntered(layer);
            continue;
        }
        const double sp = StateSpeed(s);
        const double t = run.time + remaining * sp;
        const bool passEnds = t + kEps >= s.length;
        // The layer's time is written only after the handlers have run, so a handler asking for
        // progress sees the start of this step. The span is cut at the clip's end; the rest
        // belongs to the next pass or state.
        if (!FireEvents(s, run.time, passEnds ? s.length : t, inclusive, generation)) return;
        LayerRun& after = layers_[layer];
        if (!passEnds) {
            after.time = t;
            return;
        }
        // Turns the overshoot back into animator time. With length 0.5, time 0.4, 0.3 left and
        // speed 2, t is 1.0, the overshoot 0.5 and 0.25 remains. The tolerance can end a pass
        // slightly early, hence the floor at 0.
        remaining = sp > 0 ? std::max(0.0, t - s.length) / sp : 0;
        if (s.loop) {
            after.passes++;
            after.time = 0;
            // An event at 0 belongs to each new pass, while one at the clip's end has fired with
            // the old pass.
            after.entering = true;
            continue;
        }
        after.time = s.length;
        after.ended = true;
        // The state holds its end from here on. Later steps span only the end itself, which is
        // left out as a starting moment, so no event repeats.
        if (s.next < 0) return;
        Enter(layer, s.next, 0);
        TraceEntered(layer);
    }
}

void AnimationPlayer::OnFrame() {
    EnsureInit();
    if (!controller_) return;
    const Time& time = GetWorld().GetTime();
    const double dt = (useRealTime ? time.realStep : time.step) * std::max(0.f, speed);
    // Remembered before any layer moves, to notice a handler that replaces the state.
    const uint64_t generation = generation_;
    for (size_t i = 0; i < layers_.size(); ++i) {
        TryTransitions(i);
        Advance(i, dt, generation);
        // A reset may have resized `layers_`, so the loop cannot go on. The layers not reached yet
        // do not advance in this frame.
        if (generation_ != generation || IsDestroyed() || !IsLiveAndEnabled()) return;
    }
    ShowFrame();
}

// Indexes `layers_` by the controller's layer count, so callers must have set up the player first.
void AnimationPlayer::ShowFrame() {
    if (!controller_ || IsDestroyed()) return;
    // The highest layer that has frames in its current state draws; a state
    // without frames (an "Empty" one) lets the layers below show through.
    for (int i = LayerCount() - 1; i >= 0; --i) {
        const Ctl::State& s = controller_->layers[i].states[layers_[i].state];
        if (s.frames.empty()) continue;
        if (auto* r = Renderer()) {
            int f = s.FrameAt(layers_[i].time);
            if (s.sprites.size() != s.frames.size()) s.sprites.resize(s.frames.size(), nullptr);
            // Tries again for a sprite that was missing at the last reset. If it is still not
            // found, the renderer is given null.
            if (!s.sprites[f]) s.sprites[f] = GetWorld().Assets().Find<Sprite>(s.frames[f]);
            r->sprite = s.sprites[f];
        }
        break;
    }
    // Curves: lower layers first, so the higher ones have the last word.
    for (int i = 0; i < LayerCount(); ++i) {
        const Ctl::State& s = controller_->layers[i].states[layers_[i].state];
        for (auto& c : s.curves) ApplyCurve(c, layers_[i].time);
    }
}

// The search is repeated only when the world's lists change, and finding no renderer is remembered
// as well.
SpriteRenderer* AnimationPlayer::Renderer() {
    const uint64_t version = GetWorld().Lists().Version();
    // A tree on its way out loses its parts one by one before the version moves.
    if (rendererAt_ != version || (renderer_ && renderer_->IsDestroyed())) {
        renderer_ = GetObject().Find<SpriteRenderer>();
        rendererAt_ = version;
    }
    return renderer_;
}

Object* AnimationPlayer::CurveTarget(const Ctl::Curve& c) {
    if (c.path.empty()) return &GetObject();
    const uint64_t version = GetWorld().Lists().Version();
    // The entries are keyed by the address of a curve inside the controller, so they mean nothing
    // once another controller is in use.
    if (curveTargetsAt_ != version || curveTargetsFor_ != controller_) {
        curveTargets_.clear();
        curveTargetsAt_ = version;
        curveTargetsFor_ = controller_;
    }
    for (auto& [curve, target] : curveTargets_)
        if (curve == &c) {
            if (target && target->IsDestroyed()) target = GetObject().FindChild(c.path);
            return target;
        }
    // A missing child is stored as null, so it is not searched for every frame; a change in the
    // world's lists brings a new search.
    Object* target = GetObject().FindChild(c.path);
    curveTargets_.emplace_back(&c, target);
    return target;
}

void AnimationPlayer::ApplyCurve(const Ctl::Curve& c, double t) {
    Object* target = CurveTarget(c);
    if (!target) {
        // One warning per player: further missing children stay silent.
        if (!warnedCurve_) {
            warnedCurve_ = true;
            GetLog().Warning("AnimationPlayer on " + GetObject().Name() + ": no child \"" + c.path + "\" to animate");
        }
        return;
    }
    float v[4];
    c.Sample(t, v);
    using P = Ctl::Curve::Property;
    switch (c.property) {
        case P::Scale: target->transform.SetScale({v[0], v[1], v[2]}); break;
        case P::Position: target->transform.SetPosition({v[0], v[1], v[2]}); break;
        case P::Rotation: target->transform.SetRotation({v[0], v[1], v[2]}); break;
        // A color curve sets alpha too, so whichever of the two comes later in the state's list
        // decides it. Without a renderer on the target both do nothing.
        case P::Color:
        case P::Alpha:
            if (auto* r = target->Find<SpriteRenderer>()) {
                if (c.property == P::Color)
                    r->color = {v[0], v[1], v[2], v[3]};
                else
                    r->color.a = v[0];
            }
            break;
        case P::Active:
            // Switching off our own object would also switch off this animator.
            if (target != &GetObject()) target->SetLive(v[0] != 0);
            break;
    }
}

}  // namespace engine
