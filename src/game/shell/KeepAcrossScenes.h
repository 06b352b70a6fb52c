#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Keeps its object, and everything under it, alive through every later scene
// change. Which objects carry it is scene data.
class KeepAcrossScenes : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<KeepAcrossScenes>&) {}
    void OnCreate() override;
};

// Whether a component of this type keeps its object across scene changes from
// its creation on: this one, and the menu panel, which keeps its own root. A
// run started past the main menu makes those objects as the main menu would.
bool KeepsItsObjectAcrossScenes(const std::string& typeName);

}  // namespace game
