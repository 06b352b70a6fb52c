/*
 * Reads the framework's settings record and runs the cross-reference checks that content readers
 * leave behind. ReadSettingsAsset fills the world's shared AdventureSettings and queues a check of
 * its own, because the sequence and items it names may not have been read yet. Both the throwing
 * and the logging passes empty a queue before running it, so a check runs at most once, whichever
 * pass reaches it first.
 */
#include "adventure/Content.h"

#include "adventure/Inventory.h"
#include "adventure/Sequence.h"
#include "engine/core/World.h"

namespace adventure {

using engine::FieldContext;
using engine::Json;

void ReadSettingsAsset(engine::World& world, const Json& entry, FieldContext& ctx) {
    auto& s = world.Shared<AdventureSettings>();
    if (!entry.is_object()) ctx.Fail("the settings are a record {\"name\": \"settings\", ...}");
    if (s.read) ctx.Fail("the framework's settings are given twice");
    s.read = true;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        ctx.field = it.key();
        if (it.key() == "name") {
            std::string unused;
            engine::ReadField(unused, it.value(), ctx);
        } else if (it.key() == "hookObject") {
            engine::ReadField(s.hookObject, it.value(), ctx);
        } else if (it.key() == "startupSequence") {
            engine::ReadField(s.startupSequence, it.value(), ctx);
        } else if (it.key() == "startItems") {
            engine::ReadField(s.startItems, it.value(), ctx);
        } else {
            ctx.Fail("unknown key (name, hookObject, startupSequence, startItems)");
        }
    }
    // Cleared so that the copy below does not keep naming the last key read.
    ctx.field.clear();
    FieldContext at = ctx;
    // The check holds this copy after the read is over, so it drops the pointer taken from the
    // reader's context.
    at.deferred = nullptr;
    engine::World* w = &world;
    world.Shared<ContentChecks>().AfterAssets([w, at]() mutable {
        const auto& s = w->Shared<AdventureSettings>();
        if (!s.startupSequence.empty() && !w->Assets().Find<Sequence>(s.startupSequence)) {
            at.field = "startupSequence";
            at.Fail("no sequence named \"" + s.startupSequence + "\"");
        }
        for (int id : s.startItems)
            if (!w->Shared<ItemCatalog>().Find(id)) {
                at.field = "startItems";
                at.Fail("no item with id " + std::to_string(id));
            }
    });
}

void ContentChecks::RunAssetChecks() {
    // Taken out first: a failing check throws, and must not run again.
    auto checks = std::move(assets_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    assets_.clear();
    for (auto& c : checks) c();
}

void ContentChecks::RunAll() {
    // A failing asset check throws from here and leaves the scene checks queued.
    RunAssetChecks();
    auto checks = std::move(scenes_);
    scenes_.clear();
    for (auto& c : checks) c();
}

void ContentChecks::RunAllLogging(engine::World& world) {
    auto all = std::move(assets_);
    assets_.clear();
    for (auto& c : scenes_) all.push_back(std::move(c));
    scenes_.clear();
    for (auto& c : all) {
        try {
            c();
        } catch (const engine::ContentError& e) {
            world.GetLog().Error(e.what());
        }
    }
}

void CheckContent(engine::World& world) { world.Shared<ContentChecks>().RunAll(); }

}  // namespace adventure
