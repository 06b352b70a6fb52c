/*
 * Starts a routine that waits out the delay and then destroys the whole object the component sits
 * on, not the component alone.
 */
#include "game/input/TouchView.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace game {

void TouchView::Describe(engine::TypeBuilder<TouchView>& d) { d.Field("delay", &TouchView::delay); }

void TouchView::OnStart() { StartRoutine(Expire()); }

engine::Routine TouchView::Expire() {
    co_await engine::Seconds(delay);
    GetWorld().Destroy(GetObject());
}

}  // namespace game
