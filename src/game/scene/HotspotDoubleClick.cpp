#include "game/scene/HotspotDoubleClick.h"

#include "adventure/Framework.h"
#include "engine/core/World.h"

namespace game {

void HotspotDoubleClick::Describe(engine::TypeBuilder<HotspotDoubleClick>& d) {
    d.Field("interaction", &HotspotDoubleClick::interaction).Field("lastClickTime", &HotspotDoubleClick::lastClickTime)
        .Field("catchTime", &HotspotDoubleClick::catchTime)
        .Field("hotspot", &HotspotDoubleClick::hotspot);
}

void HotspotDoubleClick::OnCreate() { hotspot = GetObject().Find<adventure::Hotspot>(); }

void HotspotDoubleClick::OnObjectPressed() {
    engine::World& w = GetWorld();
    if (!w.GetInput().PointerPressed(0)) return;
    const double now = w.GetTime().time;
    // The first press of a run counts as a single click even at time 0,
    // when the gap from the initial lastClickTime would look short.
    if (!seenPress_ || now - lastClickTime >= catchTime - 1e-9) {
        seenPress_ = true;
        lastClickTime = now;
        return;
    }
    adventure::Framework& fw = adventure::Framework::Of(w);
    const adventure::Hotspot* h = hotspot.Get();
    if (!h || !h->IsOn() || fw.GetGameState() == adventure::GameState::Cutscene) return;
    w.GetLog().Error("Double Click: " + h->GetObject().Name());
    fw.SetGlobal(DoubleClicked, true);
    if (interaction) {
        fw.CancelWalkToHotspot();
        fw.RunSequence(*interaction);
    }
}

}  // namespace game
