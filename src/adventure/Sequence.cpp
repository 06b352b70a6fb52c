#include "adventure/Sequence.h"

#include <climits>
#include <cmath>
#include <set>

#include "adventure/Content.h"
#include "adventure/Inventory.h"
#include "adventure/Variables.h"
#include "engine/core/World.h"

namespace adventure {

namespace {

using engine::FieldContext;
using engine::Json;
using engine::JsonKind;

struct Verb {
    const char* key;
    Action::Kind kind;
    std::vector<const char*> extras;  // the other keys this verb takes
};

const std::vector<Verb>& Verbs() {
    static const std::vector<Verb> verbs = {
        {"wait", Action::Kind::Wait, {}},
        {"call", Action::Kind::Call, {"handler", "arg"}},
        {"hook", Action::Kind::Hook, {"arg"}},
        {"setGlobal", Action::Kind::SetGlobal, {"value"}},
        {"setLocal", Action::Kind::SetLocal, {"value"}},
        {"setLocalId", Action::Kind::SetLocalById, {"value"}},
        {"scene", Action::Kind::Scene, {"doNotSave", "reload"}},
        {"movePlayer", Action::Kind::MovePlayer, {"run"}},
        {"trigger", Action::Kind::Trigger, {"on"}},
        {"hotspot", Action::Kind::Hotspot, {"on"}},
        {"triggerArea", Action::Kind::TriggerArea, {"on"}},
        {"menu", Action::Kind::Menu, {"on", "fade"}},
        {"giveItem", Action::Kind::GiveItem, {}},
        {"takeItem", Action::Kind::TakeItem, {}},
        {"cutscene", Action::Kind::Cutscene, {}},
        {"sequence", Action::Kind::Sequence, {}},
    };
    return verbs;
}

std::string VerbList() {
    std::string s;
    for (auto& v : Verbs()) s += (s.empty() ? "" : ", ") + std::string(v.key);
    return s;
}

std::string Text(const Json& j, FieldContext& ctx, bool allowEmpty = false) {
    if (!j.is_string()) ctx.Fail("expected a text, got " + JsonKind(j));
    std::string s = j.get<std::string>();
    if (s.empty() && !allowEmpty) ctx.Fail("expected a name, got an empty text");
    return s;
}

int Int(const Json& j, FieldContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + JsonKind(j));
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(INT_MAX)
                               : (j.get<int64_t>() > INT_MAX || j.get<int64_t>() < INT_MIN))
        ctx.Fail("the number " + j.dump() + " is out of range");
    return j.get<int>();
}

bool Bool(const Json& j, FieldContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(j));
    return j.get<bool>();
}

// A required key next to the verb.
const Json& Need(const Json& a, const char* key, FieldContext& ctx, const std::string& verb) {
    if (!a.contains(key)) ctx.Fail("\"" + verb + "\" needs \"" + key + "\"");
    return a[key];
}

