#pragma once
#include "adventure/camera/MainCamera.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Camera.h"

namespace engine {
class World;
}

namespace game {

// The shake effects of the framework's main camera, with the game's own two
// after its three, so that content names any of them.
enum class GameShake : int { Translate = 0, Rotate = 1, TranslateAndRotate = 2, UpDownSlowly = 3, UpDownShake = 4 };

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::GameShake> {
    static constexpr std::pair<game::GameShake, const char*> values[] = {
        {game::GameShake::Translate, "Translate"},
        {game::GameShake::Rotate, "Rotate"},
        {game::GameShake::TranslateAndRotate, "TranslateAndRotate"},
        {game::GameShake::UpDownSlowly, "UpDownSlowly"},
        {game::GameShake::UpDownShake, "UpDownShake"},
    };
};
}  // namespace engine

namespace game {

// The main camera's slow bob: started with the scene, stopped (it glides to
// the centre) when the view moves to another scene camera, and started again
// once the new view has settled.
class MoveCamera : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<MoveCamera>& d);

    // The last one made: the sway step reads its settings.
    static MoveCamera* Instance(engine::World& world);
    // Adds the two effects to the framework's camera, for this world.
    static void RegisterEffects(engine::World& world);
    // One sway step: the new offset from the old, at shake intensity k.
    static float SwayStep(float offset, bool& isMoveUp, bool shouldStop, float k, float amplitude, float maxStep,
                          float minStep);

    void MoveCameraWithEffect();

    void OnCreate() override;
    void OnFrame() override;

    GameShake effect = GameShake::UpDownSlowly;
    float moveSpeed = 5;
    float maxMoveSpeed = 0.25f;
    float amplituda = 1;
    float pauseSpeed = 0.1f;
    engine::Ref<adventure::MainCamera> mainCamera;
    engine::Ref<engine::Camera> cachedCamera;

private:
    engine::Routine CameraChanged();
    engine::RoutineHandle change_;
};

}  // namespace game
