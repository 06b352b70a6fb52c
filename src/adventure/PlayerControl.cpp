/*
 * Forwards the framework's player requests to the character component in the loaded scenes.
 * Queries and commands both go through P(), which repeats the lookup on each call, so no pointer
 * is kept that a scene load could leave dangling. With no character present, commands do nothing
 * and queries return false or default values.
 */
#include "adventure/PlayerControl.h"

#include "adventure/player/PlayerCharacter.h"
#include "engine/core/World.h"

namespace adventure {

namespace {

// Talks to the first PlayerCharacter of the loaded scenes, looked up at every
// call: the ant is remade by every scene load.
class StandardPlayerControl : public PlayerControl {
public:
    explicit StandardPlayerControl(engine::World& world) : world_(world) {}
    bool Present() override { return P() != nullptr; }
    // A default Vec3 looks like a real place, so ask Present() first, as SaveSlot::Collect does.
    engine::Vec3 Position() override { return P() ? P()->Position() : engine::Vec3{}; }
    void SetPosition(engine::Vec3 p) override {
        if (auto* c = P()) c->SetPosition(p);
    }
    void MoveTo(engine::Vec3 target, bool run) override {
        if (auto* c = P()) c->MoveTo(target, run);
    }
    bool IsMovingAlongPath() override { return P() && P()->IsMovingAlongPath(); }
    void Halt() override {
        if (auto* c = P()) c->Halt();
    }
    // With no character both arguments are dropped and nothing here calls onArrived.
    void SetWalkToHotspotTarget(engine::Ref<engine::Component> hotspot, std::function<void()> onArrived) override {
        if (auto* c = P()) c->SetWalkToHotspotTarget(std::move(hotspot), std::move(onArrived));
    }
    void CancelWalkToHotspot() override {
        if (auto* c = P()) c->CancelWalkToHotspot();
    }
    bool IsWalkingToHotspot() override { return P() && P()->IsWalkingToHotspot(); }
    void ResetToDefault() override {
        if (auto* c = P()) c->ResetToDefaultPlayer();
    }
    PlayerNames Names() override {
        if (auto* c = P()) return {c->IdleName(), c->WalkName(), c->RunName()};
        return {};
    }
    void SetNames(const PlayerNames& n) override {
        if (auto* c = P()) {
            c->SetIdleName(n.idle);
            c->SetWalkName(n.walk);
            c->SetRunName(n.run);
        }
    }

private:
    PlayerCharacter* P() { return PlayerCharacter::Of(world_); }
    engine::World& world_;
};

}  // namespace

// The returned object keeps a reference to `world` and must not outlive it.
std::unique_ptr<PlayerControl> MakeStandardPlayerControl(engine::World& world) {
    return std::make_unique<StandardPlayerControl>(world);
}

}  // namespace adventure
