#include "adventure/Framework.h"

namespace adventure {

const char* GameStateName(GameState s) {
    switch (s) {
        case GameState::Normal: return "normal";
        case GameState::Cutscene: return "cutscene";
        case GameState::DialogOptions: return "dialogoptions";
        case GameState::Paused: return "paused";
    }
    return "normal";
}

void Framework::SetGameState(GameState s) {
    if (s == state_) return;
    state_ = s;
    world_.GetTrace().Add(std::string("gamestate ") + GameStateName(s));
}

void Framework::TurnOn() {
    if (on_) return;
    on_ = true;
    world_.GetTrace().Add("framework on");
}

void Framework::TurnOff() {
    if (!on_) return;
    on_ = false;
    world_.GetTrace().Add("framework off");
}

}  // namespace adventure
