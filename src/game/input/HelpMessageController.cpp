/*
 * Steps through help pages with buttons wired up at creation. Next button i asks for page i + 1;
 * ShowNextContent drops the request while canProcess is false, and otherwise ChangePage swaps the
 * pages, waits, and reveals the button that leads on. The close button comes up along the same
 * path, when the page after the last one is asked for.
 */
#include "game/input/HelpMessageController.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerRelay.h"
#include "game/shell/PausePanel.h"

namespace game {

namespace {
void SetShown(engine::Component* c, bool on) {
    if (c) c->GetObject().SetLive(on);
}
}  // namespace

void HelpMessageController::Describe(engine::TypeBuilder<HelpMessageController>& d) {
    d.Field("tutorialPanel", &HelpMessageController::tutorialPanel)
        .Field("tutorialContents", &HelpMessageController::tutorialContents)
        .Field("nextButtons", &HelpMessageController::nextButtons)
        .Field("closeButton", &HelpMessageController::closeButton)
        .Field("buttonDelay", &HelpMessageController::buttonDelay)
        .Field("activeContentIndex", &HelpMessageController::activeContentIndex)
        .Field("canProcess", &HelpMessageController::canProcess)
        .Handler("ShowNextContent", &HelpMessageController::ShowNextContent);
}

// The pause panel is what plays the sound, so without one the buttons still work but stay silent.
void HelpMessageController::PlaySound(bool isAntSound, int index) {
    if (PausePanel* p = PausePanel::InstanceIfAny(GetWorld())) p->PlayOnClickSound(isAntSound, index, true);
}

void HelpMessageController::OnCreate() {
    if (engine::Button* close = closeButton.Get())
        close->clicked.Listen(this, [this] {
            PlaySound(false, 0);
            if (engine::Object* panel = tutorialPanel.Get()) panel->SetLive(false);
            GetWorld().GetTrace().Add("help panel closed");
        });
    for (size_t i = 0; i < nextButtons.size(); ++i) {
        engine::Button* b = nextButtons[i].Get();
        // An empty slot is skipped but still uses up its index, so the later buttons keep leading
        // to the right page.
        if (!b) continue;
        auto* relay = b->GetObject().Find<engine::PointerRelay>();
        // The hover sound depends on a relay on the button's own object, so one is attached where
        // the scene has none.
        if (!relay) relay = &b->GetObject().Attach<engine::PointerRelay>();
        relay->pointerEnter.Listen(this, [this](const engine::PointerEvent&) { PlaySound(true, 2); });
        const engine::Ref<engine::Button> self = nextButtons[i];
        const int next = static_cast<int>(i) + 1;
        b->clicked.Listen(this, [this, self, next] {
            PlaySound(false, 0);
            ShowNextContent(next);
            SetShown(self.Get(), false);
        });
        SetShown(b, false);
    }
    SetShown(closeButton.Get(), false);
    // Comes after the buttons are hidden, because ChangePage will reveal button 0 once page 0 has
    // been up for the delay.
    ShowNextContent(0);
}

void HelpMessageController::ShowNextContent(int nextIndex) {
    if (!canProcess) {
        GetWorld().GetTrace().Add("help request " + std::to_string(nextIndex) + " ignored");
        return;
    }
    StartRoutine(ChangePage(nextIndex));
}

void HelpMessageController::SetActiveContentState(bool state) {
    // An index without a page, such as -1 or the page count, is accepted and does nothing, so
    // ChangePage can call this before and after the swap without tests.
    if (activeContentIndex < 0 || static_cast<size_t>(activeContentIndex) >= tutorialContents.size()) return;
    engine::Image* page = tutorialContents[static_cast<size_t>(activeContentIndex)].Get();
    if (!page) return;
    page->GetObject().SetLive(state);
    GetWorld().GetTrace().Add("help page " + std::to_string(activeContentIndex) + (state ? " shown" : " hidden"));
}

engine::Routine HelpMessageController::ChangePage(int nextIndex) {
    // Stays false across the wait below, so two changes cannot overlap and both write
    // activeContentIndex.
    canProcess = false;
    SetActiveContentState(false);
    activeContentIndex = nextIndex;
    SetActiveContentState(true);
    co_await engine::Seconds(buttonDelay);
    // Taking the page away (-1) leaves nothing to lead on to.
    if (nextIndex >= 0 && static_cast<size_t>(nextIndex) < tutorialContents.size()) {
        if (static_cast<size_t>(nextIndex) < nextButtons.size() && nextButtons[static_cast<size_t>(nextIndex)]) {
            SetShown(nextButtons[static_cast<size_t>(nextIndex)].Get(), true);
            GetWorld().GetTrace().Add("help button " + std::to_string(nextIndex) + " shown");
        }
    } else if (nextIndex >= 0) {
        // With three pages, request 3 hides page 2, finds no page to show and ends here.
        SetShown(closeButton.Get(), true);
        GetWorld().GetTrace().Add("help close shown");
    }
    canProcess = true;
}

}  // namespace game
