/*
 * Runs menus, the inventory and the cursor inside a small game built from two JSON texts, and
 * judges them by alpha values, live flags, item lists and trace lines. Each test makes its own
 * Game and enters the Hud scene, which is also what hands out the start items. Time moves when a
 * test asks for frames, and the expected numbers work out at sixty frames a second.
 */
#include "AdventureFixture.h"
#include "adventure/Cursor.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "engine/ui/Image.h"

using namespace advtest;

namespace {

// The start items are listed 6 before 3, so a list that came back sorted by id would fail the
// comparisons below.
const char* kAssets = R"({"items": [{"name": "Palka", "id": 3}, {"name": "Vetka", "id": 6}],
  "adventure": [{"name": "settings", "startItems": [6, 3]}]})";

// The fade of 0.5 s lasts 30 frames. Hidden is inactive by itself, not just because the menu is
// off, so a menu that woke everything under it would be caught.
const char* kHud = R"({"name": "Hud", "buildIndex": 0, "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "Menu", "menuName": "InventoryUp", "on": false, "fadeDuration": 0.5}],
     "children": [
       {"name": "Back", "components": [{"type": "LayoutRect"}, {"type": "Image"}]},
       {"name": "Hidden", "active": false},
       {"name": "Box", "components": [{"type": "InventoryBox", "elementName": "InventoryBox", "slotSize": [90, 90],
                                        "maxVisibleSlots": 4}]}]}]}]})";

}  // namespace

TEST(AdventureMenus, TurningOnAndOffFadesAndPutsThePartsAwayAtTheEnd) {
    Game g(kAssets, {kHud});
    g.Enter("Hud");
    auto& fw = g.Fw();
    adventure::Menu* bar = fw.FindMenu("InventoryUp");
    ASSERT_NE(bar, nullptr);
    engine::Object* back = g.W().FindObject("Back");
    engine::Object* hidden = g.W().FindObject("Hidden");
    auto* image = back->Find<engine::Image>();

    // Off from the start: nothing of it is out.
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_FALSE(back->LiveSelf());
    // Its element is found all the same, to be fitted before it opens.
    auto* box = dynamic_cast<adventure::InventoryBox*>(bar->GetElement("InventoryBox"));
    ASSERT_NE(box, nullptr);
    box->SetSlotSize({120, 100});
    box->SetMaxVisibleSlots(5);
    EXPECT_EQ(box->SlotSize(), engine::Vec2(120, 100));
    EXPECT_EQ(box->MaxVisibleSlots(), 5);
    EXPECT_EQ(bar->GetElement("Nothing"), nullptr);

    bar->TurnOn();
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(back->LiveSelf());
    EXPECT_FALSE(hidden->LiveSelf());  // what the menu keeps hidden on its own stays so
    // 15 frames are 0.25 s of the 0.5 s fade, so alpha is 0.25 / 0.5 = 0.5, and the image under
    // the menu carries the same value.
    g.Frames(15);
    EXPECT_NEAR(bar->Alpha(), 0.5f, 1e-4);
    EXPECT_NEAR(image->GetFadeAlpha(), 0.5f, 1e-4);
    g.Frames(15);
    EXPECT_FLOAT_EQ(bar->Alpha(), 1);

    // A paused game still fades its menus.
    g.W().SetTimeScale(0);
    bar->TurnOff();
    EXPECT_FALSE(bar->IsOn());
    // IsOn turns false at once, but IsVisible waits for the fade: after 29 frames the parts are
    // still live, and the 30th puts them away.
    g.Frames(29);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_TRUE(back->LiveSelf());
    g.Frames(1);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_FALSE(back->LiveSelf());
    EXPECT_FLOAT_EQ(image->GetFadeAlpha(), 0);

    // With false there is no fade: both alphas are 1 before a frame has run.
    bar->TurnOn(false);
    EXPECT_FLOAT_EQ(bar->Alpha(), 1);
    EXPECT_FLOAT_EQ(image->GetFadeAlpha(), 1);
}

TEST(AdventureInventory, RestartGivesTheStartItemsAndLetsGoOfEverything) {
    Game g(kAssets, {kHud});
    auto& inv = g.Fw().GetInventory();
    // Making the game does not fill the inventory; entering the first scene does.
    EXPECT_TRUE(inv.Items().empty());
    g.Enter("Hud");  // the first scene of the game
    EXPECT_EQ(inv.Items(), (std::vector<int>{6, 3}));
    EXPECT_TRUE(inv.Remove(3));
    EXPECT_FALSE(inv.Remove(3));
    EXPECT_FALSE(inv.Add(42));  // no such item
    EXPECT_TRUE(inv.Add(3));
    EXPECT_FALSE(inv.Add(3));   // carried already
    inv.Remove(6);
    EXPECT_FALSE(inv.SetSelectedItem(6));  // not carried
    inv.SetSelectedItem(3);
    inv.SetDragState(adventure::DragState::InventoryDrag);
    // Removing the held item must also let go of it, or SelectedItem would name something no
    // longer carried.
    EXPECT_TRUE(inv.Remove(3));
    EXPECT_EQ(inv.SelectedItem(), nullptr);

    // Before the reset the list is just 3, with 3 held. Afterwards it is 6, 3 again, so the start
    // items replace the list; adding them to it would have kept 3 in front.
    inv.Add(3);
    inv.SetSelectedItem(3);
    g.Fw().ResetPlayerToDefault();
    EXPECT_TRUE(g.Player().resetCalled);
    EXPECT_EQ(inv.Items(), (std::vector<int>{6, 3}));
    EXPECT_EQ(inv.SelectedItem(), nullptr);
    EXPECT_EQ(inv.GetDragState(), adventure::DragState::None);
}

