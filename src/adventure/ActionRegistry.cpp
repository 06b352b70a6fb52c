/*
 * Turns one JSON record of content into an Action by means of a table of action types. Types are
 * added first. Read then finds the single type whose key the record holds, checks the other keys
 * against that type's extras and hands the record to the type's own read function. The ActionField
 * readers convert single values. Bad content is reported through ctx.Fail, which must not return,
 * since the code after it relies on the check; a bad registration throws std::logic_error.
 */
#include "adventure/ActionRegistry.h"

#include <climits>
#include <stdexcept>

#include "engine/core/World.h"

namespace adventure {

using engine::FieldContext;
using engine::Json;
using engine::JsonKind;

engine::Log& ActionRun::GetLog() const { return world->GetLog(); }

ActionRegistry& Actions(engine::World& world) { return world.Shared<ActionRegistry>(); }

void ActionField<std::string>::Read(std::string& out, const Json& j, FieldContext& ctx, const std::string&) {
    if (!j.is_string()) ctx.Fail("expected a text, got " + JsonKind(j));
    out = j.get<std::string>();
    if (out.empty()) ctx.Fail("expected a name, got an empty text");
}

void ActionField<int>::Read(int& out, const Json& j, FieldContext& ctx, const std::string&) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + JsonKind(j));
    // Unsigned values are compared as uint64_t first: 18446744073709551615 fetched as int64_t
    // would become -1 and pass the range check.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(INT_MAX)
                               : (j.get<int64_t>() > INT_MAX || j.get<int64_t>() < INT_MIN))
        ctx.Fail("the number " + j.dump() + " is out of range");
    out = j.get<int>();
}

void ActionField<bool>::Read(bool& out, const Json& j, FieldContext& ctx, const std::string&) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(j));
    out = j.get<bool>();
}

void ActionField<engine::HandlerArg>::Read(engine::HandlerArg& out, const Json& j, FieldContext& ctx,
                                           const std::string& key) {
    // Integers go through the int reader, so they get the same range check. A text may be empty
    // here, unlike in a std::string field.
    if (j.is_number_integer()) {
        int i = 0;
        ActionField<int>::Read(i, j, ctx, key);
        out = engine::HandlerArg::Int(i);
    } else if (j.is_string()) {
        out = engine::HandlerArg::Text(j.get<std::string>());
    } else {
        ctx.Fail("\"" + key + "\" is an integer or a text, got " + JsonKind(j));
    }
}

// A key may be neither another type's key nor one of its extras, in either direction, or Read
// would see two verbs in one valid record. Every check precedes the first change, so a throw
// leaves the registry as it was.
const ActionType& ActionRegistry::Add(std::unique_ptr<ActionType> type) {
    const std::string& key = type->key;
    if (!type->read) throw std::logic_error("the action \"" + key + "\" reads no value");
    if (byKey_.count(key)) throw std::logic_error("a second action \"" + key + "\"");
    for (auto& t : types_) {
        for (auto& e : t->extras)
            if (e == key) throw std::logic_error("the action \"" + key + "\" is a key of \"" + t->key + "\"");
        for (auto& e : type->extras)
            if (e == t->key) throw std::logic_error("the key \"" + e + "\" of \"" + key + "\" is an action");
    }
    // The type stays at its heap address when the pointer moves into types_, so ref and the entry
    // in byKey_ remain valid.
    const ActionType& ref = *type;
    byKey_[key] = &ref;
    types_.push_back(std::move(type));
    return ref;
}

const ActionType* ActionRegistry::Find(const std::string& key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

std::vector<std::string> ActionRegistry::Keys() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->key);
    return out;
}

std::unique_ptr<const Action> ActionRegistry::Read(const Json& a, FieldContext& ctx) const {
    if (!a.is_object()) ctx.Fail("an action is a record like {\"wait\": 1}, got " + JsonKind(a));
    const ActionType* type = nullptr;
    // The loop goes on after a match in order to catch a second verb.
    for (auto& t : types_)
        if (a.contains(t->key)) {
            if (type) ctx.Fail("an action has one verb, got both \"" + type->key + "\" and \"" + t->key + "\"");
            type = t.get();
        }
    if (!type) {
        std::string all;
        for (auto& t : types_) all += (all.empty() ? "" : ", ") + t->key;
        ctx.Fail("an action needs one of: " + all);
    }
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (it.key() == type->key) continue;
        bool ok = false;
        for (auto& e : type->extras) ok = ok || it.key() == e;
        if (!ok) {
            std::string allowed;
            for (auto& e : type->extras) allowed += (allowed.empty() ? "" : ", ") + e;
            ctx.Fail("unknown key \"" + it.key() + "\" in a \"" + type->key + "\" action" +
                     (allowed.empty() ? std::string(" (it takes nothing else)") : " (it takes " + allowed + ")"));
        }
    }
    // The read function must return a non-null action. The action keeps a plain pointer to its
    // type, so the registry has to outlive it.
    std::unique_ptr<Action> act = type->read(a, ctx);
    act->type_ = type;
    return act;
}

}  // namespace adventure
