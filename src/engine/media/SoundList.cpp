/*
 * Builds a fresh list by handing it to each source that AudioSource::All gives.
 */
#include "engine/media/SoundList.h"

#include "engine/media/AudioSource.h"

namespace engine {

SoundList BuildSoundList(World& world) {
    SoundList list;
    for (const AudioSource* s : AudioSource::All(world)) s->ListVoices(list);
    return list;
}

}  // namespace engine
