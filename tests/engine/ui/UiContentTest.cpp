/*
 * Checks UI built from JSON: a menu scene whose buttons, slider and scroll view are wired by
 * object paths and handler names, and a row of faulty scenes and font entries that have to be
 * refused with a precise message. Prepare registers the two test components and a font before a
 * scene is added. Receiver records what the wired calls deliver, and Translator copies the world's
 * shared string into a label. Good scenes are added, loaded and stepped, while bad ones already
 * fail when they are added.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"

using namespace engine;

namespace {

// Records the by-name calls it gets.
struct Receiver : Component {
    std::vector<std::string> heard;
    static void Describe(TypeBuilder<Receiver>& d) {
        // Three handler shapes: no argument, a whole number and a text. The error cases below pair
        // each of them with a call that does not fit.
        d.Handler("Resume", &Receiver::Resume).Handler("Count", &Receiver::Count).Handler("Say", &Receiver::Say);
    }
    void Resume() { heard.push_back("Resume"); }
    void Count(int n) { heard.push_back("Count " + std::to_string(n)); }
    void Say(const std::string& s) { heard.push_back("Say " + s); }
};

// Stands in for the layer above that translates texts: it sets its text
// whenever it is enabled, the way a hidden label catches up when shown again.
struct Translator : Component {
    static void Describe(TypeBuilder<Translator>&) {}
    void OnEnable() override {
        // The string is shared by the whole world, so a test changes the "language" by assigning
        // it. An object without a Text is passed over.
        if (auto* t = Find<Text>()) t->SetText(GetWorld().Shared<std::string>());
    }
};

// Hands one entry to the reader registered for the asset kind "fonts", with a context that names
// "fonts.json" as its source, so an entry can be tried without a manifest on disk.
void AddFont(World& w, const Json& entry) {
    FieldContext ctx;
    ctx.world = &w;
    ctx.assets = &w.Assets();
    ctx.file = "fonts.json";
    (*w.Kinds().FindAssetKind("fonts"))(w, entry, ctx);
}

// Has to run before AddSceneDef: component types, handlers and font names are checked there, so
// "Receiver", "Translator" and "Body" must be known by then.
void Prepare(World& w) {
    w.Types().Register<Receiver>("Receiver");
    w.Types().Register<Translator>("Translator");
    AddFont(w, {{"name", "Body"}, {"file", "fonts/Body.ttf"}});
}

// The numbers behind the expectations below: the canvas is 1920x1080, the button sits 200 above
// its centre, the slider is 400 wide at value 0.6, and the scroll content is 3000 wide in a
// viewport that fills its 1000 wide parent.
const char* kMenu = R"({"name": "Menu", "buildIndex": 0, "objects": [
  {"name": "PointerRouter", "components": [{"type": "PointerRouter"}]},
  {"name": "PausePanel", "components": [{"type": "Receiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "designSize": [1920, 1080], "widthHeightBlend": 0.5}],
   "children": [
    {"name": "continueButton", "components": [
       {"type": "LayoutRect", "anchorOffset": [0, 200], "sizeOffset": [300, 80]},
       {"type": "Image", "color": [1, 1, 1, 1]},
       {"type": "Button", "targetVisual": "Canvas/continueButton", "clicked": [
          {"target": "PausePanel", "handler": "Resume"},
          {"target": "PausePanel", "handler": "Count", "arg": 2},
          {"target": "PausePanel", "handler": "Say", "arg": "resumed"}]}],
     "children": [
       {"name": "label", "components": [
          {"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
          {"type": "Text", "text": "Continue", "font": "Body", "fontSize": 40, "alignment": "MiddleCenter",
           "takesPointer": false},
          {"type": "Translator"}]}]},
    {"name": "musicSlider", "components": [
       {"type": "LayoutRect", "anchorOffset": [0, -100], "sizeOffset": [400, 40]},
       {"type": "Image"},
       {"type": "Slider", "value": 0.6, "fillRect": "Canvas/musicSlider/fill",
        "valueChanged": [{"target": "PausePanel", "handler": "Count", "arg": 7}]}],
     "children": [
       {"name": "fill", "components": [{"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
                                       {"type": "Image", "takesPointer": false}]}]},
    {"name": "scrollRect", "components": [
       {"type": "LayoutRect", "anchorOffset": [0, -350], "sizeOffset": [1000, 300]},
       {"type": "Image"},
       {"type": "ScrollView", "content": "Canvas/scrollRect/viewport/content", "viewport": "Canvas/scrollRect/viewport",
        "vertical": false, "scrollLimit": "Unrestricted"}],
     "children": [
       {"name": "viewport", "components": [{"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                            "sizeOffset": [0, 0]}, {"type": "ClipMask"}],
        "children": [
          {"name": "content", "components": [{"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [0, 1],
                                              "pivot": [0, 0.5], "sizeOffset": [3000, 0]}]}]}]}]}]})";

TEST(UiContent, SceneWiringWorksFromContent) {
    World w;
    Prepare(w);
    w.AddSceneDef({"Menu", 0, "Menu.json", Json::parse(kMenu)});
    ASSERT_TRUE(w.LoadScene("Menu"));
    // Set before the first Step so that the label's Translator finds it; otherwise the label would
    // not read "Weiter" below.
    w.Shared<std::string>() = "Weiter";
    w.Step();

    Object* button = w.FindObject("continueButton");
    ASSERT_TRUE(button);
    Vec2 c = ScreenCenterOf(*button);
    // The canvas centre is (960, 540), and the anchor offset lifts the button by 200 to y 740.
    EXPECT_EQ(c, (Vec2{960, 740}));
    w.GetInput().QueuePointerMove(c);
    w.GetInput().QueuePointerButton(0, true);
    // The release is queued for a later frame than the press, which is why two Steps follow: a
    // click needs both.
    w.GetInput().QueuePointerLater(0, false);
    w.Step();
    w.Step();
    auto& heard = w.FindObject("PausePanel")->Find<Receiver>()->heard;
    // The calls arrive in the order they are written in the scene. The list also shows that
    // loading the slider with 0.6 sent no notice, or a "Count 7" would be in it.
    EXPECT_EQ(heard, (std::vector<std::string>{"Resume", "Count 2", "Say resumed"}));

    Object* label = w.FindObject("label");
    EXPECT_EQ(TextOf(*label), "Weiter");
    EXPECT_EQ(label->Find<Text>()->GetFont()->file, "fonts/Body.ttf");

    auto* slider = w.FindObject("musicSlider")->Find<Slider>();
    EXPECT_FLOAT_EQ(slider->GetValue(), .6f);
    // The fill is stretched over the 400 wide track, and 0.6 of that is 240.
    EXPECT_FLOAT_EQ(slider->GetFillRect()->GetScreenRect().width, 240);
    // `heard` refers to the component's own list, so clearing it leaves just what the slider sends
    // from here on.
    heard.clear();
    slider->SetValue(.2f);
    // The handler gets the argument written in the scene, 7, and not the slider's new value 0.2.
    EXPECT_EQ(heard, (std::vector<std::string>{"Count 7"}));

    auto* scroll = w.FindObject("scrollRect")->Find<ScrollView>();
    scroll->SetHorizontalNormalizedPosition(1);
    // At the far right, the content has moved left by what does not fit in the viewport: 3000 -
    // 1000 = 2000.
    EXPECT_FLOAT_EQ(scroll->GetContent()->GetAnchorOffset().x, -2000);
}

TEST(UiContent, EveryTextIsFoundAndCatchesUpWhenShownAgain) {
    World w;
    Prepare(w);
    w.AddSceneDef({"Menu", 0, "Menu.json", Json::parse(kMenu)});
    w.LoadScene("Menu");
    w.Shared<std::string>() = "Continue";
    w.Step();
    Object* button = w.FindObject("continueButton");
    // Switching the button off hides its child label with it, so the plain search finds no Text
    // and the one with `true` still finds the label's.
    button->SetLive(false);
    EXPECT_TRUE(w.FindAll<Text>().empty());
    ASSERT_EQ(w.FindAll<Text>(true).size(), 1u) << "hidden texts are found too";
    w.Shared<std::string>() = "Continuar";  // the language changes while it is hidden
    button->SetLive(true);
    // No Step lies between showing the button and this check: SetLive itself runs the Translator's
    // OnEnable, which picks up the new string.
    EXPECT_EQ(TextOf(*w.FindObject("label")), "Continuar");
}

// One faulty component list and the part of the error text it has to bring about.
struct BadContent {
    const char* name;
    const char* components;  // of one object "x" under the canvas
    // Compared as a piece of the whole message, so a case can leave out the object path in front.
    const char* message;
};

// An image's kind is "imageType": "type" names the component.
TEST(UiContent, AnImagesKindAndFillAreReadFromContent) {
    World w;
    Prepare(w);
    w.AddSceneDef({"Fills", 0, "Fills.json", Json::parse(R"({"name": "Fills", "buildIndex": 0, "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "bar", "components": [{"type": "LayoutRect", "sizeOffset": [100, 10]},
          {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25}]}]}]})")});
    // Loading has to succeed before the fields are worth reading: the scene holds "imageType"
    // beside "type" in one component, and mixing them up would make the load or the kind below go
    // wrong.
    ASSERT_TRUE(w.LoadScene("Fills"));
    w.Step();
    const Object* o = w.FindObject("bar");
    ASSERT_TRUE(o);
    const Image* bar = o->Find<Image>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetType(), ImageType::Filled);
    EXPECT_EQ(bar->GetFillMethod(), FillMethod::Radial360);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.25f);
}

TEST(UiContent, BadFieldsAreLoadErrorsNamingTheObject) {
    const BadContent cases[] = {
        {"unknown handler", R"([{"type": "Button", "clicked": [{"target": "PausePanel", "handler": "Nope"}]}])",
         R"(Canvas/x:Button: field "clicked[0]": object "PausePanel" has no handler "Nope")"},
        {"handler wants a number", R"([{"type": "Button", "clicked": [{"target": "PausePanel", "handler": "Count", "arg": "many"}]}])",
         R"(handler "Count" takes a whole number, got "many")"},
        {"handler wants no argument", R"([{"type": "Button", "clicked": [{"target": "PausePanel", "handler": "Resume", "arg": 3}]}])",
         R"(handler "Resume" takes no argument, got 3)"},
        {"handler wants a text", R"([{"type": "Button", "clicked": [{"target": "PausePanel", "handler": "Say"}]}])",
         R"(handler "Say" takes a text, and the call gives none)"},
        {"dangling target", R"([{"type": "Button", "clicked": [{"target": "Nowhere", "handler": "Resume"}]}])",
         R"(no object "Nowhere" in this scene)"},
        {"call without target", R"([{"type": "Button", "clicked": [{"handler": "Resume"}]}])",
         R"(the call needs a "target" object path)"},
        {"unknown key in a call", R"([{"type": "Button", "clicked": [{"target": "PausePanel", "handler": "Resume", "delay": 1}]}])",
         R"(unknown key "delay" (target, handler, arg))"},
        {"unknown movement type", R"([{"type": "ScrollView", "scrollLimit": "Bouncy"}])",
         R"(field "scrollLimit": unknown value "Bouncy" (Unrestricted, Spring, Clamped))"},
        {"target graphic without a graphic", R"([{"type": "Button", "targetVisual": "PausePanel"}])",
         R"(object "PausePanel" has no Visual)"},
        {"content without a rectangle", R"([{"type": "ScrollView", "content": "PausePanel"}])",
         R"(object "PausePanel" has no LayoutRect)"},
        {"unknown font", R"([{"type": "Text", "font": "Missing"}])", R"(unknown font "Missing")"},
        {"value of the wrong kind", R"([{"type": "Slider", "value": "high"}])",
         R"(field "value": expected a number, got the text "high")"},
        {"the abstract graphic", R"([{"type": "Visual"}])", R"(component type "Visual" cannot be placed in a scene)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that nothing an earlier bad scene left behind can affect
        // the next one.
        World w;
        Prepare(w);
        // The component list is pasted in as raw JSON for "x". PausePanel, which has a Receiver
        // but neither a Visual nor a LayoutRect, serves both as a valid call target and as a wrong
        // kind of object.
        std::string scene = std::string(R"({"name": "Bad", "buildIndex": 0, "objects": [
            {"name": "PausePanel", "components": [{"type": "Receiver"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "x", "components": )") + c.components + "}]}]}";
        try {
            w.AddSceneDef({"Bad", 0, "Bad.json", Json::parse(scene)});
            // Reached when AddSceneDef accepts the scene. The failure is recorded without an
            // exception, so the loop goes on with the next case.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // rfind with start 0 can match at the very beginning alone, so this asks that the
            // message starts with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("Bad.json: ", 0), 0u) << e.what();
        }
    }
}

TEST(UiContent, FontManifestEntriesAreChecked) {
    // The second entry repeats the name "Body" and also has an unknown key. The key is what gets
    // reported, so keys are checked before duplicates.
    const std::pair<Json, const char*> cases[] = {
        {Json{{"file", "a.ttf"}}, "a font needs a \"name\""},
        {Json{{"name", "Body"}, {"size", 3}}, "unknown key \"size\" (name, file)"},
        {Json{{"name", "Body"}}, "font \"Body\" is declared twice"},
        {Json(5), "a font is written as {\"name\": ...}"},
    };
    for (const auto& [entry, message] : cases) {
        SCOPED_TRACE(entry.dump());
        World w;
        // Prepare has already declared "Body", which is what makes the third entry a duplicate.
        Prepare(w);
        try {
            AddFont(w, entry);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
