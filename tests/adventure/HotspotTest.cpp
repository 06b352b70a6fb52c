/*
 * Plays a small yard with hotspots and an inventory bar through queued input, and checks what the
 * framework makes of the pointer: which hotspot, item or menu it is on, who gets a click, and
 * which cursor shows. Most tests build a YardGame, queue input, step frames and read three
 * records: the journal of sequences that ran, the list of chosen hotspots, and the fake player's
 * last target. The fake player walks nowhere by itself, so an interaction that needs a walk stays
 * pending until Arrive is called. Later tests cover the kept pointer targets, turned areas,
 * presses on objects and the engine's cursor slot.
 */
#include <functional>

#include "AdventureFixture.h"
#include "adventure/Cursor.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "engine/render/DrawList.h"

using namespace advtest;
using adventure::DragState;
using adventure::InputMethod;

namespace {

// Eats the click from its frame hook, as the goals panel does while it is open.
struct ClickEater : engine::Component {
    int mode = 0;  // 1: every click, 2: mouse clicks only, 3: asks for a scene change
    // Nothing is read from content; a test sets the mode directly through YardGame::Eater.
    static void Describe(engine::TypeBuilder<ClickEater>&) {}
    void OnFrame() override {
        auto& fw = adventure::Framework::Of(GetWorld());
        if (mode == 1) fw.DiscardClick();
        if (mode == 2) fw.DiscardMouseClick();
        // Asks again in each frame for as long as the mode stays 3.
        if (mode == 3) fw.ChangeScene("Yard", true, true);
    }
};

// The yard's JSON names both types, so they must be registered before the content loads; the
// fixture calls this at that point.
void Register(engine::World& w) {
    RegisterProbe(w);
    w.Types().Register<ClickEater>("ClickEater");
}

// Each sequence says a word of its own, so the journal tells which one ran. The recipe for items 3
// and 5 is written on Palka alone, and Vetka (6) has neither a recipe nor a use on the door, which
// makes it the item that does not work.
const char* kAssets = R"({
  "items": [{"name": "Palka", "id": 3, "combinations": [{"item": 5, "sequence": "Craft"}]},
            {"name": "Pugovka", "id": 5}, {"name": "Vetka", "id": 6}],
  "sequences": [
    {"name": "OpenDoor", "actions": [{"call": "Helper", "handler": "Say", "arg": "open"}]},
    {"name": "LookDoor", "actions": [{"call": "Helper", "handler": "Say", "arg": "look"}]},
    {"name": "UseStick", "actions": [{"call": "Helper", "handler": "Say", "arg": "stick on door"}]},
    {"name": "Nope", "actions": [{"call": "Helper", "handler": "Say", "arg": "nope"}]},
    {"name": "UseSign", "actions": [{"call": "Helper", "handler": "Say", "arg": "sign"}]},
    {"name": "UseLamp", "actions": [{"call": "Helper", "handler": "Say", "arg": "lamp"}]},
    {"name": "Craft", "actions": [{"call": "Helper", "handler": "Say", "arg": "craft"}]}
  ]})";

// Areas are centred on their objects: the door covers x 450 to 550 and y 250 to 350, the sign x
// 750 to 850 at the same height. The lamp's polygon is relative to its position, giving the
// corners (820, 240), (880, 300) and (820, 360), so it overlaps the sign. The bar's three slots
// start at x 100, 180 and 260, each 80 wide, with y from 1000 to 1080. The coordinates in the
// tests depend on these numbers.
const char* kYard = R"({"name": "Yard", "buildIndex": 0, "objects": [
  {"name": "Helper", "components": [{"type": "Probe"}]},
  {"name": "DoorMark", "position": [450, 250]},
  {"name": "Door", "position": [500, 300], "components": [{"type": "Hotspot", "size": [100, 100], "walkTo": "DoorMark",
     "use": {"sequence": "OpenDoor"}, "look": {"sequence": "LookDoor"},
     "items": [{"item": 3, "sequence": "UseStick"}], "unhandledItem": "Nope"}]},
  {"name": "Sign", "position": [800, 300], "components": [{"type": "Hotspot", "size": [100, 100], "use": {"sequence": "UseSign"}}]},
  {"name": "Lamp", "position": [820, 300], "components": [{"type": "Hotspot", "priority": 1,
     "polygon": [[0, -60], [60, 0], [0, 60]], "use": {"sequence": "UseLamp"}}]},
  {"name": "Eater", "components": [{"type": "ClickEater"}]},
  {"name": "Bar", "components": [{"type": "Menu", "menuName": "InventoryUp", "fadeDuration": 0}],
   "children": [{"name": "Box", "components": [{"type": "InventoryBox", "elementName": "InventoryBox",
                  "origin": [100, 1000], "slotSize": [80, 80], "maxVisibleSlots": 3}]}]}
]})";