Action ReadAction(const Json& a, FieldContext& ctx) {
    if (!a.is_object()) ctx.Fail("an action is a record like {\"wait\": 1}, got " + JsonKind(a));
    const Verb* verb = nullptr;
    for (auto& v : Verbs())
        if (a.contains(v.key)) {
            if (verb) ctx.Fail(std::string("an action has one verb, got both \"") + verb->key + "\" and \"" + v.key + "\"");
            verb = &v;
        }
    if (!verb) ctx.Fail("an action needs one of: " + VerbList());
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (it.key() == verb->key) continue;
        bool ok = false;
        for (auto* e : verb->extras) ok = ok || it.key() == e;
        if (!ok) {
            std::string allowed;
            for (auto* e : verb->extras) allowed += (allowed.empty() ? "" : ", ") + std::string(e);
            ctx.Fail("unknown key \"" + it.key() + "\" in a \"" + verb->key + "\" action" +
                     (allowed.empty() ? std::string(" (it takes nothing else)") : " (it takes " + allowed + ")"));
        }
    }
    const std::string key = verb->key;
    const Json& v = a[key];
    Action act;
    act.kind = verb->kind;
    auto readArg = [&]() {
        if (!a.contains("arg")) return;
        const Json& g = a["arg"];
        if (g.is_number_integer())
            act.arg = engine::HandlerArg::Int(Int(g, ctx));
        else if (g.is_string())
            act.arg = engine::HandlerArg::Text(g.get<std::string>());
        else
            ctx.Fail("\"arg\" is an integer or a text, got " + JsonKind(g));
    };
    switch (act.kind) {
        case Action::Kind::Wait:
            if (!v.is_number()) ctx.Fail("\"wait\" needs a number of seconds, got " + JsonKind(v));
            act.seconds = v.get<double>();
            if (!std::isfinite(act.seconds) || act.seconds < 0)
                ctx.Fail("\"wait\" needs zero or more seconds, got " + v.dump());
            break;
        case Action::Kind::Call:
            act.object = Text(v, ctx);
            act.name = Text(Need(a, "handler", ctx, key), ctx);
            readArg();
            break;
        case Action::Kind::Hook:
            act.name = Text(v, ctx);
            readArg();
            break;
        case Action::Kind::SetGlobal:
        case Action::Kind::SetLocalById:
            act.id = Int(v, ctx);
            act.value = Bool(Need(a, "value", ctx, key), ctx);
            break;
        case Action::Kind::SetLocal:
            act.id = Int(v, ctx);
            if (act.id < 0) ctx.Fail("\"setLocal\" takes a position, 0 or more, got " + v.dump());
            act.value = Bool(Need(a, "value", ctx, key), ctx);
            break;
        case Action::Kind::Scene:
            act.object = Text(v, ctx);
            if (a.contains("doNotSave")) act.doNotSave = Bool(a["doNotSave"], ctx);
            if (a.contains("reload")) act.reload = Bool(a["reload"], ctx);
            break;
        case Action::Kind::MovePlayer:
            if (v.is_string()) {
                act.object = Text(v, ctx);
                act.toObject = true;
            } else {
                engine::ReadField(act.point, v, ctx);
                if (!std::isfinite(act.point.x) || !std::isfinite(act.point.y) || !std::isfinite(act.point.z))
                    ctx.Fail("\"movePlayer\" needs finite coordinates");
            }
            if (a.contains("run")) act.run = Bool(a["run"], ctx);
            break;
        case Action::Kind::Trigger:
            act.name = Text(v, ctx);
            act.object = Text(Need(a, "on", ctx, key), ctx);
            break;
        case Action::Kind::Hotspot:
        case Action::Kind::TriggerArea:
            act.object = Text(v, ctx);
            act.value = Bool(Need(a, "on", ctx, key), ctx);
            break;
        case Action::Kind::Menu:
            act.object = Text(v, ctx);
            act.value = Bool(Need(a, "on", ctx, key), ctx);
            if (a.contains("fade")) act.fade = Bool(a["fade"], ctx);
            break;
        case Action::Kind::GiveItem:
        case Action::Kind::TakeItem: act.id = Int(v, ctx); break;
        case Action::Kind::Cutscene: act.value = Bool(v, ctx); break;
        case Action::Kind::Sequence: act.object = Text(v, ctx); break;
    }
    return act;
}

// A sequence that runs itself, directly or through others, would never end
// (or recurse without a wait until the stack runs out).
void CheckNoCycle(const engine::AssetStore& assets, const Sequence& start, FieldContext& ctx) {
    std::vector<const Sequence*> path{&start};
    std::set<const Sequence*> done;
    std::function<void(const Sequence&)> visit = [&](const Sequence& s) {
        for (auto& a : s.actions) {
            if (a.kind != Action::Kind::Sequence) continue;
            const Sequence* next = assets.Find<Sequence>(a.object);
            if (!next || done.count(next)) continue;
            for (auto* p : path)
                if (p == next) {
                    std::string chain;
                    for (auto* q : path) chain += q->name + " -> ";
                    ctx.Fail("the sequences run each other in a circle: " + chain + next->name);
                }
            path.push_back(next);
            visit(*next);
            path.pop_back();
            done.insert(next);
        }
    };
    visit(start);
}

}  // namespace

