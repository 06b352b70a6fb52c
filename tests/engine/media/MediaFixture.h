/*
 * Shared helpers that fill a world with controllers, sprites and clips without a manifest file,
 * step it, and read back its trace and log. Added assets belong to the world, so the returned
 * references and pointers must not outlive it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/AnimationController.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Sprite.h"

namespace mediatest {

using engine::Json;

// Reads a controller written as in a manifest and adds it to the world.
inline const engine::AnimationController& AddController(engine::World& w, const std::string& json) {
    engine::FieldContext ctx;
    ctx.world = &w;
    ctx.assets = &w.Assets();
    ctx.file = "test";
    return w.Assets().Add(engine::AnimationController::Read(Json::parse(json), ctx));
}

inline void AddSprites(engine::World& w, const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
        // Names run from prefix + "0" to prefix + (count - 1), so a count of 2 with "Idle_" gives
        // Idle_0 and Idle_1.
        auto s = std::make_unique<engine::Sprite>();
        s->name = prefix + std::to_string(i);
        s->size = {100, 100};
        w.Assets().Add(std::move(s));
    }
}

inline const engine::AudioClip* AddClip(engine::World& w, const std::string& name, double length) {
    auto c = std::make_unique<engine::AudioClip>();
    c->name = name;
    c->length = length;
    return &w.Assets().Add(std::move(c));
}

// Trace lines of the run so far, without their time stamps.
inline std::vector<std::string> TraceTexts(engine::World& w, const std::string& startingWith = "") {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, which makes it a prefix test. The empty
    // default matches each line.
    for (auto& l : w.GetTrace().Lines())
        if (l.text.rfind(startingWith, 0) == 0) out.emplace_back(l.text);
    return out;
}

// Finds the part anywhere in a line, unlike the prefix match of TraceTexts.
inline bool Logged(engine::World& w, const std::string& part) {
    for (auto& l : w.GetLog().Lines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

inline void Steps(engine::World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step();
}

}  // namespace mediatest