struct YardGame : Game {
    YardGame() : Game(kAssets, {kYard}, Register) {
        Enter("Yard");
        // Records each choice as name and button, such as "Door 0", or "none" when there is no
        // hotspot. The callback captures this, so the game must stay where it was built.
        Fw().HotspotInteraction().Add([this](adventure::Hotspot* h, int button) {
            chosen.push_back((h ? h->Name() : "none") + " " + std::to_string(button));
        });
        // Drops whatever was noted while the scene was entered, so that a test starts from an
        // empty journal.
        JournalOf(W()).clear();
    }
    std::vector<std::string>& Journal() { return JournalOf(W()); }
    ClickEater& Eater() { return *W().FindObject("Eater")->Find<ClickEater>(); }
    std::vector<std::string> chosen;
};

}  // namespace

TEST(AdventureHotspots, UseWalksToTheMarkerFirstAndLookRunsWhereTheAntStands) {
    YardGame g;
    g.Click({500, 300});
    EXPECT_EQ(g.chosen, (std::vector<std::string>{"Door 0"}));
    EXPECT_EQ(g.Player().target, engine::Vec3(450, 250, 0));
    EXPECT_TRUE(g.Journal().empty());  // not before the ant is there
    // Runs the callback that the framework left with the player for the end of the walk; this is
    // what starts the door's sequence.
    g.Player().Arrive();
    EXPECT_EQ(g.Journal(), (std::vector<std::string>{"Helper.Say open"}));

    g.Journal().clear();
    const int moves = g.Player().moves;
    // Still inside the door's area, 40 right of and 30 below its centre. Look needs no walk, so
    // the count of moves must not change.
    g.Click({540, 330}, 1);
    EXPECT_EQ(g.chosen.back(), "Door 1");
    EXPECT_EQ(g.Journal(), (std::vector<std::string>{"Helper.Say look"}));
    EXPECT_EQ(g.Player().moves, moves);

    // With no player character in the scene the interaction runs at once.
    g.Journal().clear();
    g.Player().present = false;
    g.Click({500, 300});
    EXPECT_EQ(g.Journal(), (std::vector<std::string>{"Helper.Say open"}));
}

TEST(AdventureHotspots, TheHotspotUnderThePointerDecidesAndTheGroundWalks) {
    YardGame g;
    struct Hit {
        engine::Vec2 at;
        std::string ran;  // "" for a walk to the point
    };
    // Neither the sign nor the lamp has a walkTo, so their sequences run in the frame of the
    // click. In the third row the lamp's slanted edge satisfies x + y = 1180, so at y 340 the lamp
    // reaches only x 840; the sign stops at 850, and 860 is ground.
    const std::vector<Hit> hits = {
        {{770, 300}, "Helper.Say sign"},  // only the sign
        {{830, 300}, "Helper.Say lamp"},  // inside both: the lamp's priority wins
        {{860, 340}, ""},                 // outside the lamp's triangle, past the sign
        {{200, 200}, ""},
    };
    for (auto& h : hits) {
        SCOPED_TRACE(std::to_string(h.at.x));
        g.Journal().clear();
        g.Click(h.at);
        if (h.ran.empty()) {
            EXPECT_TRUE(g.Journal().empty());
            // An empty journal alone would also fit a click that got lost, so the walk to the very
            // point is checked too.
            EXPECT_EQ(g.Player().target, engine::Vec3(h.at.x, h.at.y, 0));
        } else {
            EXPECT_EQ(g.Journal(), (std::vector<std::string>{h.ran}));
        }
    }

    // A switched-off hotspot is ground; a disabled use still walks there but runs nothing.
    auto* sign = g.Fw().FindHotspot("Sign");
    sign->TurnOff();
    g.Journal().clear();
    g.Click({770, 300});
    EXPECT_TRUE(g.Journal().empty());
    EXPECT_EQ(g.Player().target, engine::Vec3(770, 300, 0));
    sign->TurnOn();
    sign->Use().disabled = true;
    g.Click({770, 300});
    EXPECT_EQ(g.chosen.back(), "Sign 0");
    EXPECT_TRUE(g.Journal().empty());
    // Asked directly, a disabled interaction reports that it ran nothing.
    EXPECT_FALSE(sign->RunUseInteraction());
}

