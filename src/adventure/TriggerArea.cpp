/*
 * Runs a sequence when the player crosses the edge of a rectangle. OnFrame compares this frame's
 * side with the one kept in known_ and acts only on a difference between two known sides. SetOn
 * resets known_, so the first look after switching only records.
 */
#include "adventure/TriggerArea.h"

#include <cmath>

#include "adventure/Framework.h"
#include "adventure/PlayerControl.h"
#include "engine/core/World.h"

namespace adventure {

void TriggerArea::Describe(engine::TypeBuilder<TriggerArea>& d) {
    d.Field("areaName", &TriggerArea::areaName)
        .Field("on", &TriggerArea::on)
        .Field("size", &TriggerArea::size)
        .Field("offset", &TriggerArea::offset)
        .Field("enter", &TriggerArea::enter)
        .Field("exit", &TriggerArea::exit)
        .Handler("TurnOn", &TriggerArea::TurnOnHandler)
        .Handler("TurnOff", &TriggerArea::TurnOffHandler)
        .Handler("SetTriggerState", &TriggerArea::SetTriggerState);
}

void TriggerArea::SetOn(bool value) {
    // Repeating the current state keeps known_, so a redundant "on" can't swallow a crossing.
    if (on == value) return;
    on = value;
    known_ = Known::No;  // the next look decides where the player is, without firing
}

bool TriggerArea::Contains(engine::Vec2 p) const {
    engine::Vec3 c = GetObject().Position() + engine::Vec3(offset.x, offset.y);
    engine::Vec3 s = GetObject().WorldScale();
    // A mirrored object has a negative scale; without fabs nothing would be inside. Size 200 at
    // scale -1.5 gives a half width of 150.
    float hw = size.x * std::fabs(s.x) / 2, hh = size.y * std::fabs(s.y) / 2;
    return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}

void TriggerArea::OnFrame() {
    Framework& fw = Framework::Of(GetWorld());
    PlayerControl& player = fw.Player();
    if (!on || !player.Present()) {
        known_ = Known::No;
        return;
    }
    const bool inside = Contains(player.Position().XY());
    const Known now = inside ? Known::Inside : Known::Outside;
    const bool live = fw.IsOn() && fw.GetGameState() == GameState::Normal && !fw.IsChangingScene();
    if (live && known_ != Known::No && known_ != now) {
        const Sequence* s = inside ? enter : exit;
        if (s) fw.RunSequence(*s);
    }
    // Updated even when not live, so crossings during a cutscene are absorbed, not fired later.
    known_ = now;
}

}  // namespace adventure
