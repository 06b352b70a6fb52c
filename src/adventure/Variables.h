#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {
class World;
class Scene;
}  // namespace engine

namespace adventure {

// A numbered boolean of the whole game, defined in content:
// "globalVariables": [{"id": 36, "name": "NoMenu", "initial": false}]
struct GlobalVariableDef {
    int id = 0;
    std::string name;
    bool initial = false;
};

// The definitions and, apart from them, the current values:
// world.Shared<GlobalVariables>(). Running sequences only ever change the
// current values; Initial() always answers from the definition.
class GlobalVariables {
public:
    explicit GlobalVariables(engine::World& world) : world_(world) {}

    void Define(GlobalVariableDef def);  // content; the current value starts at the initial one
    const GlobalVariableDef* Find(int id) const;
    const GlobalVariableDef* FindByName(const std::string& name) const;
    const std::map<int, GlobalVariableDef>& Definitions() const { return defs_; }

    // An undefined number reads false and is kept when set, with one warning
    // per number: content may lag behind code, and dropping the value would
    // lose what a sequence meant to record.
    bool Get(int id) const;
    void Set(int id, bool value);
    bool Initial(int id) const;
    void ResetToInitial();
    const std::map<int, bool>& Values() const { return values_; }
    void ReplaceValues(std::map<int, bool> values);  // a loaded save

private:
    void WarnUndefined(int id) const;
    void Store(int id, bool value);
    engine::World& world_;
    std::map<int, GlobalVariableDef> defs_;
    std::map<int, bool> values_;
    // values_ again for the small ids content uses, read by id every frame
    // without a search: -1 where values_ has no entry.
    static constexpr int kFlatIds = 4096;
    std::vector<signed char> flat_;
    mutable std::set<int> warned_;
};

void ReadGlobalVariableAsset(engine::World& world, const engine::Json& entry, engine::FieldContext& ctx);

// A scene's own booleans, from its section
// "localVariables": [{"id": 7, "name": "OpeningDone", "value": false}, ...].
// Addressed by position in that list (most of the game) or by id.
struct LocalVariable {
    int id = 0;
    std::string name;
    bool initial = false;
    bool value = false;
};

class LocalVariables {
public:
    // The list of a scene, or null when the scene has none.
    static LocalVariables* Of(engine::Scene* scene);
    static void ReadSection(engine::World& world, engine::Scene& scene, const engine::Json& value,
                            engine::FieldContext& ctx);

    const std::vector<LocalVariable>& All() const { return vars_; }
    size_t Count() const { return vars_.size(); }
    std::optional<bool> GetAt(size_t position) const;
    bool SetAt(size_t position, bool value);
    std::optional<bool> GetById(int id) const;
    bool SetById(int id, bool value);
    int PositionOf(int id) const;  // -1 when absent
    void ResetToInitial();
    void Add(LocalVariable v) { vars_.push_back(std::move(v)); }

private:
    friend class Framework;
    std::vector<LocalVariable> vars_;
    // Missing variables already warned about: the game asks every frame.
    std::set<size_t> warnedPositions_;
    std::set<int> warnedIds_;
};

}  // namespace adventure
