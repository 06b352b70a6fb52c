/*
 * Turns one JSON record into a Sequence asset and queues the checks that have to wait until other
 * content is loaded. ReadSequenceAsset reads the keys, judges what the record alone can show,
 * hands the sequence to the asset store and then registers checks on ContentChecks. Those run
 * later, after the assets or after the scenes, and keep raw pointers to the stored sequence and
 * its actions, so the asset must stay in place until they have run. CheckNoCycle is one of them:
 * it follows the links from sequence to sequence.
 */
#include "adventure/Sequence.h"

#include <functional>
#include <memory>
#include <set>

#include "adventure/Content.h"
#include "engine/core/World.h"

namespace adventure {

namespace {

using engine::FieldContext;
using engine::Json;
using engine::JsonKind;

// A sequence that runs itself, directly or through others, would never end
// (or recurse without a wait until the stack runs out).
void CheckNoCycle(const engine::AssetStore& assets, const Sequence& start, FieldContext& ctx) {
    // `path` is the chain from `start` to the sequence being visited, `done` those explored
    // without finding a circle. If A runs B and B runs A, the visit of B finds A in `path` and
    // reports "A -> B -> A".
    std::vector<const Sequence*> path{&start};
    std::set<const Sequence*> done;
    std::function<void(const Sequence&)> visit = [&](const Sequence& s) {
        for (auto& a : s.actions) {
            const auto& runs = a->Type().runsSequence;
            const std::string* name = runs ? runs(*a) : nullptr;
            if (!name) continue;
            const Sequence* next = assets.Find<Sequence>(*name);
            // A missing name is reported by the check of the sequence that holds the action.
            // Skipping `done` keeps a sequence reached by two routes from being walked twice.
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

void ReadSequenceAsset(engine::World& world, const Json& entry, FieldContext& ctx) {
    if (!entry.is_object()) ctx.Fail("a sequence is a record {\"name\": ..., \"actions\": [...]}, got " + JsonKind(entry));
    const ActionRegistry& actions = Actions(world);
    auto seq = std::make_unique<Sequence>();
    seq->file = ctx.file;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        ctx.field = k;
        if (k == "name") {
            ActionField<std::string>::Read(seq->name, it.value(), ctx, k);
        } else if (k == "blocking") {
            ActionField<bool>::Read(seq->blocking, it.value(), ctx, k);
        } else if (k == "actions") {
            if (!it.value().is_array()) ctx.Fail("expected a list of actions, got " + JsonKind(it.value()));
            for (size_t i = 0; i < it.value().size(); ++i) {
                ctx.field = "actions[" + std::to_string(i) + "]";
                seq->actions.push_back(actions.Read(it.value()[i], ctx));
            }
        } else {
            ctx.Fail("unknown key (name, blocking, actions)");
        }
    }
    ctx.field.clear();
    if (seq->name.empty()) ctx.Fail("a sequence needs a \"name\"");
    // A missing list and an empty one both leave `seq->actions` empty, so only the record itself
    // can tell them apart.
    if (!entry.contains("actions")) ctx.Fail("a sequence needs \"actions\" (an empty list is allowed)");
    if (world.Assets().Find<Sequence>(seq->name)) ctx.Fail("a second sequence named \"" + seq->name + "\"");
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list. The last
    // action is left out: it may end the sequence.
    for (size_t i = 0; i + 1 < seq->actions.size(); ++i)
        if (const ActionType& t = seq->actions[i]->Type(); !t.endsSequence.empty()) {
            ctx.field = "actions[" + std::to_string(i + 1) + "]";
            ctx.Fail("nothing after a \"" + t.key + "\" action runs: " + t.endsSequence);
        }

    const Sequence& ref = world.Assets().Add(std::move(seq));
    auto& checks = world.Shared<ContentChecks>();
    engine::World* w = &world;
    const Sequence* s = &ref;
    // One copy of where the sequence was read serves all its later checks;
    // each makes its action's place only when it runs, and finds its check
    // through the action's type rather than holding a copy.
    auto read = std::make_shared<FieldContext>(ctx);
    read->deferred = nullptr;
    read->field.clear();
    const auto placeOf = [](const FieldContext& where, size_t i) {
        FieldContext at = where;
        at.field = "actions[" + std::to_string(i) + "]";
        return at;
    };
    for (size_t i = 0; i < ref.actions.size(); ++i) {
        const Action* a = ref.actions[i].get();
        const ActionType& type = a->Type();
        for (size_t k = 0; k < type.afterAssets.size(); ++k)
            checks.AfterAssets([w, a, read, placeOf, i, k] {
                FieldContext at = placeOf(*read, i);
                a->Type().afterAssets[k](*a, *w, at);
            });
        if (type.runsSequence)
            checks.AfterAssets([w, a, s, read, placeOf, i] {
                FieldContext at = placeOf(*read, i);
                const std::string& name = *a->Type().runsSequence(*a);
                // This can't be asked while reading, since a sequence may name one that is read
                // after it.
                if (!w->Assets().Find<Sequence>(name)) at.Fail("no sequence named \"" + name + "\"");
                // A circle concerns the whole sequence, so the message drops the action's place.
                at.field.clear();
                CheckNoCycle(w->Assets(), *s, at);
            });
        for (size_t k = 0; k < type.afterScenes.size(); ++k)
            checks.AfterScenes([w, a, read, placeOf, i, k] {
                FieldContext at = placeOf(*read, i);
                a->Type().afterScenes[k](*a, *w, at);
            });
    }
}

}  // namespace adventure
