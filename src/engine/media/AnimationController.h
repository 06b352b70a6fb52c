#pragma once
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Sprite.h"

namespace engine {

class World;

// A state machine of sprite animations, shared by every animator that uses
// it. Read-only at run time; each AnimationPlayer keeps its own parameters and state.
struct AnimationController : Asset {
    static constexpr const char* kKind = "animation controller";

    enum class ParamType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Trigger;
        double defaultValue = 0;  // bools and triggers: 0 or 1
    };

    // A handler called by name on the animator's object when its moment of the
    // clip is passed.
    struct AnimEvent {
        double time = 0;  // seconds into the clip
        std::string handler;
        HandlerArg arg;
    };

    // A property of the animator's object (or of a child, by path) keyed over
    // the clip; linear between keys, held before the first and after the last.
    struct Curve {
        enum class Property { Scale, Position, Rotation, Color, Alpha, Active };
        struct Key {
            double time = 0;  // seconds into the clip
            float v[4] = {0, 0, 0, 1};
        };
        std::string path;  // below the animator's object; empty: the object itself
        Property property = Property::Scale;
        std::vector<Key> keys;  // by time
        // The value at `t`: up to four numbers (x, y, z / r, g, b, a / alpha / active).
        void Sample(double t, float out[4]) const;
    };

    struct State {
        std::string name;
        std::string tag;
        std::vector<std::string> frames;  // sprite names; empty: the sprite is left alone
        // Frames per second, above 0 and at most MaxFrameRate.
        static constexpr double MaxFrameRate = 1000;
        double frameRate = 12;
        double length = 0;  // seconds: frames / frameRate, or the given duration
        bool loop = false;
        int next = -1;  // state entered when a non-looping clip ends
        double speed = 1;
        int speedParameter = -1;  // a float parameter multiplying the speed
        std::vector<AnimEvent> events;  // by time, then as written
        std::vector<Curve> curves;

        // Filled in once the sprites are known (see ResolveSprites).
        mutable std::vector<const Sprite*> sprites;

        // Frame shown at `t` seconds into one pass of the clip.
        int FrameAt(double t) const;
    };

    struct Condition {
        enum class Mode { Trigger, If, IfNot, Greater, Less, Equals, NotEquals };
        int parameter = -1;
        Mode mode = Mode::Trigger;
        double threshold = 0;
    };

    struct Transition {
        int from = -1;  // -1: from any state
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        double exitTime = 0;  // normalized time of the source state
        double offset = 0;    // normalized time the target starts at
        bool canTransitionToSelf = false;  // for transitions from any state
    };

    struct Layer {
        std::string name;
        std::vector<State> states;
        std::vector<Transition> transitions;  // from-any-state first, then as written
        int defaultState = 0;
        int FindState(const std::string& name) const;
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    int FindParameter(const std::string& name) const;

    // Looks up every frame's sprite. Content may list controllers before the
    // sprites they use, so this runs when a scene refers to the controller
    // (and again at run time for frames that were still missing). Returns
    // false and names the first missing frame when one is not a sprite.
    bool ResolveSprites(const AssetStore& assets, std::string* missing = nullptr) const;

    // Tolerance of every comparison between accumulated clip time and a
    // moment of the clip, so that summed frame steps land on their frame.
    static constexpr double kTimeEpsilon = 1e-7;

    static const char* ParamTypeName(ParamType t);

    // Manifest kind "controllers".
    static void ReadEntry(World& world, const Json& entry, FieldContext& ctx);
    // Reads a controller without adding it anywhere (tests, tools).
    static std::unique_ptr<AnimationController> Read(const Json& entry, FieldContext& ctx);
};

// A controller named in a scene field is checked against the sprites there:
// by then every manifest has been read.
template <>
struct FieldCodec<const AnimationController*> {
    static void Read(const AnimationController*& out, const Json& j, FieldContext& ctx);
    static Json Write(const AnimationController* v) { return v ? Json(v->name) : Json(nullptr); }
};

}  // namespace engine
