/*
 * Answers two kinds of expectation about characters: how the player character moves, faces or is
 * named, and which state an object's animation player is in. CheckCharacter picks the check by the
 * line's op. Both checks return nothing when the expectation holds, else a sentence with what was
 * found or what was missing, which the caller can report as the failure.
 */
#include "app/runner/CharacterChecks.h"

#include "adventure/player/PlayerCharacter.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"

namespace app {

namespace {

std::optional<std::string> CheckPlayer(engine::World& world, const Line& l) {
    adventure::PlayerCharacter* p = adventure::PlayerCharacter::Of(world);
    if (!p) return "no player character in the loaded scenes";
    if (l.name == "moving" || l.name == "standing") {
        const bool moving = p->IsMovingAlongPath();
        // One comparison serves both words: for `standing` the right side is false, so a character
        // that does not move gives false == false and passes.
        if (moving == (l.name == "moving")) return std::nullopt;
        return moving ? "the player character is moving" : "the player character is standing";
    }
    if (l.name == "facing") {
        const std::string way = p->SpriteFacing() == adventure::Facing::Left ? "Left" : "Right";
        const bool locked = p->IsSpriteFacingLocked();
        if (way == l.text && locked == l.flag) return std::nullopt;
        return "the player character faces " + way + (locked ? ", locked" : ", unlocked");
    }
    // Whatever is neither walk nor run ends up at the idle name, so the line's reader has to
    // refuse unknown words beforehand.
    const std::string& found = l.name == "walk" ? p->WalkName() : l.name == "run" ? p->RunName() : p->IdleName();
    if (found == l.text) return std::nullopt;
    return l.name + " name is " + engine::Trace::Quote(found);
}

std::optional<std::string> CheckAnimation(engine::World& world, const Line& l) {
    engine::Object* o = world.FindObject(l.object, true);
    if (!o) return "no object named " + l.object;
    engine::AnimationPlayer* a = o->Find<engine::AnimationPlayer>();
    if (!a) a = o->FindInTree<engine::AnimationPlayer>(true);
    if (!a) return l.object + " has no animation player";
    const std::string state = a->CurrentStateName(0);
    if (state == l.name) return std::nullopt;
    return "the state is " + (state.empty() ? std::string("none (no controller)") : state);
}

}  // namespace

std::optional<std::string> CheckCharacter(engine::World& world, const Line& line) {
    return line.op == Op::ExpectPlayer ? CheckPlayer(world, line) : CheckAnimation(world, line);
}

}  // namespace app
