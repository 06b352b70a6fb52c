/*
 * Runs one routine at start that shows the panel if the saved flag is unset, waits for it to
 * close, and then restores the framework and cursor. A tutorial already seen, or a missing panel,
 * goes straight to that last part.
 */
#include "game/input/TutorialController.h"

#include <limits>

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/Vocabulary.h"

namespace game {

void TutorialController::Describe(engine::TypeBuilder<TutorialController>& d) {
    d.Field("panel", &TutorialController::panel);
}

bool TutorialController::TutorialWasShowed(engine::World& world) { return GetFlag(world, keys::TutorialWasShowed); }
void TutorialController::SetTutorialWasShowed(engine::World& world, bool on) {
    SetFlag(world, keys::TutorialWasShowed, on);
}

void TutorialController::OnStart() { StartRoutine(Run()); }

engine::Routine TutorialController::Run() {
    engine::World& w = GetWorld();
    if (!TutorialWasShowed(w)) {
        if (engine::Object* p = panel.Get()) {
            p->SetLive(true);
            w.GetTrace().Add("tutorial shown");
            co_await engine::Seconds(1);
            adventure::Framework::Of(w).TurnOff();
            // A panel removed with its scene counts as closed.
            while (panel && panel->LiveInTree()) {
                // Closing is noticed by looking once a frame; a panel closed during the first
                // second ends the loop at once.
                co_await engine::NextFrame();
            }
        }
    }
    // Every path comes through here, so TurnOff is always undone, and the flag is set even when
    // there was no panel.
    adventure::Framework& fw = adventure::Framework::Of(w);
    fw.TurnOn();
    SetTutorialWasShowed(w, true);
    adventure::Cursor& cursor = fw.GetCursor();
    cursor.ClearCustomPicture();
    // As a float the largest int rounds to 2147483648, and adding 1 is lost at that magnitude.
    cursor.SetCustomSize(static_cast<float>(std::numeric_limits<int>::max()) + 1.0f);
    cursor.SetRendering(adventure::CursorRendering::Software);
    w.GetTrace().Add("tutorial finished");
}

}  // namespace game
