#pragma once
#include "engine/core/Component.h"

namespace game {

// A game imported from the cloud has seen the spider already: local variable
// 6 of the scene is set at start, so the sequences do not show it again.
class Location2SawSpiderFix : public engine::Component {
public:
    static constexpr size_t SawSpiderLocal = 6;
    static void Describe(engine::TypeBuilder<Location2SawSpiderFix>&) {}
    void OnStart() override;
};

}  // namespace game
