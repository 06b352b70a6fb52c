#include "adventure/sound/SoundComponent.h"

#include <cstdio>

#include "adventure/Framework.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"

namespace adventure {

void SoundComponent::Describe(engine::TypeBuilder<SoundComponent>& d) {
    d.Field("soundType", &SoundComponent::soundType);
    d.Field("relativeVolume", &SoundComponent::relativeVolume);
    d.Handler("Play", &SoundComponent::Play);
    d.Handler("Stop", &SoundComponent::Stop);
}

std::vector<SoundComponent*> SoundComponent::FindAllLoaded(engine::World& world) {
    return world.FindAll<SoundComponent>(true);
}

engine::AudioSource* SoundComponent::Source() const {
    // Asked every frame; the answer can only change with the components of
    // the object, which the hierarchy's version counts (once a whole tree is
    // gone: a hook on the way out sees its parts go one by one).
    const uint64_t version = GetWorld().Lists().Version();
    if (sourceAt_ != version || (source_ && source_->IsDestroyed())) {
        source_ = Find<engine::AudioSource>();
        sourceAt_ = version;
    }
    return source_;
}

void SoundComponent::SetSoundType(SoundType t) {
    soundType = t;
    ApplyVolume();
}

void SoundComponent::SetRelativeVolume(float v) {
    relativeVolume = v;
    ApplyVolume();
}

float SoundComponent::MaxVolume() const {
    const Framework& f = Framework::Of(GetWorld());
    return relativeVolume * (soundType == SoundType::Music ? f.GetMusicVolume() : f.GetSfxVolume());
}

void SoundComponent::ApplyVolumeToAll(engine::World& world) {
    for (SoundComponent* s : FindAllLoaded(world)) s->ApplyVolume();
}

void SoundComponent::ApplyVolume() {
    if (engine::AudioSource* src = Source()) src->volume = MaxVolume() * fade_;
}

void SoundComponent::OnCreate() { ApplyVolume(); }

void SoundComponent::OnFrame() {
    if (fading_) {
        fade_ = engine::MoveTowards(fade_, fadeTarget_, static_cast<float>(fadeRate_ * GetWorld().GetTime().step));
        if (fade_ == fadeTarget_) {
            fading_ = false;
            if (fadeTarget_ <= 0) {
                Stop();
                return;
            }
        }
    }
    ApplyVolume();
}

void SoundComponent::Play() {
    engine::AudioSource* src = Source();
    if (!src) return;
    fading_ = false;
    fade_ = 1;
    ApplyVolume();
    src->Play();
}

void SoundComponent::FadeIn(float seconds, bool loop) {
    engine::AudioSource* src = Source();
    if (!src) return;
    src->loop = loop;
    if (!src->IsPlaying()) {
        fade_ = 0;
        ApplyVolume();
        src->Play();
    }
    StartFade(1, seconds);
}

void SoundComponent::FadeOut(float seconds) {
    engine::AudioSource* src = Source();
    if (!src || !src->IsPlaying()) return;
    StartFade(0, seconds);
    if (!fading_ && fade_ <= 0) Stop();
}

void SoundComponent::StartFade(float target, float seconds) {
    // Over exactly `seconds` from wherever the level is now, so a fade in that
    // interrupts a fade out does not take longer than asked.
    fadeTarget_ = target;
    if (seconds <= 0 || fade_ == target) {
        fade_ = target;
        fading_ = false;
    } else {
        fadeRate_ = std::fabs(target - fade_) / seconds;
        fading_ = true;
    }
    ApplyVolume();
    if (!GetWorld().GetTrace().Enabled()) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(seconds));
    const engine::AudioSource* src = Source();
    GetWorld().GetTrace().Add(target > 0 ? "fade in " : "fade out ",
                              src && src->GetClip() ? std::string_view(src->GetClip()->name) : std::string_view("none"),
                              " on ", GetObject().Name(), " over ", buf, " s");
}

void SoundComponent::Stop() {
    fading_ = false;
    // The next plain play of the source is heard at full level again.
    fade_ = 1;
    if (engine::AudioSource* src = Source()) {
        if (src->IsPlaying()) src->Stop();
    }
    ApplyVolume();
}

bool SoundComponent::IsPlaying() const {
    const engine::AudioSource* src = Source();
    return src && src->IsPlaying();
}

float SoundComponent::ClipLength() const {
    const engine::AudioSource* src = Source();
    return src && src->GetClip() ? static_cast<float>(src->GetClip()->length) : 0.0f;
}

}  // namespace adventure
