/*
 * Keeps the game's numbered booleans and each scene's own list, and reads both from content.
 * Global values live in values_, with a flat copy for small ids; both are written through Store so
 * that they agree, and Get tries the flat copy first. Definitions stay separate, which lets a
 * reset or a loaded save rebuild the values from them. Local variables carry their initial and
 * current value together, and a scene that is entered again gets its stored values laid over the
 * initial ones.
 */
#include "adventure/Variables.h"

#include "adventure/SaveSlot.h"
#include "engine/core/World.h"

namespace adventure {

using engine::FieldContext;
using engine::Json;

void GlobalVariables::Define(GlobalVariableDef def) {
    // The value is stored before `def` is moved from.
    Store(def.id, def.initial);
    defs_[def.id] = std::move(def);
}

void GlobalVariables::Store(int id, bool value) {
    values_[id] = value;
    // Ids outside 0 to 4095 live in values_ alone; this keeps a large id from inflating the
    // vector.
    if (id < 0 || id >= kFlatIds) return;
    const auto at = static_cast<size_t>(id);
    // The first store of id 36 grows an empty vector to 37 entries, and the 36 before it read -1,
    // meaning no value.
    if (at >= flat_.size()) flat_.resize(at + 1, -1);
    flat_[at] = value ? 1 : 0;
}

const GlobalVariableDef* GlobalVariables::Find(int id) const {
    auto it = defs_.find(id);
    return it == defs_.end() ? nullptr : &it->second;
}

const GlobalVariableDef* GlobalVariables::FindByName(const std::string& name) const {
    for (auto& [id, d] : defs_)
        if (d.name == name) return &d;
    return nullptr;
}

void GlobalVariables::WarnUndefined(int id) const {
    // insert().second is true only the first time, which limits the warning to one per id even
    // when Get is called every frame.
    if (defs_.count(id) || !warned_.insert(id).second) return;
    world_.GetLog().Warning("global variable " + std::to_string(id) + " is not defined in the content");
}

bool GlobalVariables::Get(int id) const {
    // A -1 here falls through to the map and then to the warning, so an unset id is not mistaken
    // for false.
    if (id >= 0 && static_cast<size_t>(id) < flat_.size() && flat_[static_cast<size_t>(id)] >= 0)
        return flat_[static_cast<size_t>(id)] != 0;
    auto it = values_.find(id);
    if (it != values_.end()) return it->second;
    WarnUndefined(id);
    return false;
}

void GlobalVariables::Set(int id, bool value) {
    WarnUndefined(id);
    Store(id, value);
}

bool GlobalVariables::Initial(int id) const {
    auto it = defs_.find(id);
    if (it != defs_.end()) return it->second.initial;
    WarnUndefined(id);
    return false;
}

void GlobalVariables::ResetToInitial() {
    values_.clear();
    // The vector keeps its size but every entry is marked unset. Values set for undefined ids are
    // therefore gone after a reset.
    flat_.assign(flat_.size(), -1);
    for (auto& [id, d] : defs_) Store(id, d.initial);
}

void GlobalVariables::ReplaceValues(std::map<int, bool> values) {
    // Definitions the save does not mention (added since) start at their initial value.
    ResetToInitial();
    // Store is used instead of Set, so a save holding undefined ids restores them without
    // warnings.
    for (auto& [id, v] : values) Store(id, v);
}

void ReadGlobalVariableAsset(engine::World& world, const Json& entry, FieldContext& ctx) {
    if (!entry.is_object()) ctx.Fail("a global variable is a record {\"id\": 36, \"name\": ..., \"initial\": false}");
    GlobalVariableDef def;
    bool hasId = false;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        ctx.field = it.key();
        if (it.key() == "id") {
            engine::ReadField(def.id, it.value(), ctx);
            hasId = true;
        } else if (it.key() == "name") {
            engine::ReadField(def.name, it.value(), ctx);
        } else if (it.key() == "initial") {
            engine::ReadField(def.initial, it.value(), ctx);
        } else {
            ctx.Fail("unknown key (id, name, initial)");
        }
    }
    ctx.field.clear();
    if (!hasId) ctx.Fail("a global variable needs an \"id\"");
    auto& g = world.Shared<GlobalVariables>();
    // Checked before Define, which would silently overwrite the earlier definition and its value.
    if (g.Find(def.id)) ctx.Fail("global variable " + std::to_string(def.id) + " is defined twice");
    // Unnamed variables are allowed in any number; only real names must be unique.
    if (!def.name.empty() && g.FindByName(def.name))
        ctx.Fail("two global variables are named \"" + def.name + "\"");
    g.Define(std::move(def));
}

