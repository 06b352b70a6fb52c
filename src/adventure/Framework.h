#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace adventure {

enum class GameState { Normal, Cutscene, DialogOptions, Paused };
enum class InputMethod { MouseAndKeyboard, Touch, KeyboardOrController };

const char* GameStateName(GameState s);  // "normal", "cutscene", "dialogoptions", "paused"

// The adventure framework of one world: world.Shared<Framework>(). Everything
// the game asks of "the framework" is reached from here.
class Framework {
public:
    explicit Framework(engine::World& world) : world_(world) {}
    static Framework& Of(engine::World& world) { return world.Shared<Framework>(); }
    engine::World& GetWorld() const { return world_; }

    GameState GetGameState() const { return state_; }
    void SetGameState(GameState s);  // traces "gamestate NAME" on a change

    // Off: no input taken, no interactions run, the player does not move.
    bool IsOn() const { return on_; }
    void TurnOn();   // traces "framework on" on a change
    void TurnOff();  // traces "framework off" on a change

    InputMethod GetInputMethod() const { return inputMethod_; }
    void SetInputMethod(InputMethod m) { inputMethod_ = m; }

private:
    engine::World& world_;
    GameState state_ = GameState::Normal;
    bool on_ = true;
    InputMethod inputMethod_ = InputMethod::MouseAndKeyboard;
};

}  // namespace adventure
