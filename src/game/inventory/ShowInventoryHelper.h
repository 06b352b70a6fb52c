#pragma once
#include <string>

#include "adventure/Menu.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/AudioSource.h"
#include "game/shell/Singleton.h"

namespace game {

// The game's hand on the framework's inventory bar, the menu "InventoryUp":
// opens and closes it with a short delayed opening sound, and keeps it shut
// through cutscenes and the climbs that need both hands.
class ShowInventoryHelper : public Singleton<ShowInventoryHelper> {
public:
    static void Describe(engine::TypeBuilder<ShowInventoryHelper>& d);

    static constexpr const char* MenuName = "InventoryUp";
    static constexpr const char* ClimbingWalkName = "AntClimbing";
    static constexpr int FirstLocationClimbAllowedLocal = 7;  // position in "1_LOCATION"'s list
    static constexpr int FirstOpeningSoundScene = 2;          // build indices that get the sound
    static constexpr int LastOpeningSoundScene = 8;
    static constexpr float OpeningSoundDelay = 0.2f;

    bool isInventoryVisible() const;
    void OnInventoryButtonPressed(bool state);
    void PlayAudio();
    void SetAudioPlayState(bool state) { audioPlayed = state; }
    bool ShouldBlockInventory() const;

    void OnStart() override;
    void OnFrame() override;

    engine::Ref<adventure::Menu> inventory;
    engine::Ref<engine::AudioSource> audioSource;
    bool audioPlayed = false;

private:
    engine::Routine DelayedOpeningSound();
    void SetAudioPlayStateHandler(const std::string& state);
    adventure::Menu* Bar();
};

}  // namespace game
