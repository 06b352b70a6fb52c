#pragma once
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class World;
}

namespace adventure {

// One step of a scripted sequence. Which fields mean something depends on the
// kind; the content reader fills only those and refuses everything else.
struct Action {
    enum class Kind {
        Wait,          // {"wait": 1.5}                                   seconds
        Call,          // {"call": "Obj", "handler": "H", "arg": 3}      object, name, arg
        Hook,          // {"hook": "CompleteGoal", "arg": 3}             name, arg
        SetGlobal,     // {"setGlobal": 36, "value": true}               id, value
        SetLocal,      // {"setLocal": 8, "value": true}  (position)     id, value
        SetLocalById,  // {"setLocalId": 7, "value": true}               id, value
        Scene,         // {"scene": "2_LOCATION", "doNotSave": false, "reload": false}
        MovePlayer,    // {"movePlayer": [x, y] | "MarkerObject", "run": false}
        Trigger,       // {"trigger": "Jump", "on": "Ant"}               name, object
        Hotspot,       // {"hotspot": "Door", "on": false}               object, value
        TriggerArea,   // {"triggerArea": "Ledge", "on": true}           object, value
        Menu,          // {"menu": "InventoryUp", "on": true, "fade": true}
        GiveItem,      // {"giveItem": 3}                                 id
        TakeItem,      // {"takeItem": 3}                                 id
        Cutscene,      // {"cutscene": true}                              value
        Sequence,      // {"sequence": "Other"}  runs it to its end       object
    };
    Kind kind = Kind::Wait;
    double seconds = 0;
    std::string object;  // target object, hotspot, area, menu, scene or sequence name
    std::string name;    // handler or trigger name
    engine::HandlerArg arg;
    int id = 0;          // variable number or position, item id
    bool value = false;  // the value set, on/off, cutscene start or end
    bool run = false;
    bool fade = true;
    bool doNotSave = false;
    bool reload = false;
    bool toObject = false;  // movePlayer to an object's position instead of `point`
    engine::Vec3 point;

    // For log lines: the action as content writes it, in short.
    std::string Describe() const;
};

// A named list of actions from the asset kind "sequences". A blocking
// sequence holds the game state at cutscene while it runs.
struct Sequence : engine::Asset {
    static constexpr const char* kKind = "sequence";
    bool blocking = false;
    std::vector<Action> actions;
    std::string file;  // where it was read, for the checks that come later
};

// The asset kind reader: {"name": ..., "blocking": true, "actions": [...]}.
void ReadSequenceAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);

}  // namespace adventure
