/*
 * Turns named handlers into sounds: each handler calls PlayReaction with its name and its place in
 * the list, and that place also selects the clip. OnFrame sets canPlaySound afresh from the frame
 * shown, and PlayReaction combines it with the name of the last reaction to decide between sound
 * and silence.
 */
#include "game/expressions/AntReactions.h"

#include "adventure/Framework.h"
#include "adventure/PlayerControl.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"

namespace game {

const std::vector<std::string>& AntReactions::HandlerNames() {
    // The order is tied to audioClips: moving a name here without moving its clip gives the
    // reactions each other's sounds.
    static const std::vector<std::string> names = {
        "PlayAudioAntClapping", "PlayAudioAntCoocoo",     "PlayAudioAntEyeBrow",
        "PlayAudioAntEye",      "PlayAudioAntFace",       "PlayAudioAntRolledEyes",
        "PlayAudioAntThink",    "PlayAudioAntFacepalm",   "PlayAudioAntSuka"};
    return names;
}

void AntReactions::Describe(engine::TypeBuilder<AntReactions>& d) {
    d.Field("audioSource", &AntReactions::audioSource)
        .Field("audioClips", &AntReactions::audioClips)
        .Field("antSpriteRenderer", &AntReactions::antSpriteRenderer)
        // Working values, described so that scenarios can read them.
        .Field("canPlaySound", &AntReactions::canPlaySound)
        .Field("lastAnimationName", &AntReactions::lastAnimationName);
    const std::vector<std::string>& names = HandlerNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = names[i];
        // The name and the place are captured by value, since the handler runs long after this
        // loop has ended.
        d.HandlerFn(names[i].c_str(), engine::ArgKind::None,
                    [name, i](AntReactions& r, const engine::HandlerArg&) { r.PlayReaction(name, i); });
    }
}

void AntReactions::OnFrame() {
    const engine::SpriteRenderer* sprite = antSpriteRenderer.Get();
    canPlaySound = sprite && sprite->SpriteName().find(IdleMark) != std::string::npos;
    if (adventure::Framework::Of(GetWorld()).Player().IsMovingAlongPath())
        if (engine::AudioSource* src = audioSource.Get(); src && src->IsPlaying()) src->Stop();
}

void AntReactions::PlayReaction(const std::string& name, size_t index) {
    // Off an idle frame, a first "PlayAudioAntEye" differs from the last name and plays; OnFrame
    // then clears the flag, and a second one stays silent.
    if (!canPlaySound && lastAnimationName != name) canPlaySound = true;
    lastAnimationName = name;
    const engine::AudioClip* clip = index < audioClips.size() ? audioClips[index] : nullptr;
    // One flag serves the whole component, so only the first missing clip is logged.
    if (!clip && !warnedClips_) {
        warnedClips_ = true;
        GetLog().Warning("AntReactions on " + GetObject().Name() + ": audioClips has no clip for " + name);
    }
    engine::AudioSource* src = audioSource.Get();
    if (src) src->SetClip(clip);
    const bool plays = canPlaySound && src && clip;
    GetWorld().GetTrace().Add("reaction " + name + (plays ? " played on " : " silent on ") + GetObject().Name());
    if (plays) src->Play();
}

}  // namespace game
