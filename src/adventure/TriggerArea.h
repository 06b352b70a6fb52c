#pragma once
#include <string>

#include "adventure/Sequence.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace adventure {

// A rectangle in the world (`size`, centred on the object's position plus
// `offset`) that runs a sequence when the player character walks into it, and
// another when it walks out. Only during normal play with the framework on:
// a cutscene that moves the ant across it does not set it off, and standing
// in it when the cutscene ends does not count as entering. Switching it on
// while the player stands inside does not count either.
//
// {"type": "TriggerArea", "areaName": "Ledge", "on": true, "size": [200, 80],
//  "enter": "ReachLedge", "exit": null}
class TriggerArea : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<TriggerArea>& d);

    const std::string& Name() const { return areaName.empty() ? GetObject().Name() : areaName; }
    bool IsOn() const { return on; }
    void SetOn(bool value);
    bool Contains(engine::Vec2 worldPoint) const;

    void OnFrame() override;

    std::string areaName;
    bool on = true;
    engine::Vec2 size;
    engine::Vec2 offset;
    const Sequence* enter = nullptr;
    const Sequence* exit = nullptr;

private:
    void SetTriggerState(int state) { SetOn(state == 1); }
    void TurnOnHandler() { SetOn(true); }
    void TurnOffHandler() { SetOn(false); }
    enum class Known { No, Outside, Inside };
    Known known_ = Known::No;
};

}  // namespace adventure