// ---------------------------------------------------------------- local

LocalVariables* LocalVariables::Of(engine::Scene* scene) { return scene ? scene->FindData<LocalVariables>() : nullptr; }

// An empty optional separates "no such variable" from a variable that is false.
std::optional<bool> LocalVariables::GetAt(size_t position) const {
    if (position >= vars_.size()) return std::nullopt;
    return vars_[position].value;
}

bool LocalVariables::SetAt(size_t position, bool value) {
    if (position >= vars_.size()) return false;
    vars_[position].value = value;
    return true;
}

int LocalVariables::PositionOf(int id) const {
    for (size_t i = 0; i < vars_.size(); ++i)
        if (vars_[i].id == id) return static_cast<int>(i);
    return -1;
}

std::optional<bool> LocalVariables::GetById(int id) const {
    int p = PositionOf(id);
    if (p < 0) return std::nullopt;
    return vars_[static_cast<size_t>(p)].value;
}

bool LocalVariables::SetById(int id, bool value) {
    int p = PositionOf(id);
    // ReadSection ignores this false, so a stored value whose id has left the scene's list is
    // dropped.
    if (p < 0) return false;
    vars_[static_cast<size_t>(p)].value = value;
    return true;
}

void LocalVariables::ResetToInitial() {
    for (auto& v : vars_) v.value = v.initial;
}

void LocalVariables::ReadSection(engine::World& world, engine::Scene& scene, const Json& value, FieldContext& ctx) {
    if (!value.is_array()) ctx.Fail("expected a list of {\"id\": 7, \"name\": ..., \"value\": false}");
    auto& vars = scene.Data<LocalVariables>();
    // The scene may already hold a list, and reading must replace it rather than append to it.
    vars.vars_.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        const Json& e = value[i];
        ctx.field = "[" + std::to_string(i) + "]";
        if (!e.is_object()) ctx.Fail("a local variable is a record {\"id\": 7, \"name\": ..., \"value\": false}");
        LocalVariable v;
        bool hasId = false;
        // Kept so that each key can build its own place, such as "[2].id", and errors about the
        // whole record can return to "[2]".
        const std::string base = ctx.field;
        for (auto it = e.begin(); it != e.end(); ++it) {
            ctx.field = base + "." + it.key();
            if (it.key() == "id") {
                engine::ReadField(v.id, it.value(), ctx);
                hasId = true;
            } else if (it.key() == "name") {
                engine::ReadField(v.name, it.value(), ctx);
            } else if (it.key() == "value") {
                engine::ReadField(v.initial, it.value(), ctx);
            } else {
                ctx.Fail("unknown key (id, name, value)");
            }
        }
        ctx.field = base;
        if (!hasId) ctx.Fail("a local variable needs an \"id\"");
        if (vars.PositionOf(v.id) >= 0) ctx.Fail("local variable id " + std::to_string(v.id) + " is used twice");
        // The content key "value" fills `initial`; the current value starts as its copy, and
        // ResetToInitial can go back to it later.
        v.value = v.initial;
        vars.vars_.push_back(std::move(v));
    }
    ctx.field.clear();
    // Coming back to a scene brings back what it held when we left it.
    if (!scene.IsValidating())
        if (const StoredScene* stored = world.Shared<SceneStore>().Find(scene.Name()))
            for (auto& [id, v] : stored->locals) vars.SetById(id, v);
}

}  // namespace adventure
