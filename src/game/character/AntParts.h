#pragma once
#include <string>
#include <vector>

namespace adventure {
class PlayerCharacter;
}
namespace engine {
class AnimationPlayer;
class Component;
}  // namespace engine

namespace game {

// Content mistakes the ant can live with are said once per component, and
// the ant goes on without what is missing.
class OnceWarnings {
public:
    // Logs `text` as a warning the first time it comes.
    void Warn(engine::Component& who, const std::string& text);

private:
    std::vector<std::string> said_;
};

// The player character a component on the ant works on: on its own object or
// above it, else the first one in the loaded scenes.
adventure::PlayerCharacter* AntOf(const engine::Component& c);

// Fires `trigger` on the animator when its controller has a trigger of that
// name. Otherwise one warning (naming the component's `field`) and false.
bool FireAntTrigger(engine::Component& who, engine::AnimationPlayer* anim, const char* field,
                    const std::string& trigger, OnceWarnings& warnings);

}  // namespace game
