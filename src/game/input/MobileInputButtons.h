#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/shell/Singleton.h"

namespace game {

// The four on-screen buttons of a touch screen: the menu, the inventory bar
// (open and close) and the hint. Keeps the group and the bar's buttons in
// step with the scene, video cutscenes and the bar, and answers every press
// with a click, or with the error sound when a cutscene refuses it.
class MobileInputButtons : public Singleton<MobileInputButtons> {
public:
    static void Describe(engine::TypeBuilder<MobileInputButtons>& d);

    static constexpr float PointerBarLine = 0.75f;  // of the screen height, from the bottom

    void SetInventoryState(bool state, bool click);
    void SetContentState(bool state);
    void OnVideoCutsceneSceneChanged(bool state);
    void OnGoalsStartShowing(int index);
    void PlayClickSound();
    void PlayErrorSound();

    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<engine::AudioSource> inputAudioSource;
    engine::Ref<engine::AudioSource> errorAudioSource;
    engine::Ref<engine::Object> content;
    engine::Ref<engine::Button> openMenuButton;
    engine::Ref<engine::Button> openInventoryButton;
    engine::Ref<engine::Image> openInventoryImage;
    engine::Ref<engine::Button> closeInventoryButton;
    engine::Ref<engine::Image> closeInventoryImage;
    engine::Ref<engine::Button> hintButton;

    bool canShowButtons = false;
    bool videoCutsceneShowing = false;

private:
    void OnActiveSceneChanged(const std::string& name);
    engine::Routine FirstLocationWatch();
    // Shows or hides an object, and says so when that is a change.
    void Show(engine::Object* o, bool on);
    void PlayOn(engine::AudioSource* s);
    void OpenInventoryPressed() { SetInventoryState(true, true); }
    void CloseInventoryPressed() { SetInventoryState(false, true); }
    void OpenMenuPressed();
    void HintPressed();
    void SetInventoryStateHandler(const std::string& state);
    void SetContentStateHandler(const std::string& state);

    engine::RoutineHandle watch_;
};

}  // namespace game
