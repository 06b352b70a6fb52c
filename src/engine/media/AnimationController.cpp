/*
 * Builds an AnimationController from a JSON manifest entry and answers the lookups an animator
 * makes while it plays: the frame at a time, a curve's value, a state or parameter by name. Names
 * are turned into vector indices as they are read, so parameters come before layers, and a layer's
 * states before its transitions. The order of those vectors must not change afterwards. After a
 * failed check the code goes on as if the value were good, for instance indexing with a -1, so it
 * relies on Fail not returning. Sprites are looked up apart from the parsing and may be filled in
 * later.
 */
#include "engine/media/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/media/ManifestEntry.h"

namespace engine {

namespace {

using Ctl = AnimationController;

// Matches the exact spelling, case included. On an unknown word `out` keeps its old value, so the
// caller must look at the result.
bool ParseParamType(const std::string& s, Ctl::ParamType& out) {
    static const std::pair<const char*, Ctl::ParamType> names[] = {{"float", Ctl::ParamType::Float},
                                                                   {"int", Ctl::ParamType::Int},
                                                                   {"bool", Ctl::ParamType::Bool},
                                                                   {"trigger", Ctl::ParamType::Trigger}};
    for (auto& [n, t] : names)
        if (s == n) {
            out = t;
            return true;
        }
    return false;
}

void ReadParameter(Ctl& c, ManifestEntry& e) {
    Ctl::Parameter p;
    p.name = e.RequireName();
    // The new parameter is not in the list yet, so this finds only earlier ones. A duplicate could
    // not be reached, as FindParameter stops at the first match.
    if (c.FindParameter(p.name) >= 0) e.Fail("name", "another parameter is named \"" + p.name + "\"");
    std::string type;
    e.Require("type", type);
    if (!ParseParamType(type, p.type)) e.Fail("type", "unknown parameter type \"" + type + "\" (float, int, bool, trigger)");
    if (e.Has("default")) {
        switch (p.type) {
            case Ctl::ParamType::Float: e.Read("default", p.defaultValue); break;
            // Each kind of default ends up in one double. Reading through an int first keeps an
            // int parameter's value whole.
            case Ctl::ParamType::Int: {
                int v = 0;
                e.Read("default", v);
                p.defaultValue = v;
                break;
            }
            case Ctl::ParamType::Bool: {
                bool v = false;
                e.Read("default", v);
                p.defaultValue = v ? 1 : 0;
                break;
            }
            case Ctl::ParamType::Trigger: e.Fail("default", "a trigger has no default: it starts unset");
        }
    }
    c.parameters.push_back(std::move(p));
}

// Needs the state's frames, frameRate and length, so ReadLayer calls it only after those are read
// and checked.
void ReadEvent(Ctl::State& s, ManifestEntry& e) {
    Ctl::AnimEvent ev;
    e.Require("handler", ev.handler);
    if (ev.handler.empty()) e.Fail("handler", "the handler name is empty");
    bool atFrame = e.Has("frame"), atTime = e.Has("normalizedTime");
    // Equal means both were given or neither; either way the moment would not be settled.
    if (atFrame == atTime) e.FailHere("an event gives either \"frame\" or \"normalizedTime\"");
    if (atFrame) {
        int frame = 0;
        e.Read("frame", frame);
        if (s.frames.empty()) e.Fail("frame", "the state has no frames; use \"normalizedTime\"");
        if (frame < 0 || frame >= static_cast<int>(s.frames.size()))
            e.Fail("frame", "frame " + std::to_string(frame) + " is not among the state's " +
                                std::to_string(s.frames.size()) + " frames");
        // The event falls on the instant its frame appears: frame 6 at 12 frames per second gives
        // 0.5 s.
        ev.time = frame / s.frameRate;
    } else {
        double n = 0;
        e.Read("normalizedTime", n);
        if (n < 0 || n > 1) e.Fail("normalizedTime", "must lie between 0 and 1");
        // Stored in seconds like the frame form: 0.25 of a 2 s clip is 0.5 s. In a state of length
        // 0 each such event lands at 0.
        ev.time = n * s.length;
    }
    if (e.Has("int") && e.Has("text")) e.FailHere("an event takes one argument: \"int\" or \"text\"");
    int i = 0;
    std::string t;
    if (e.Read("int", i)) ev.arg = HandlerArg::Int(i);
    if (e.Read("text", t)) ev.arg = HandlerArg::Text(t);
    s.events.push_back(std::move(ev));
}

// The property has to be known before the keys are read, since it decides what shape each key's
// value has.
void ReadCurve(Ctl::State& s, ManifestEntry& e) {
    using P = Ctl::Curve::Property;
    static const std::pair<const char*, P> names[] = {{"scale", P::Scale},       {"position", P::Position},
                                                      {"rotation", P::Rotation}, {"color", P::Color},
                                                      {"alpha", P::Alpha},       {"active", P::Active}};
    Ctl::Curve c;
    e.Read("path", c.path);
    std::string prop;
    e.Require("property", prop);
    bool known = false;
    for (auto& [n, p] : names)
        if (prop == n) {
            c.property = p;
            known = true;
        }
    if (!known) e.Fail("property", "unknown property \"" + prop + "\" (scale, position, rotation, color, alpha, active)");
    e.ForEach("keys", [&](ManifestEntry& ke, size_t) {
        Ctl::Curve::Key k;
        ke.Require("time", k.time);
        if (k.time < 0) ke.Fail("time", "must not be negative");
        switch (c.property) {
            case P::Scale:
            case P::Position:
            case P::Rotation: {
                Vec3 v;
                ke.Require("value", v);
                if (c.property == P::Scale && ke.At("value").size() == 2) v.z = 1;  // a 2D scale keeps depth
                k.v[0] = v.x, k.v[1] = v.y, k.v[2] = v.z;
                break;
            }
            case P::Color: {
                Color v;
                ke.Require("value", v);
                k.v[0] = v.r, k.v[1] = v.g, k.v[2] = v.b, k.v[3] = v.a;
                break;
            }
            // Alpha sits in v[0], not in v[3] where a color keeps it. AnimationPlayer::ApplyCurve
            // reads it back from the same place.
            case P::Alpha: ke.Require("value", k.v[0]); break;
            case P::Active: {
                bool on = false;
                ke.Require("value", on);
                k.v[0] = on ? 1.f : 0.f;
                break;
            }
        }
        c.keys.push_back(k);
    });
    // Sample reads keys[0] without a check, so a curve without keys must not get past here.
    if (c.keys.empty()) e.Fail("keys", "a curve needs at least one key");
    // Sample expects ascending times. Keys with the same time stay as written, and Sample settles
    // on the last of them, so two keys at 1 s make a sudden jump there.
    std::stable_sort(c.keys.begin(), c.keys.end(),
                     [](const Ctl::Curve::Key& a, const Ctl::Curve::Key& b) { return a.time < b.time; });
    s.curves.push_back(std::move(c));
}

// A "next" name waiting until all states of the layer are read, because it may name a state
// further down the list. The path is kept so that a late failure can still point at the right
// field.
struct PendingName {
    std::string name;
    std::string path;
};

void ReadCondition(const Ctl& c, Ctl::Condition& cond, ManifestEntry& e) {
    // Turns the name under `key` into a parameter index, failing on an unknown one.
    auto param = [&](const char* key) {
        std::string name;
        e.Require(key, name);
        int p = c.FindParameter(name);
        if (p < 0) e.Fail(key, "no parameter \"" + name + "\"");
        return p;
    };
    const char* modes[] = {"trigger", "equals", "notEquals", "greater", "less"};
    int given = 0;
    for (auto* m : modes) given += e.Has(m) ? 1 : 0;
    // One comparison per condition. A range such as above 1 and below 5 takes two conditions, as
    // all conditions of a transition must hold.
    if (given != 1)
        e.FailHere("a condition is {\"trigger\": NAME} or {\"param\": NAME, and one of equals, notEquals, greater, less}");
    if (e.Has("trigger")) {
        cond.parameter = param("trigger");
        cond.mode = Ctl::Condition::Mode::Trigger;
        if (c.parameters[cond.parameter].type != Ctl::ParamType::Trigger)
            e.Fail("trigger", "\"" + c.parameters[cond.parameter].name + "\" is a " +
                                  Ctl::ParamTypeName(c.parameters[cond.parameter].type) + ", not a trigger");
        return;
    }
    cond.parameter = param("param");
    const Ctl::ParamType type = c.parameters[cond.parameter].type;
    const std::string pname = c.parameters[cond.parameter].name;
    auto numeric = [&](const char* key) {
        if (type != Ctl::ParamType::Float && type != Ctl::ParamType::Int)
            e.Fail(key, "\"" + pname + "\" is a " + Ctl::ParamTypeName(type) + "; only numbers compare so");
        // An int is tested for equality against a whole number, but "greater" and "less" may take
        // a fraction: greater than 2.5 holds from 3 on. Building a std::string compares the text
        // and not the pointers.
        if (type == Ctl::ParamType::Int && key != std::string("greater") && key != std::string("less")) {
            int v = 0;
            e.Read(key, v);
            cond.threshold = v;
        } else {
            e.Read(key, cond.threshold);
        }
    };
    for (const char* key : {"equals", "notEquals"}) {
        if (!e.Has(key)) continue;
        const bool eq = key == std::string("equals");
        if (type == Ctl::ParamType::Bool) {
            bool v = false;
            e.Read(key, v);
            // Folds four spellings into two modes: equals true and notEquals false give If, equals
            // false and notEquals true give IfNot. For notEquals false, v and eq are both false,
            // so they match and the mode is If.
            cond.mode = (v == eq) ? Ctl::Condition::Mode::If : Ctl::Condition::Mode::IfNot;
        } else if (type == Ctl::ParamType::Trigger) {
            e.Fail(key, "\"" + pname + "\" is a trigger; write {\"trigger\": \"" + pname + "\"}");
        } else {
            numeric(key);
            cond.mode = eq ? Ctl::Condition::Mode::Equals : Ctl::Condition::Mode::NotEquals;
        }
    }
    if (e.Has("greater")) {
        numeric("greater");
        cond.mode = Ctl::Condition::Mode::Greater;
    }
    if (e.Has("less")) {
        numeric("less");
        cond.mode = Ctl::Condition::Mode::Less;
    }
}

// `e` is a record of "layers", or the controller itself when it has one layer
// (whose "name" is then the controller's).
void ReadLayer(Ctl& c, Ctl::Layer& layer, ManifestEntry& e, size_t index, bool named) {
    // Without a name of its own the first layer is "Base Layer" and the second "Layer 1", since
    // the index counts from 0.
    layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
    if (named) e.Read("name", layer.name);
    std::vector<PendingName> nexts;
    e.ForEach("states", [&](ManifestEntry& se, size_t) {
        Ctl::State s;
        s.name = se.RequireName();
        if (layer.FindState(s.name) >= 0) se.Fail("name", "another state of this layer is named \"" + s.name + "\"");
        se.Read("tag", s.tag);
        bool hasFrames = se.Read("frames", s.frames);
        se.Read("frameRate", s.frameRate);
        // Far beyond any screen; above it a frame number no longer fits an int.
        if (!(s.frameRate > 0 && s.frameRate <= Ctl::State::MaxFrameRate))
            se.Fail("frameRate", "must be above 0 and at most 1000");
        if (hasFrames && s.frames.empty()) se.Fail("frames", "the list is empty; leave it out for a state without frames");
        // A length comes from one source only: the frames (6 at 12 per second last 0.5 s) or a
        // given duration. With neither it stays 0, and the player treats the state as taking no
        // time.
        if (se.Has("duration")) {
            if (hasFrames) se.Fail("duration", "a state with frames lasts as long as its frames");
            se.Read("duration", s.length);
            if (s.length < 0) se.Fail("duration", "must not be negative");
        } else if (hasFrames) {
            s.length = s.frames.size() / s.frameRate;
        }
        se.Read("loop", s.loop);
        se.Read("speed", s.speed);
        if (s.speed < 0) se.Fail("speed", "must not be negative");
        std::string speedParam;
        if (se.Read("speedParameter", speedParam)) {
            // Kept as an index into the parameters, which is why they must all be read before any
            // layer.
            s.speedParameter = c.FindParameter(speedParam);
            if (s.speedParameter < 0) se.Fail("speedParameter", "no parameter \"" + speedParam + "\"");
            if (c.parameters[s.speedParameter].type != Ctl::ParamType::Float)
                se.Fail("speedParameter", "\"" + speedParam + "\" is not a float");
        }
        std::string next;
        if (se.Read("next", next)) {
            if (s.loop) se.Fail("next", "a looping state never ends, so it has no next state");
            nexts.push_back({next, se.Path("next")});
        } else {
            // An empty placeholder keeps nexts[i] in step with layer.states[i].
            nexts.push_back({});
        }
        se.ForEach("events", [&](ManifestEntry& ee, size_t) { ReadEvent(s, ee); });
        se.ForEach("curves", [&](ManifestEntry& ce, size_t) { ReadCurve(s, ce); });
        // The player fires events in list order, so those at the same moment must stay in the
        // order they were written.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const Ctl::AnimEvent& a, const Ctl::AnimEvent& b) { return a.time < b.time; });
        layer.states.push_back(std::move(s));
    });
    if (layer.states.empty()) e.FailHere("a layer needs at least one state");
    // Second pass, now that each state has its final index. States must not be reordered after
    // this, as `next`, `defaultState` and the transitions all hold indices.
    for (size_t i = 0; i < nexts.size(); ++i) {
        if (nexts[i].name.empty()) continue;
        layer.states[i].next = layer.FindState(nexts[i].name);
        if (layer.states[i].next < 0) e.FailAt(nexts[i].path, "no state \"" + nexts[i].name + "\" in this layer");
    }
    std::string def;
    // Left out, the default stays 0, the first state.
    if (e.Read("default", def)) {
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) e.Fail("default", "no state \"" + def + "\" in this layer");
    }
    e.ForEach("transitions", [&](ManifestEntry& te, size_t) {
        Ctl::Transition t;
        auto state = [&](const char* key) {
            std::string name;
            te.Require(key, name);
            int s = layer.FindState(name);
            if (s < 0) te.Fail(key, "no state \"" + name + "\" in this layer");
            return s;
        };
        // Without "from" the index stays -1, which stands for any state.
        if (te.Has("from")) t.from = state("from");
        t.to = state("to");
        te.ForEach("conditions", [&](ManifestEntry& ce, size_t) {
            Ctl::Condition cond;
            ReadCondition(c, cond, ce);
            t.conditions.push_back(cond);
        });
        t.hasExitTime = te.Read("exitTime", t.exitTime);
        // There is no upper bound, because progress on a looping state counts whole passes: 2.5 is
        // halfway through the third.
        if (t.hasExitTime && t.exitTime < 0) te.Fail("exitTime", "must not be negative");
        if (!t.hasExitTime && t.conditions.empty())
            te.FailHere("a transition without conditions needs an \"exitTime\", or it would fire every frame");
        te.Read("offset", t.offset);
        if (t.offset < 0 || t.offset > 1) te.Fail("offset", "must lie between 0 and 1");
        te.Read("canTransitionToSelf", t.canTransitionToSelf);
        layer.transitions.push_back(std::move(t));
    });
    // Transitions from any state are tried first.
    std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                          [](const Ctl::Transition& t) { return t.from < 0; });
}

}  // namespace

