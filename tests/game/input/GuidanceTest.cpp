/*
 * Tests the paging of a help panel: a page shows, its button follows after a delay, and a click
 * leads to the next page or closes the panel. Each test builds a panel with its own number of
 * pages and buttons, lets the delay pass, then clicks or asks for a page directly. Requests are
 * only heard once the running page change is over.
 */
#include <gtest/gtest.h>

#include <string>

#include "../shell/ShellFixture.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/input/HelpMessageController.h"

namespace {

using shelltest::DataDir;
using shelltest::Game;

// Help pages built in code on a started game: `pages` images, `buttons` next
// buttons and a close button, a second between a page and its button.
struct HelpPanel {
    // Must stay ahead of the game, which is built from its path; members are made in this order
    // and destroyed in reverse.
    DataDir data;
    Game g{data.Path()};
    engine::Object* panel = nullptr;
    std::vector<engine::Object*> pages, buttons;
    engine::Object* close = nullptr;
    game::HelpMessageController* help = nullptr;

    HelpPanel(int pageCount, int buttonCount) {
        g.Prefs().SetInt("IntroWasShowed", 1);
        g.StartIn("2_LOCATION");
        g.Step();
        panel = &g.world->CreateObject("helpPanel");
        panel->SetLive(false);  // made whole before it wakes, as a scene would be
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(&g.world->CreateObject("page" + std::to_string(i), panel));
            pages.back()->Attach<engine::Image>();
            pages.back()->SetLive(false);  // the content's pages start hidden
        }
        for (int i = 0; i < buttonCount; ++i) {
            buttons.push_back(&g.world->CreateObject("next" + std::to_string(i), panel));
            buttons.back()->Attach<engine::Button>();
        }
        close = &g.world->CreateObject("close", panel);
        close->Attach<engine::Button>();
        // Attached while the panel is still off, so the lists, the close button and the delay are
        // all filled in before SetLive(true) wakes the controller.
        help = &panel->Attach<game::HelpMessageController>();
        help->tutorialPanel = panel;
        for (auto* p : pages) help->tutorialContents.push_back(p->Find<engine::Image>());
        for (auto* b : buttons) help->nextButtons.push_back(b->Find<engine::Button>());
        help->closeButton = close->Find<engine::Button>();
        // The tests run 1.05 seconds to land just past this delay.
        help->buttonDelay = 1;
        panel->SetLive(true);
    }
    // Raises the click directly, whether or not the button is on screen, so tests check that it is
    // live first where that matters.
    void Click(engine::Object* b) { b->Find<engine::Button>()->clicked.Raise(); }
};

TEST(HelpPages, AnEmptyPageListLeadsStraightToTheCloseButton) {
    HelpPanel h(0, 0);
    EXPECT_FALSE(h.close->LiveSelf());
    h.g.Run(1.05);
    EXPECT_TRUE(h.close->LiveSelf());
    h.Click(h.close);
    EXPECT_FALSE(h.panel->LiveSelf());
}

TEST(HelpPages, TooFewButtonsLeaveTheLastPageWithoutOne) {
    HelpPanel h(2, 1);
    h.g.Run(1.05);
    ASSERT_TRUE(h.buttons[0]->LiveSelf());
    h.Click(h.buttons[0]);
    EXPECT_TRUE(h.pages[1]->LiveSelf());
    EXPECT_FALSE(h.pages[0]->LiveSelf());
    h.g.Run(3);
    EXPECT_TRUE(h.pages[1]->LiveSelf());
    EXPECT_FALSE(h.close->LiveSelf());
    // The page change counts as finished even with no button to show, so a further request would
    // still be heard.
    EXPECT_TRUE(h.help->canProcess);
}

TEST(HelpPages, TakingThePageAwayShowsNoButtonAndTheNextRequestIsHeard) {
    HelpPanel h(3, 3);
    h.g.Run(1.05);
    // An index of -1 hides the current page and puts none in its place.
    h.help->ShowNextContent(-1);
    EXPECT_FALSE(h.pages[0]->LiveSelf());
    EXPECT_EQ(h.help->activeContentIndex, -1);
    h.g.Run(1.05);
    EXPECT_FALSE(h.close->LiveSelf());
    // The button still on screen leads on to page 1.
    ASSERT_TRUE(h.buttons[0]->LiveSelf());
    // The active index is -1 here, yet the click leads to page 1, not 0: the button keeps its own
    // target.
    h.Click(h.buttons[0]);
    EXPECT_TRUE(h.pages[1]->LiveSelf());
}

TEST(HelpPages, ARequestDuringAPageChangeIsIgnored) {
    HelpPanel h(3, 3);
    // Taken right after the panel wakes, while the first page's delay is still running.
    const size_t mark = h.g.Mark();
    h.help->ShowNextContent(2);
    EXPECT_TRUE(h.g.Traced(mark, "help request 2 ignored"));
    EXPECT_TRUE(h.pages[0]->LiveSelf());
    EXPECT_FALSE(h.pages[2]->LiveSelf());
    h.g.Run(1.05);
    // The same request now goes through, straight from page 0 to page 2.
    h.help->ShowNextContent(2);
    EXPECT_TRUE(h.pages[2]->LiveSelf());
}

}  // namespace
