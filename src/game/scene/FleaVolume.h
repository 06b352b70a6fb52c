#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class SpriteRenderer;
}  // namespace engine
namespace adventure {
class SoundComponent;
struct Sequence;
}  // namespace adventure

namespace game {

// The flea hiccups at the effects volume. After `delayInSeconds` of it, the
// first moment the ant stands idle in normal play, it stuffs cotton wool in
// its ears (a sound, then a scripted sequence); from then on, and in every
// later visit, the hiccups play at 30 %. Global variable 10 set before that
// (the flea is cured) skips the episode; set in the definitions, the flea is
// gone altogether.
//
// Trace: `cotton wool waits on REASON` once per reason it starts waiting on
// (`walking`, `goals panel`, `cutscene`, `not idle`), `cotton wool skipped`,
// `cotton wool episode`, `cotton wool in`.
class FleaVolume : public engine::Component {
public:
    static constexpr const char* AntHaveVataKey = "AntHaveVata";
    static constexpr int FleaCured = 10;
    static constexpr float MuffledFactor = 0.3f;

    static void Describe(engine::TypeBuilder<FleaVolume>& d);
    static bool AntHaveVata(engine::World& world);
    static void SetAntHaveVata(engine::World& world, bool on);

    // The hiccups' volume now.
    float FleaVolumeValue();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    engine::Ref<engine::AudioSource> hleaHiccupsAS;
    engine::Ref<adventure::SoundComponent> antVataSound;
    const adventure::Sequence* antVataInteraction = nullptr;
    float delayInSeconds = 300;
    engine::Ref<engine::SpriteRenderer> antSpriteRenderer;

private:
    engine::Routine CottonWool();
    const char* WaitReason();
};

}  // namespace game