// These words must match the ones ParseParamType accepts, as error messages show them to whoever
// writes the manifest.
const char* AnimationController::ParamTypeName(ParamType t) {
    switch (t) {
        case ParamType::Float: return "float";
        case ParamType::Int: return "int";
        case ParamType::Bool: return "bool";
        case ParamType::Trigger: return "trigger";
    }
    return "?";
}

// With 6 frames at 12 per second, 0.25 s gives frame 3. The clip's very end, 0.5 s, computes 6 and
// is held at 5, the last. Returns -1 for a state without frames.
int AnimationController::State::FrameAt(double t) const {
    if (frames.empty()) return -1;
    const int n = static_cast<int>(frames.size());
    // Clamped before the conversion: a long-running state's frame may not fit an int.
    const double i = std::floor((t + kTimeEpsilon) * frameRate);
    // Written as a negation so that NaN, like a negative time, gives frame 0.
    if (!(i > 0)) return 0;
    return i >= n - 1 ? n - 1 : static_cast<int>(i);
}

// Picks the last key at or before `t` and blends towards the one after it. With 1 at 0 s and 3 at
// 1 s, 0.25 s gives 1.5. There must be at least one key.
void AnimationController::Curve::Sample(double t, float out[4]) const {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t + kTimeEpsilon) ++i;
    const Key& a = keys[i];
    const Key& b = i + 1 < keys.size() ? keys[i + 1] : a;
    double f = 0;
    // Active does not blend: it holds its key's value until the next key. The test on a.time holds
    // the first key for earlier times. When a later key exists it lies beyond `t`, so the divisor
    // is above zero.
    if (&a != &b && property != Property::Active && t > a.time)
        f = std::clamp((t - a.time) / (b.time - a.time), 0.0, 1.0);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(a.v[k] + (b.v[k] - a.v[k]) * f);
}