std::string Action::Describe() const {
    switch (kind) {
        case Kind::Wait: return "wait " + std::to_string(seconds);
        case Kind::Call: return "call " + name + " on " + object;
        case Kind::Hook: return "hook " + name;
        case Kind::SetGlobal: return "setGlobal " + std::to_string(id);
        case Kind::SetLocal: return "setLocal " + std::to_string(id);
        case Kind::SetLocalById: return "setLocalId " + std::to_string(id);
        case Kind::Scene: return "scene " + object;
        case Kind::MovePlayer: return "movePlayer";
        case Kind::Trigger: return "trigger " + name + " on " + object;
        case Kind::Hotspot: return "hotspot " + object;
        case Kind::TriggerArea: return "triggerArea " + object;
        case Kind::Menu: return "menu " + object;
        case Kind::GiveItem: return "giveItem " + std::to_string(id);
        case Kind::TakeItem: return "takeItem " + std::to_string(id);
        case Kind::Cutscene: return value ? "cutscene start" : "cutscene end";
        case Kind::Sequence: return "sequence " + object;
    }
    return "?";
}

void ReadSequenceAsset(engine::World& world, const Json& entry, FieldContext& ctx) {
    if (!entry.is_object()) ctx.Fail("a sequence is a record {\"name\": ..., \"actions\": [...]}, got " + JsonKind(entry));
    auto seq = std::make_unique<Sequence>();
    seq->file = ctx.file;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        ctx.field = k;
        if (k == "name") {
            seq->name = Text(it.value(), ctx);
        } else if (k == "blocking") {
            seq->blocking = Bool(it.value(), ctx);
        } else if (k == "actions") {
            if (!it.value().is_array()) ctx.Fail("expected a list of actions, got " + JsonKind(it.value()));
            for (size_t i = 0; i < it.value().size(); ++i) {
                ctx.field = "actions[" + std::to_string(i) + "]";
                seq->actions.push_back(ReadAction(it.value()[i], ctx));
            }
        } else {
            ctx.Fail("unknown key (name, blocking, actions)");
        }
    }
    ctx.field.clear();
    if (seq->name.empty()) ctx.Fail("a sequence needs a \"name\"");
    if (!entry.contains("actions")) ctx.Fail("a sequence needs \"actions\" (an empty list is allowed)");
    if (world.Assets().Find<Sequence>(seq->name)) ctx.Fail("a second sequence named \"" + seq->name + "\"");
    for (size_t i = 0; i + 1 < seq->actions.size(); ++i)
        if (seq->actions[i].kind == Action::Kind::Scene) {
            ctx.field = "actions[" + std::to_string(i + 1) + "]";
            ctx.Fail("nothing after a \"scene\" action runs: the scene change ends every sequence");
        }

    const Sequence& ref = world.Assets().Add(std::move(seq));
    auto& checks = world.Shared<ContentChecks>();
    engine::World* w = &world;
    const Sequence* s = &ref;
    for (size_t i = 0; i < ref.actions.size(); ++i) {
        const Action* a = &ref.actions[i];
        FieldContext at = ctx;
        at.deferred = nullptr;
        at.field = "actions[" + std::to_string(i) + "]";
        switch (a->kind) {
            case Action::Kind::SetGlobal:
                checks.AfterAssets([w, a, at]() {
                    if (!w->Shared<GlobalVariables>().Find(a->id))
                        at.Fail("global variable " + std::to_string(a->id) + " is not defined (\"globalVariables\")");
                });
                break;
            case Action::Kind::GiveItem:
            case Action::Kind::TakeItem:
                checks.AfterAssets([w, a, at]() {
                    if (!w->Shared<ItemCatalog>().Find(a->id))
                        at.Fail("no item with id " + std::to_string(a->id) + " (\"items\")");
                });
                break;
            case Action::Kind::Sequence:
                checks.AfterAssets([w, a, s, at]() mutable {
                    if (!w->Assets().Find<Sequence>(a->object)) at.Fail("no sequence named \"" + a->object + "\"");
                    at.field.clear();
                    CheckNoCycle(w->Assets(), *s, at);
                });
                break;
            case Action::Kind::Scene:
                checks.AfterScenes([w, a, at]() {
                    if (!w->FindSceneDef(a->object)) at.Fail("no scene named \"" + a->object + "\" in the build");
                });
                break;
            default: break;
        }
    }
}

}  // namespace adventure
