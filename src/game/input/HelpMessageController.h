#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

// A short run of help pages: one page at a time, its next button shown
// `buttonDelay` seconds after the page, and after the last page the close
// button, which hides the whole panel. A request made while a page is
// changing is ignored.
//
// Trace: `help page N shown` / `help page N hidden`, `help button N shown`,
// `help close shown`, `help panel closed`, `help request N ignored`.
class HelpMessageController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<HelpMessageController>& d);

    void OnCreate() override;
    void ShowNextContent(int nextIndex);
    void SetActiveContentState(bool state);

    // Editor fields.
    engine::Ref<engine::Object> tutorialPanel;
    std::vector<engine::Ref<engine::Image>> tutorialContents;
    std::vector<engine::Ref<engine::Button>> nextButtons;
    engine::Ref<engine::Button> closeButton;
    float buttonDelay = 0;

    // Working state.
    int activeContentIndex = 0;
    bool canProcess = true;

private:
    engine::Routine ChangePage(int nextIndex);
    void PlaySound(bool isAntSound, int index);
};

}  // namespace game