TEST(AdventureHotspots, OnlyAClickNobodyTookReachesTheFramework) {
    struct Case {
        const char* what;
        InputMethod method;
        int discard;  // ClickEater mode
        bool acted;
    };
    // Mode 2 discards mouse clicks only, so of the three input methods it must stop the mouse and
    // let the touch through. Mode 1 must stop all three.
    const std::vector<Case> cases = {
        {"mouse click", InputMethod::MouseAndKeyboard, 0, true},
        {"mouse click discarded as a mouse click", InputMethod::MouseAndKeyboard, 2, false},
        {"mouse click discarded as any click", InputMethod::MouseAndKeyboard, 1, false},
        {"touch", InputMethod::Touch, 0, true},
        {"touch is no mouse click", InputMethod::Touch, 2, true},
        {"touch discarded as any click", InputMethod::Touch, 1, false},
        {"controller press", InputMethod::KeyboardOrController, 0, true},
        {"controller press discarded", InputMethod::KeyboardOrController, 1, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each row, so that the count of moves starts at zero.
        YardGame g;
        g.Fw().SetInputMethod(c.method);
        g.Eater().mode = c.discard;
        auto& in = g.W().GetInput();
        if (c.method == InputMethod::MouseAndKeyboard) {
            // This point is bare ground, so a click that gets through shows as exactly one walk
            // order.
            g.Click({200, 200});
        } else if (c.method == InputMethod::Touch) {
            // The finger goes down in one frame, and the empty list lifts it in the next.
            in.QueueTouches({{200, 200}});
            g.Frames(1);
            in.QueueTouches({});
            g.Frames(1);
        } else {
            // A controller has no pointer of its own to move, so its cursor is placed on the same
            // ground point before the button is pressed.
            g.Fw().GetCursor().SetControllerPosition({200, 200});
            in.QueueButton("InteractionA", true);
            in.QueueLater("InteractionA", false, true);
            g.Frames(2);
        }
        EXPECT_EQ(g.Player().moves, c.acted ? 1 : 0);
    }
}

TEST(AdventureHotspots, NoClickIsTakenWhileOffInACutsceneOrBetweenScenes) {
    YardGame g;
    // The three states are tried one after the other, each undone before the next, and checked
    // together at the end. A click that was merely held back and delivered once the state was
    // lifted would therefore show up as well.
    g.Fw().TurnOff();
    g.Click({500, 300});
    g.Fw().TurnOn();
    g.Fw().SetGameState(adventure::GameState::Cutscene);
    g.Click({500, 300});
    g.Fw().SetGameState(adventure::GameState::Normal);
    g.Eater().mode = 3;  // the change is asked for in the frame of the click
    g.Click({500, 300});
    EXPECT_TRUE(g.chosen.empty());
    EXPECT_EQ(g.Player().moves, 0);
    // The pointer still rests on the door, yet no hotspot may stay active once the scene is
    // changing.
    EXPECT_EQ(g.Fw().GetActiveHotspot(), nullptr);
}

TEST(AdventureHotspots, AHeldItemIsTriedOnTheHotspotAndLetGo) {
    YardGame g;
    auto& inv = g.Fw().GetInventory();
    inv.Add(3);
    inv.Add(6);
    // Selecting works for an item the player carries, which is why both were added first.
    ASSERT_TRUE(inv.SetSelectedItem(3));
    g.Click({500, 300});
    // The item is let go at the click, before the walk is over. The arrival must still run
    // UseStick, so the pending interaction has to remember which item was used.
    EXPECT_EQ(inv.SelectedItem(), nullptr);
    g.Player().Arrive();
    EXPECT_EQ(g.Journal(), (std::vector<std::string>{"Helper.Say stick on door"}));

    // An item the door has no use for gets its "that does not work" sequence.
    g.Journal().clear();
    // The door lists a use for item 3 only, so item 6 falls to its unhandledItem sequence.
    inv.SetSelectedItem(6);
    g.Click({500, 300});
    g.Player().Arrive();
    EXPECT_EQ(g.Journal(), (std::vector<std::string>{"Helper.Say nope"}));

    // The right button puts a held item back instead of looking.
    g.Journal().clear();
    inv.SetSelectedItem(6);
    g.Click({500, 300}, 1);
    EXPECT_EQ(inv.SelectedItem(), nullptr);
    // An empty journal means that LookDoor did not run, although the click was on the door.
    EXPECT_TRUE(g.Journal().empty());
}

TEST(AdventureHotspots, TheActiveHotspotFollowsThePointerOutsideMenus) {
    YardGame g;
    auto& in = g.W().GetInput();
    // Only moves the pointer; the active hotspot must follow it without a click.
    in.QueuePointerMove({510, 310});
    g.Frames(1);
    ASSERT_NE(g.Fw().GetActiveHotspot(), nullptr);
    EXPECT_EQ(g.Fw().GetActiveHotspot()->Name(), "Door");
    EXPECT_EQ(g.Fw().GetCursor().Current(), adventure::Cursor::Shown::Normal);
    in.QueuePointerMove({50, 50});
    g.Frames(1);
    EXPECT_EQ(g.Fw().GetActiveHotspot(), nullptr);
    // The yard sets no walkable area, and open ground then counts as walkable. The cursor slot
    // test further down adds an area and gets the normal cursor outside it.
    EXPECT_EQ(g.Fw().GetCursor().Current(), adventure::Cursor::Shown::Walk);
    g.Fw().SetGameState(adventure::GameState::Cutscene);
    // The same point that gave the door before, so the difference comes from the cutscene alone.
    in.QueuePointerMove({510, 310});
    g.Frames(1);
    EXPECT_EQ(g.Fw().GetActiveHotspot(), nullptr);
    EXPECT_EQ(g.Fw().GetCursor().Current(), adventure::Cursor::Shown::Wait);
}

TEST(AdventureInventory, TheBoxShowsSlotsPicksCombinesAndDrags) {
    YardGame g;
    auto& fw = g.Fw();
    auto& inv = fw.GetInventory();
    inv.Add(3);
    inv.Add(5);
    inv.Add(6);
    // The menu hands out its elements by a general type; the cast gives null if the element is not
    // an inventory box, and the check below stops the test then.
    auto* box = dynamic_cast<adventure::InventoryBox*>(fw.FindMenu("InventoryUp")->GetElement("InventoryBox"));
    ASSERT_NE(box, nullptr);
    auto& in = g.W().GetInput();

    in.QueuePointerMove({190, 1010});  // the second slot: 180..260
    g.Frames(1);
    ASSERT_NE(inv.HoveredItem(), nullptr);
    EXPECT_EQ(inv.HoveredItem()->id, 5);
    EXPECT_EQ(fw.GetActiveHotspot(), nullptr);

    // Pick up the stick, then click the button with it: they combine.
    g.Click({110, 1010});
    EXPECT_EQ(inv.SelectedItem()->id, 3);
    g.Click({190, 1010});
    EXPECT_EQ(inv.SelectedItem(), nullptr);
    // The second click lands on Pugovka while Palka is held, so the recipe's sequence runs at once
    // and the held item is let go.
    EXPECT_EQ(g.Journal(), (std::vector<std::string>{"Helper.Say craft"}));
    g.Journal().clear();
    EXPECT_EQ(inv.CombinationSequence(5, 3)->name, "Craft");  // either way round
    EXPECT_EQ(inv.CombinationSequence(5, 6), nullptr);

    // A smaller box hides what does not fit.
    box->SetMaxVisibleSlots(2);
    in.QueuePointerMove({270, 1010});
    g.Frames(1);
    EXPECT_EQ(inv.HoveredItem(), nullptr);
    // The first visible slot now holds the second item, so x 110 gives Pugovka instead of Palka.
    // The scroll is taken back below because the drag has to start on the stick.
    box->ScrollTo(1);
    in.QueuePointerMove({110, 1010});
    g.Frames(1);
    EXPECT_EQ(inv.HoveredItem()->id, 5);
    box->ScrollTo(0);

    // Drag the stick out of the box and drop it on the door.
    in.QueuePointerMove({110, 1010});
    // The button is held, unlike in Click, which also queues the release. Moving out of the box
    // with the button down is what turns the press into a drag.
    in.QueuePointerButton(0, true);
    g.Frames(1);
    in.QueuePointerMove({300, 700});
    g.Frames(1);
    EXPECT_EQ(inv.GetDragState(), DragState::InventoryDrag);
    EXPECT_EQ(inv.SelectedItem()->id, 3);
    in.QueuePointerMove({500, 300});
    // Released in the same frame as the move, so the drop must count where the pointer has
    // arrived, not where it was. The drop then acts like a left click with the item held.
    in.QueuePointerButton(0, false);
    g.Frames(1);
    EXPECT_EQ(inv.GetDragState(), DragState::None);
    EXPECT_EQ(g.chosen.back(), "Door 0");
    g.Player().Arrive();
    EXPECT_EQ(g.Journal(), (std::vector<std::string>{"Helper.Say stick on door"}));

    // Turned off, the bar takes no pointer and shows no item.
    fw.FindMenu("InventoryUp")->TurnOff(false);
    in.QueuePointerMove({110, 1010});
    g.Frames(1);
    EXPECT_EQ(inv.HoveredItem(), nullptr);
    EXPECT_FALSE(fw.FindMenu("InventoryUp")->IsVisible());
}

namespace {
// What the framework finds under the pointer, asked now.
std::string Targets(YardGame& g) {
    // Asks in order of precedence: an item in the bar, then a hotspot, then any other part of a
    // menu, and ground when nothing is there. The targets are updated directly, without stepping a
    // frame.
    auto& fw = g.Fw();
    fw.UpdatePointerTargets();
    if (const adventure::Item* item = fw.GetInventory().HoveredItem()) return "item " + item->name;
    if (adventure::Hotspot* h = fw.GetActiveHotspot()) return "hotspot " + h->Name();
    return fw.PointerOverUi(fw.PointerPosition()) ? "interface" : "ground";
}
}  // namespace

// The answers are kept from one question to the next: each change of what
// they read, made between two questions in one frame, must show in the second.
TEST(AdventurePointerTargets, EveryChangeOfWhatTheyReadShowsInTheNextAnswer) {
    using Change = std::function<void(YardGame&)>;
    auto hotspot = [](YardGame& g, const char* name) { return g.W().FindObject(name)->Find<adventure::Hotspot>(); };
    auto box = [](YardGame& g) {
        return dynamic_cast<adventure::InventoryBox*>(g.Fw().FindMenu("InventoryUp")->GetElement("InventoryBox"));
    };
    // A sign board: a menu that is its own element, with nothing below it to put away.
    auto board = [](YardGame& g) {
        // Covers x 1500 to 1700 and y 500 to 700, away from the hotspots and the bar. The pointer
        // rows use (1600, 600) inside it and (1750, 600) outside it; the latter is covered once
        // the width grows to 300.
        engine::Object& o = g.W().CreateObject("Board");
        auto& menu = o.Attach<adventure::Menu>();
        menu.menuName = "Board";
        auto& element = o.Attach<adventure::MenuElement>();
        element.SetOrigin({1500, 500});
        element.SetSize({200, 200});
        return &menu;
    };
    // Each pointer is chosen so that the change alone flips the answer. The door ends at x 550, so
    // 570 is ground until a width of 200 stretches it to 600. Slots 40 wide put x 190 in the third
    // one, 180 to 220, hence Vetka. Taking out Pugovka moves Vetka up into the second slot, and an
    // item put back goes to the end, into the third.
    struct Case {
        const char* what;
        engine::Vec2 pointer;
        // May be null when the yard as loaded will do; the change, by contrast, is called without
        // a check and must be set.
        Change setup;
        Change change;
        const char* before;
        const char* after;
    } cases[] = {
        {"a hotspot switched off", {510, 310}, nullptr, [&](YardGame& g) { hotspot(g, "Door")->TurnOff(); },
         "hotspot Door", "ground"},
        {"a hotspot switched on", {510, 310}, [&](YardGame& g) { hotspot(g, "Door")->TurnOff(); },
         [&](YardGame& g) { hotspot(g, "Door")->TurnOn(); }, "ground", "hotspot Door"},
        {"a hotspot disabled", {510, 310}, nullptr, [&](YardGame& g) { hotspot(g, "Door")->SetEnabled(false); },
         "hotspot Door", "ground"},
        {"a hotspot moved away", {510, 310}, nullptr,
         [](YardGame& g) { g.W().FindObject("Door")->transform.SetPosition({200, 300, 0}); }, "hotspot Door", "ground"},
        {"a hotspot's area grown", {570, 300}, nullptr, [&](YardGame& g) { hotspot(g, "Door")->SetSize({200, 100}); },
         "ground", "hotspot Door"},
        {"a hotspot's area moved off", {510, 310}, nullptr,
         [&](YardGame& g) { hotspot(g, "Door")->SetOffset({300, 0}); }, "hotspot Door", "ground"},
        {"a hotspot's outline changed", {830, 300}, nullptr,
         [&](YardGame& g) { hotspot(g, "Lamp")->SetPolygon({{-60, -60}, {-50, -60}, {-50, -50}}); }, "hotspot Lamp",
         "hotspot Sign"},
        {"a hotspot's priority raised", {830, 300}, nullptr, [&](YardGame& g) { hotspot(g, "Sign")->SetPriority(2); },
         "hotspot Lamp", "hotspot Sign"},
        {"the camera turned elsewhere", {510, 310}, nullptr,
         [](YardGame& g) { g.Fw().SetScreenToWorld([](engine::Vec2 p) { return engine::Vec3{p.x + 1000, p.y, 0}; }); },
         "hotspot Door", "ground"},
        {"an item put in the bar", {270, 1010}, [](YardGame& g) { g.Fw().GetInventory().Remove(5); },
         [](YardGame& g) { g.Fw().GetInventory().Add(5); }, "ground", "item Pugovka"},
        {"an item taken from the bar", {190, 1010}, nullptr, [](YardGame& g) { g.Fw().GetInventory().Remove(5); },
         "item Pugovka", "item Vetka"},
        {"the bar scrolled", {110, 1010}, [&](YardGame& g) { box(g)->SetMaxVisibleSlots(2); },
         [&](YardGame& g) { box(g)->ScrollTo(1); }, "item Palka", "item Pugovka"},
        {"fewer slots shown", {190, 1010}, nullptr, [&](YardGame& g) { box(g)->SetMaxVisibleSlots(1); },
         "item Pugovka", "ground"},
        {"the slots narrowed", {190, 1010}, nullptr, [&](YardGame& g) { box(g)->SetSlotSize({40, 80}); },
         "item Pugovka", "item Vetka"},
        {"the bar put away", {110, 1010}, nullptr, [](YardGame& g) { g.Fw().FindMenu("InventoryUp")->TurnOff(false); },
         "item Palka", "ground"},
        {"the bar opened", {110, 1010}, [](YardGame& g) { g.Fw().FindMenu("InventoryUp")->TurnOff(false); },
         [](YardGame& g) { g.Fw().FindMenu("InventoryUp")->TurnOn(false); }, "ground", "item Palka"},
        {"a menu opened", {1600, 600}, [&](YardGame& g) { board(g)->TurnOff(false); },
         [](YardGame& g) { g.Fw().FindMenu("Board")->TurnOn(false); }, "ground", "interface"},
        {"a menu closed", {1600, 600}, [&](YardGame& g) { board(g); },
         [](YardGame& g) { g.Fw().FindMenu("Board")->TurnOff(false); }, "interface", "ground"},
        {"a menu element moved off", {1600, 600}, [&](YardGame& g) { board(g); },
         [](YardGame& g) { g.W().FindObject("Board")->Find<adventure::MenuElement>()->SetOrigin({0, 0}); },
         "interface", "ground"},
        {"a menu element grown", {1750, 600}, [&](YardGame& g) { board(g); },
         [](YardGame& g) { g.W().FindObject("Board")->Find<adventure::MenuElement>()->SetSize({300, 200}); },
         "ground", "interface"},
    };
    for (const Case& c : cases) {
        YardGame g;
        // The bar is filled before the row's setup, since a setup may take an item out again.
        // Items take slots in this order.
        for (int id : {3, 5, 6}) g.Fw().GetInventory().Add(id);
        if (c.setup) c.setup(g);
        g.W().GetInput().QueuePointerMove(c.pointer);
        g.Frames(1);
        EXPECT_EQ(Targets(g), c.before) << c.what;
        // The second question must give the same answer when nothing has changed in between.
        EXPECT_EQ(Targets(g), c.before) << c.what << ", asked again";
        // No frame is stepped between the change and the question. A step might refresh the
        // targets by itself and hide a change that failed to reach the kept answer.
        c.change(g);
        EXPECT_EQ(Targets(g), c.after) << c.what;
    }
}

TEST(AdventureHotspots, TheAreaTurnsWithTheObject) {
    YardGame g;
    engine::Object& door = *g.W().FindObject("Door");
    // Half the length is 100 and half the thickness 10. At 90 degrees the bar covers x 490 to 510
    // and y 200 to 400, so (500, 390) is inside. At 45 degrees (560, 360) lies about 85 from the
    // centre along the bar, while (560, 240) is as far off but straight across it.
    door.Find<adventure::Hotspot>()->SetSize({200, 20});  // a bar lying flat at (500, 300)
    struct Case {
        float degrees;
        engine::Vec2 p;
        bool inside;
    } cases[] = {
        {0, {590, 300}, true},   {0, {500, 390}, false},
        {90, {590, 300}, false}, {90, {500, 390}, true},  // stood up
        {45, {560, 360}, true},  {45, {560, 240}, false},
    };
    for (const Case& c : cases) {
        // Sets the angle outright instead of adding to it, so rows do not build on each other; the
        // other two angles are kept.
        door.transform.SetRotation({door.transform.Rotation().x, door.transform.Rotation().y, c.degrees});
        EXPECT_EQ(g.Fw().HotspotAt(c.p) == door.Find<adventure::Hotspot>(), c.inside)
            << c.degrees << " at " << c.p.x << "," << c.p.y;
    }
}

namespace {
// A component that is also a press listener, to show that the object under a pressed hotspot is
// told through this interface.
struct PressCounter : engine::Component, adventure::ObjectPressListener {
    static void Describe(engine::TypeBuilder<PressCounter>&) {}
    void OnObjectPressed() override { ++presses; }
    int presses = 0;
};
}  // namespace

TEST(AdventureHotspots, APressOnAHotspotsAreaReachesItsObject) {
    YardGame g;
    // Registered after the content is loaded, which is early enough here because the component is
    // attached by code and no scene names it.
    g.W().Types().Register<PressCounter>("PressCounter");
    engine::Object& door = *g.W().FindObject("Door");
    auto& counter = door.Attach<PressCounter>();
    g.Frames(1);
    g.Click({510, 310});
    EXPECT_EQ(counter.presses, 1);
    door.Find<adventure::Hotspot>()->TurnOff();  // the area still takes the press
    g.Click({510, 310});
    EXPECT_EQ(counter.presses, 2);
    // Neither a click beside the door nor a bare move across it may add to the count, so it stays
    // at 2.
    g.Click({50, 50});  // elsewhere
    g.W().GetInput().QueuePointerMove({520, 320});  // only moving over it
    g.Frames(2);
    EXPECT_EQ(counter.presses, 2);
}

// Once a frame the framework tells the engine's cursor slot which cursor shows
// and where: what a front end draws.
TEST(AdventureHotspots, TheCursorSlotFollowsTheFrameworksCursor) {
    std::string yard = kYard;
    // The 16 is the length of the text being replaced, comma included; changing that text in kYard
    // or here means changing the number too. The new text puts a walkable area of x 0 to 700 and y
    // 0 to 400 into the scene.
    yard.replace(yard.find("\"buildIndex\": 0,"), 16,
                 R"("buildIndex": 0, "walkableArea": {"polygon": [[0, 0], [700, 0], [700, 400], [0, 400]]},)");
    // Uses the plain fixture because YardGame always loads the unchanged yard, so the scene has to
    // be entered by hand.
    Game g(kAssets, {yard}, Register);
    g.Enter("Yard");
    auto& in = g.W().GetInput();
    // A reference to the world's shared slot, so each read gives what the latest frame wrote.
    const auto& slot = g.W().Shared<engine::CursorSlot>();
    auto at = [&](engine::Vec2 p) {
        in.QueuePointerMove(p);
        g.Frames(1);
        return slot.kind;
    };
    g.Fw().GetCursor().SetWalkCursorSize(40);
    EXPECT_EQ(at({50, 50}), engine::CursorKind::Walk);  // on the ground
    EXPECT_TRUE(slot.placed);
    EXPECT_EQ(slot.position, (engine::Vec2{50, 50}));
    EXPECT_FLOAT_EQ(slot.walkSize, 40);
    EXPECT_EQ(at({900, 700}), engine::CursorKind::Normal);  // off it
    // The door stands inside the walkable area, so the hotspot has to win over the walk cursor.
    EXPECT_EQ(at({510, 310}), engine::CursorKind::Normal);  // on a hotspot
    g.Player().present = false;
    EXPECT_EQ(at({50, 50}), engine::CursorKind::Normal);  // nobody to walk
    g.Player().present = true;

    // The cutscene hook's empty wait cursor: the slot says wait, the frame shows none.
    g.Fw().GetCursor().SetWaitCursorSize(0);
    g.Fw().SetGameState(adventure::GameState::Cutscene);
    EXPECT_EQ(at({50, 50}), engine::CursorKind::Wait);
    // Builds what a front end would draw. With a wait cursor of size 0 there must be neither the
    // system's cursor nor a cursor item at the end of the list, even though the slot still says
    // Wait.
    engine::DrawList list = engine::BuildDrawList(g.W());
    EXPECT_FALSE(list.systemCursor);
    EXPECT_TRUE(list.items.empty() || list.items.back().kind != engine::DrawKind::Cursor);
    g.Fw().SetGameState(adventure::GameState::Normal);

    // Under the controller the cursor is the controller's, wherever the mouse is.
    g.Fw().SetInputMethod(InputMethod::KeyboardOrController);
    g.Fw().GetCursor().SetControllerPosition({300, 100});
    // The mouse goes to a point outside the walkable area, where the cursor would be Normal.
    // Getting Walk at (300, 100) shows that both kind and position come from the controller. The
    // call is needed for the frame it steps; its result is not used.
    at({900, 700});
    EXPECT_EQ(slot.position, (engine::Vec2{300, 100}));
    EXPECT_EQ(slot.kind, engine::CursorKind::Walk);
}
