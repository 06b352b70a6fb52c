/*
 * Plays one of a list of clips through a single audio source when a sequence asks for it by index.
 */
#include "game/inventory/InventorySounds.h"

namespace game {

void InventorySounds::Describe(engine::TypeBuilder<InventorySounds>& d) {
    d.Field("audioSource", &InventorySounds::audioSource)
        .Field("audioClips", &InventorySounds::audioClips)
        .Handler("PlayInventorySound", &InventorySounds::PlayInventorySound);
}

void InventorySounds::PlayInventorySound(int index) {
    // With three clips 0 to 2 play; -1 or 3 is ignored without a message.
    if (index < 0 || static_cast<size_t>(index) >= audioClips.size()) return;
    engine::AudioSource* s = audioSource.Get();
    if (!s) return;
    s->SetClip(audioClips[static_cast<size_t>(index)]);
    s->Play();
}

}  // namespace game
