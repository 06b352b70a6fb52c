#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"

namespace game {

// Item sounds that scripted sequences ask for by position.
class InventorySounds : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<InventorySounds>& d);

    void PlayInventorySound(int index);

    engine::Ref<engine::AudioSource> audioSource;
    std::vector<const engine::AudioClip*> audioClips;
};

}  // namespace game