int AnimationController::Layer::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Gives the index that also addresses the player's own values, or -1. A linear search with exact
// comparison.
int AnimationController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Can be const because `sprites` is a mutable cache. It goes on after a missing frame so that the
// rest are still found, and reports just the first.
bool AnimationController::ResolveSprites(const AssetStore& assets, std::string* missing) const {
    bool all = true;
    for (size_t li = 0; li < layers.size(); ++li)
        for (auto& s : layers[li].states) {
            s.sprites.resize(s.frames.size(), nullptr);
            for (size_t f = 0; f < s.frames.size(); ++f) {
                // Sprites found by an earlier call are kept, so calling again only retries the
                // gaps.
                if (!s.sprites[f]) s.sprites[f] = assets.Find<Sprite>(s.frames[f]);
                if (!s.sprites[f] && all) {
                    all = false;
                    if (missing)
                        *missing = (li ? "layer \"" + layers[li].name + "\" " : std::string()) + "state \"" + s.name +
                                   "\" frame " + std::to_string(f) + " \"" + s.frames[f] + "\"";
                }
            }
        }
    return all;
}

std::unique_ptr<AnimationController> AnimationController::Read(const Json& entry, FieldContext& ctx) {
    ManifestEntry e(entry, ctx);
    auto c = std::make_unique<AnimationController>();
    c->name = e.RequireNewName<AnimationController>();
    e.ForEach("parameters", [&](ManifestEntry& pe, size_t) { ReadParameter(*c, pe); });
    // Any one of the three keys selects the short form, where the controller entry doubles as its
    // only layer.
    const bool single = e.Has("states") || e.Has("transitions") || e.Has("default");
    if (single && e.Has("layers"))
        e.FailHere("give either \"layers\" or the one layer's \"states\", \"transitions\" and \"default\"");
    if (single) {
        c->layers.emplace_back();
        ReadLayer(*c, c->layers.back(), e, 0, false);
    } else {
        e.ForEach("layers", [&](ManifestEntry& le, size_t i) {
            c->layers.emplace_back();
            ReadLayer(*c, c->layers.back(), le, i, true);
        });
    }
    // Also catches a "layers" list that is present but empty.
    if (c->layers.empty()) e.FailHere("a controller needs \"states\" (or \"layers\")");
    e.Finish();
    // The result is ignored on purpose: a sprite listed later in the content is not an error yet.
    // Without an asset store the lookup is skipped.
    if (ctx.assets) c->ResolveSprites(*ctx.assets);
    return c;
}

void AnimationController::ReadEntry(World& world, const Json& entry, FieldContext& ctx) {
    world.Assets().Add(Read(entry, ctx));
}

void FieldCodec<const AnimationController*>::Read(const AnimationController*& out, const Json& j,
                                                  FieldContext& ctx) {
    // A null in the scene means no controller and is not a failure.
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.Fail("expected the name of an animation controller, got " + JsonKind(j));
    const std::string name = j.get<std::string>();
    // Unlike AnimationController::Read, this needs ctx.assets to be set.
    out = ctx.assets->Find<AnimationController>(name);
    if (!out) ctx.Fail("unknown animation controller \"" + name + "\"");
    std::string missing;
    // Here a missing sprite is an error, as nothing more will be loaded that could supply it.
    if (!out->ResolveSprites(*ctx.assets, &missing))
        ctx.Fail("animation controller \"" + name + "\": " + missing + " is not a sprite");
}

}  // namespace engine