// A pick of a carried item as the bar makes it; the held item is traced as it changes.
TEST(AdventureInventory, PicksHoldAndPutBackOnlyWhileTheBarTakesThem) {
    Game g(kAssets, {kHud});
    g.Enter("Hud");
    auto& fw = g.Fw();
    auto& inv = fw.GetInventory();
    // Reads the trace from the start of the game and cuts the 10 characters of "item held ", which
    // leaves the item's name, or "none" after a release.
    auto held = [&] {
        std::vector<std::string> out;
        for (const auto& l : g.W().GetTrace().Lines())
            if (l.text.starts_with("item held ")) out.emplace_back(l.text.substr(10));
        return out;
    };
    EXPECT_TRUE(fw.PickInventoryItem(3));
    EXPECT_EQ(inv.SelectedItem()->id, 3);
    // Picking the item already in hand puts it back, and that counts as a success too.
    EXPECT_TRUE(fw.PickInventoryItem(3));
    EXPECT_EQ(inv.SelectedItem(), nullptr);
    EXPECT_FALSE(fw.PickInventoryItem(42));  // not carried
    // Item 6 is a start item and still carried, so the refusals here come from the cutscene and
    // then from the framework being off.
    fw.SetGameState(adventure::GameState::Cutscene);
    EXPECT_FALSE(fw.PickInventoryItem(6));
    fw.SetGameState(adventure::GameState::Normal);
    fw.TurnOff();
    EXPECT_FALSE(fw.PickInventoryItem(6));
    fw.TurnOn();
    EXPECT_TRUE(fw.PickInventoryItem(6));
    inv.SetSelectedItem(6);  // the same again: no change, no trace
    inv.Remove(6);
    // The four changes are: pick 3, pick 3 again, pick 6, remove 6. Refused picks must leave no
    // line.
    EXPECT_EQ(held(), (std::vector<std::string>{"Palka", "none", "Vetka", "none"}));
}

TEST(AdventureCursor, TheCustomPictureIsTracedWhenItChangesOnly) {
    Game g(kAssets, {kHud});
    g.Enter("Hud");
    auto& c = g.Fw().GetCursor();
    // Drops the lines so far, so that the check below sees the cursor calls alone.
    g.NewTrace();
    c.SetCustomPicture("PalkaHighlight");
    c.SetCustomPicture("PalkaHighlight");  // every frame, as the highlighting does
    c.SetCustomClickOffset({4, 8});
    EXPECT_EQ(c.Current(), adventure::Cursor::Shown::Custom);
    c.ClearCustomPicture();
    c.ClearCustomPicture();
    c.SetCustomSize(2147483648.f);
    // Two equal sets give one line and two clears give one more; the click offset and the size
    // give none.
    EXPECT_EQ(g.NewTrace(), (std::vector<std::string>{"cursor custom PalkaHighlight", "cursor custom none"}));

    // The cutscene cursor hooks: empty, then as big as the walk cursor.
    c.SetWalkCursorSize(48);
    c.SetWaitCursorSize(0);
    c.SetWaitCursorSize(c.WalkCursorSize());
    EXPECT_FLOAT_EQ(c.WaitCursorSize(), 48);
    c.SetWalkCursorAllowed(false);
    EXPECT_EQ(c.Current(), adventure::Cursor::Shown::Normal);
    g.Fw().TurnOff();
    EXPECT_EQ(c.Current(), adventure::Cursor::Shown::Wait);
}

TEST(AdventureCursor, TheControllerMovesItsCursorInsideTheScreen) {
    Game g(kAssets, {kHud});
    g.Enter("Hud");
    auto& fw = g.Fw();
    fw.SetInputMethod(adventure::InputMethod::KeyboardOrController);
    auto& c = fw.GetCursor();
    c.SetControllerPosition({100, 100});
    c.SetControllerSpeed(600);
    g.W().GetInput().QueueButton("CursorRight", true);
    // The button is never released. 30 frames are 0.5 s, so x goes from 100 to 100 + 600 * 0.5 =
    // 400.
    g.Frames(30);
    EXPECT_NEAR(c.ControllerPosition().x, 400, 1e-2);
    EXPECT_EQ(fw.PointerPosition(), c.ControllerPosition());
    // Another 5 s would bring x to 400 + 3000 = 3400, but it stops at the screen's right edge.
    g.Frames(300);
    EXPECT_FLOAT_EQ(c.ControllerPosition().x, 1920);
}
