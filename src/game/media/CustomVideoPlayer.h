#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/shell/GameEvents.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {

// Video cutscenes inside a location, for scripted sequences: switches the
// video object on and off and tells the touch controls and the goals panel,
// through the shared notice (GameEvents::videoCutscene), that a video
// cutscene starts (true) or ends (false).
class CustomVideoPlayer : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CustomVideoPlayer>& d);

    // The static `OnVideoCutsceneStateChanged`, one per world. Listeners
    // subscribe while they are enabled; raising it with none is fine.
    static GameEvent<bool>& OnVideoCutsceneStateChanged(engine::World& world);

    static constexpr double SwitchOffDelay = 0.1;

    void PlayVideo();
    void StopVideo();

    engine::Ref<engine::Object> videoplayerObject;     // holds a StreamVideo
    engine::Ref<engine::Object> offWhileVideoPlaying;  // optional

private:
    engine::Routine SwitchOffAfterStart();

    engine::RoutineHandle switchOff_;
};

}  // namespace game
