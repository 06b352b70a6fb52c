/*
 * Reads the sleeping ant's sprite name every frame, turns it into a number and switches the
 * hotspot's first item interaction by whether that number lies in the sleep range.
 */
#include "game/scene/TakeKuchka2WhileAntSleep.h"

#include <charconv>

#include "adventure/Hotspot.h"
#include "engine/core/World.h"
#include "engine/media/SpriteRenderer.h"

namespace game {

void TakeKuchka2WhileAntSleep::Describe(engine::TypeBuilder<TakeKuchka2WhileAntSleep>& d) {
    d.Field("sleepedAnt", &TakeKuchka2WhileAntSleep::sleepedAnt).Field("hotSpot", &TakeKuchka2WhileAntSleep::hotSpot);
}

std::optional<int> TakeKuchka2WhileAntSleep::FrameNumber(const std::string& frameName) {
    std::string rest = frameName;
    const std::string prefix = FramePrefix;
    // The search restarts from the beginning after each removal, so a prefix formed by joining the
    // pieces goes too. "FatAnt_0202" leaves "0202", which parses as decimal 202.
    for (size_t at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix)) rest.erase(at, prefix.size());
    // A sign is allowed as an integer parse allows one; nothing else around the digits.
    const char* b = rest.data();
    const char* e = b + rest.size();
    // std::from_chars accepts a minus sign but not a plus, so a plus is stepped over by hand.
    if (b != e && *b == '+') ++b;
    int n = 0;
    auto [ptr, ec] = std::from_chars(b, e, n);
    // Parsing must consume everything: "0202b" stops at the b and gives no number, as does a value
    // too large for int.
    if (ec != std::errc() || ptr != e || b == e) return std::nullopt;
    return n;
}

void TakeKuchka2WhileAntSleep::OnStart() { hotSpot = GetObject().Find<adventure::Hotspot>(); }

void TakeKuchka2WhileAntSleep::OnFrame() {
    const engine::SpriteRenderer* sprite = sleepedAnt.Get();
    adventure::Hotspot* h = hotSpot.Get();
    if (!sprite || !h) return;
    // Must come before front() below, which needs a non-empty list; the warning is logged once
    // although the test runs every frame.
    if (h->ItemInteractions().empty()) {
        if (!warned_) GetWorld().GetLog().Warning("TakeKuchka2WhileAntSleep: the hotspot " + h->Name() +
                                                  " has no item interaction to switch");
        warned_ = true;
        return;
    }
    const std::optional<int> n = FrameNumber(sprite->SpriteName());
    if (!n) return;
    // Both ends count as sleep: 202 and 280 enable the interaction, 201 and 281 disable it.
    const bool disabled = !(*n >= FirstSleepFrame && *n <= LastSleepFrame);
    adventure::ItemInteraction& first = h->ItemInteractions().front();
    if (first.disabled == disabled) return;
    first.disabled = disabled;
    GetWorld().GetTrace().Add("item interaction on " + h->Name() + (disabled ? " disabled" : " enabled"));
}

}  // namespace game
