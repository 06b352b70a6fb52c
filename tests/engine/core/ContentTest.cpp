/*
 * Checks how a World turns scene JSON into objects, components and references, and how it reports
 * content it cannot accept. The component types describe their fields to the engine, Register
 * gives them the names used in JSON, and the scene helpers splice a test's fields into a fixed
 * tree of objects. AddSceneDef checks a scene in full and throws ContentError on a fault, while
 * LoadScene followed by a Step makes the objects that the tests look at. Types must be registered
 * before a scene that uses them is added.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

enum class Mood { Calm, Scared };

// A record is read as a JSON object inside a field, here as an element of Panel::cues. Its own
// keys are checked too: "loud" in the first cue is reported under "cues[0]".
struct Cue {
    std::string event;
    float volume = 1;
    static void DescribeRecord(RecordBuilder<Cue>& b) { b.Field("event", &Cue::event).Field("volume", &Cue::volume); }
};

// Has no fields of its own. It is there so that a Ref<Target> has a component to find, or to miss
// on an object without one.
struct Target : Component {
    static void Describe(TypeBuilder<Target>&) {}
};

// Holds one field of each kind the reader is tested with: plain values, a vector, an enum, a list
// of records, and references to an object, to a component and to a list of components.
struct Panel : Component {
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vec3 offset;
    Mood mood = Mood::Calm;
    std::vector<Cue> cues;
    Ref<Object> other;
    Ref<Target> target;
    std::vector<Ref<Target>> targets;
    static void Describe(TypeBuilder<Panel>& d) {
        d.Field("count", &Panel::count)
            .Field("speed", &Panel::speed)
            .Field("label", &Panel::label)
            .Field("flag", &Panel::flag)
            .Field("offset", &Panel::offset)
            .Field("mood", &Panel::mood)
            .Field("cues", &Panel::cues)
            .Field("other", &Panel::other)
            .Field("target", &Panel::target)
            .Field("targets", &Panel::targets);
    }
};

}  // namespace

// The texts here are what JSON may say for a Mood, and an unknown value is reported with this
// list, as in "(Calm, Scared)". The unnamed namespace is closed around it because a specialization
// must stand in a scope that encloses the template's own namespace.
template <>
struct engine::EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"}, {Mood::Scared, "Scared"}};
};

namespace {

// The texts are the ones a scene writes under "type". They also appear in messages, as in
// "Canvas/Goals:Panel".
void Register(World& w) {
    w.Types().Register<Panel>("Panel");
    w.Types().Register<Target>("Target");
}

// panelFields goes inside the Panel component, with the comma put in only when there is something
// to add: "count":3 gives {"type":"Panel","count":3}. extra goes among the keys of the scene
// itself and must bring its own leading comma.
SceneDef PanelScene(const std::string& panelFields, const std::string& extra = "") {
    std::string text = R"({"name":"S","buildIndex":0)" + extra + R"(,"objects":[
        {"name":"Canvas","children":[{"name":"Goals","components":[{"type":"Panel")" +
                       (panelFields.empty() ? "" : "," + panelFields) + R"(}]},
                                      {"name":"Card","components":[{"type":"Target"}]}]},
        {"name":"Plain"}]})";
    return SceneDef{"S", 0, "scenes/s.json", Json::parse(text)};
}

}  // namespace

TEST(Content, FieldsAndReferencesAreRead) {
    World w;
    Register(w);
    // "offset" gives two numbers for three axes, and the third stays 0. "targets" has a null as
    // its second element.
    w.AddSceneDef(PanelScene(R"("count":3,"speed":1.5,"label":"hi","flag":true,"offset":[1,2],"mood":"Scared",
        "cues":[{"event":"GoalDone","volume":0.5}],"other":"Plain","target":"Canvas/Card",
        "targets":["Canvas/Card",null])"));
    w.LoadScene("S");
    w.Step();
    Panel* p = w.FindFirst<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "hi");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, (Vec3{1, 2, 0}));
    EXPECT_EQ(p->mood, Mood::Scared);
    ASSERT_EQ(p->cues.size(), 1u);
    EXPECT_EQ(p->cues[0].event, "GoalDone");
    EXPECT_EQ(p->other.Get(), w.FindObject("Plain"));
    // The path names the object Card, and the reference holds the Target component found on it.
    EXPECT_EQ(p->target.Get(), w.FindFirst<Target>());
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_TRUE(p->targets[0]);
    // A null keeps its place in the list as an empty reference, so the list still has two
    // elements.
    EXPECT_FALSE(p->targets[1]);
}

// fields and extra are handed to PanelScene as they are, and message is the whole text of the
// error, not a part of it.
struct BadCase {
    std::string fields;
    std::string extra;
    std::string message;
};

class ContentErrors : public testing::TestWithParam<BadCase> {};

TEST_P(ContentErrors, NameTheFileAndObjectPath) {
    World w;
    Register(w);
    try {
        w.AddSceneDef(PanelScene(GetParam().fields, GetParam().extra));
        FAIL() << "no error for " << GetParam().fields;
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    // A scene that fails its check is not kept, so it cannot be loaded later.
    EXPECT_TRUE(w.SceneDefs().empty());
    EXPECT_EQ(w.FindFirst<Panel>(), nullptr);  // nothing of the checked scene is left behind
}

// The two large integers do not fit in 32 bits: 4294967297 is 2^32 + 1 and would become 1 if it
// were simply cut down. 1e300 is a valid double but far beyond the largest float, about 3.4e38.
// The last case has a fault in the scene itself, so its message names the file and no object.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentErrors,
    testing::Values(
        BadCase{R"("cont":3)", "", R"(scenes/s.json: Canvas/Goals:Panel: unknown field "cont")"},
        BadCase{R"("count":"3")", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "count": expected an integer, got the text "3")"},
        BadCase{R"("count":1.5)", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "count": expected an integer, got the number 1.5)"},
        BadCase{R"("count":4294967297)", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "count": integer 4294967297 is out of range)"},
        BadCase{R"("count":-9999999999)", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "count": integer -9999999999 is out of range)"},
        BadCase{R"("speed":1e300)", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "speed": number 1e+300 is out of range)"},
        BadCase{R"("flag":1)", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "flag": expected true or false, got the number 1)"},
        BadCase{R"("mood":"Happy")", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "mood": unknown value "Happy" (Calm, Scared))"},
        BadCase{R"("cues":[{"event":"A","loud":1}])", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "cues[0]": unknown field "loud")"},
        BadCase{R"("other":"Canvas/Nope")", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "other": no object "Canvas/Nope" in this scene)"},
        BadCase{R"("target":"Plain")", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "target": object "Plain" has no Target)"},
        BadCase{R"("targets":["Canvas/Card","Gone"])", "",
                R"(scenes/s.json: Canvas/Goals:Panel: field "targets[1]": no object "Gone" in this scene)"},
        BadCase{"", R"(,"music":[])", R"(scenes/s.json: unknown scene section "music")"}));

TEST(Content, UnknownComponentTypeAndObjectKeys) {
    World w;
    Register(w);
    auto def = [](const std::string& objects) {
        return SceneDef{"S", 0, "s.json", Json::parse(R"({"name":"S","buildIndex":0,"objects":)" + objects + "}")};
    };
    // The inner try compares the message and then throws the same error on, because EXPECT_THROW
    // has to see the exception leave the block.
    EXPECT_THROW(
        {
            try {
                w.AddSceneDef(def(R"([{"name":"A","children":[{"name":"B","components":[{"type":"Ghost"}]}]}])"));
            } catch (const ContentError& e) {
                EXPECT_STREQ(e.what(), R"(s.json: A/B: unknown component type "Ghost")");
                throw;
            }
        },
        ContentError);
    EXPECT_THROW(w.AddSceneDef(def(R"([{"name":"A","colour":1}])")), ContentError);
    EXPECT_THROW(w.AddSceneDef(def(R"([{"components":[]}])")), ContentError);
}

TEST(Content, ObjectPathsStayRightAcrossSiblingsAndDepths) {
    // Each failure comes after other objects, components or children were
    // read, so a path not cut back to its own object would show here.
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"name":"A","children":[{"name":"B","children":[{"name":"C"}]},{"name":"D","colour":1}]}])",
         R"(s.json: A/D: unknown object key "colour" (name, active, position, rotation, scale, components, children))"},
        {R"([{"name":"A","children":[{"name":"B"},{"components":[]}]}])", R"(s.json: A/?: object without a "name")"},
        {R"([{"name":"A","children":[{"name":"B"},3]}])", R"(s.json: A: an object is written as {"name": ...})"},
        {R"([{"name":"A","children":[{"name":"B","children":[{"name":"C"}]}]},{"name":"E","components":[{"type":"Ghost"}]}])",
         R"(s.json: E: unknown component type "Ghost")"},
        {R"([{"name":"A","children":[{"name":"B"}]},{"components":[]}])", R"(s.json: ?: object without a "name")"},
        {R"([{"name":"A","components":[{"type":"Panel"},{"type":"Ghost"}]}])",
         R"(s.json: A: unknown component type "Ghost")"},
        {R"([{"name":"A","components":[{"type":"Panel"}],"children":{}}])",
         R"(s.json: A:Panel: "children" must be a list)"},
        {R"([{"name":"A","children":[{"name":"B","components":[{"type":"Panel","other":"A/Nope"}]}]}])",
         R"(s.json: A/B:Panel: field "other": no object "A/Nope" in this scene)"},
    };
    // In the first case the path has grown to A/B/C before D is read, and must be back at A for
    // the message to say A/D. Each case gets a new World, so nothing read for one can affect the
    // next.
    for (const auto& [objects, message] : cases) {
        World w;
        Register(w);
        try {
            w.AddSceneDef(
                SceneDef{"S", 0, "s.json", Json::parse(std::string(R"({"name":"S","buildIndex":0,"objects":)") + objects + "}")});
            // ADD_FAILURE notes the fault and goes on, where FAIL would leave the test and skip
            // the remaining cases.
            ADD_FAILURE() << "no error for " << objects;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), message) << objects;
        }
    }
}

namespace {

// A list of references inside a record that is itself in a list gives field names with several
// parts, such as "stops[1].via[1]".
struct Stop {
    std::string label;
    std::vector<Ref<Object>> via;
    static void DescribeRecord(RecordBuilder<Stop>& b) { b.Field("label", &Stop::label).Field("via", &Stop::via); }
};

// Not part of Register, so each test that uses a RouteScene registers it as well.
struct Route : Component {
    std::vector<Stop> stops;
    std::vector<Ref<Object>> to;
    static void Describe(TypeBuilder<Route>& d) { d.Field("stops", &Route::stops).Field("to", &Route::to); }
};

// Two roots share the name Twin and only the second has a Leaf, which lets a test see which of
// them a path picks. Bus carries a Panel before its Route, so another component's fields are read
// before those under test.
SceneDef RouteScene(const std::string& routeFields) {
    return SceneDef{"S", 0, "s.json", Json::parse(R"({"name":"S","buildIndex":0,"objects":[
        {"name":"Twin"},
        {"name":"Twin","children":[{"name":"Leaf"}]},
        {"name":"Map","children":[{"name":"Hill","children":[{"name":"Top"}]},{"name":"Lake"}]},
        {"name":"Bus","components":[{"type":"Panel","count":1},{"type":"Route",)" +
                                                  routeFields + "}]}]}")};
}

}  // namespace

TEST(Content, ErrorsDeepInListsOfRecordsNameTheWholeField) {
    // Element and member names are grown on one field name and cut back: an
    // error after earlier elements, members and references were read must
    // still name exactly its own place, whether found at once or once every
    // object exists.
    const std::pair<const char*, const char*> cases[] = {
        {R"("stops":[{"label":"a","via":["Map"]},{"label":"b","via":["Map/Hill","Map/Nope"]}])",
         R"(s.json: Bus:Route: field "stops[1].via[1]": no object "Map/Nope" in this scene)"},
        {R"("stops":[{"label":"a","via":["Map"]},{"label":"b","via":["Map/Hill",3]}])",
         R"(s.json: Bus:Route: field "stops[1].via[1]": expected an object path, got the number 3)"},
        {R"("stops":[{"label":"a"},{"label":2}])",
         R"(s.json: Bus:Route: field "stops[1].label": expected a text, got the number 2)"},
        {R"("stops":[{"label":"a"},{"lable":"b"}])", R"(s.json: Bus:Route: field "stops[1]": unknown field "lable")"},
        {R"("stops":[{"via":["Map/Lake"]}],"to":["Map","Map/Hill/Top","Map/Hill/Gone"])",
         R"(s.json: Bus:Route: field "to[2]": no object "Map/Hill/Gone" in this scene)"},
        {R"("to":["Map"],"tp":[])", R"(s.json: Bus:Route: unknown field "tp")"},
    };
    // In the first case "stops[0].via[0]" and "stops[1].via[0]" are good, and the name must still
    // come out as "stops[1].via[1]". Map/Nope can be judged only against the finished tree, while
    // the 3 in the second case is wrong by its JSON type alone.
    for (const auto& [fields, message] : cases) {
        World w;
        Register(w);
        w.Types().Register<Route>("Route");
        try {
            w.AddSceneDef(RouteScene(fields));
            ADD_FAILURE() << "no error for " << fields;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), message) << fields;
        }
    }
}

TEST(Content, ReferencesFindTheSameObjectsInAnyOrder) {
    // Paths are looked up as written: the first root of a name that has the
    // rest of the path, a '/' at the end names the object before it.
    World w;
    Register(w);
    w.Types().Register<Route>("Route");
    // "Twin" gives the first root of that name, but "Twin/Leaf" gives the child of the second, as
    // the first has no Leaf. "Map/" and "Map" give the same object. Paths are repeated across the
    // lists in a different order to show that earlier lookups do not change later ones.
    w.AddSceneDef(RouteScene(R"("stops":[{"via":["Map/Hill/Top","Map/Hill","Twin/Leaf"]},{"via":["Twin","Map/"]}],
        "to":["Map/Lake","Map/Hill/Top","Twin/Leaf","Twin","Map","Map/Hill/",null])"));
    w.LoadScene("S");
    w.Step();
    Route* r = w.FindFirst<Route>();
    ASSERT_NE(r, nullptr);
    const auto& roots = w.ActiveScene()->Roots();
    // Roots stand in the order written, Twin, Twin, Map, Bus, and the indexes below depend on
    // that.
    ASSERT_EQ(roots.size(), 4u);
    Object* twin1 = roots[0];
    Object* leaf = roots[1]->FindChild("Leaf");
    Object* map = roots[2];
    Object* hill = map->FindChild("Hill");
    Object* top = map->FindChild("Hill/Top");
    Object* lake = map->FindChild("Lake");
    // Turns references into plain pointers so that whole lists can be compared. An empty reference
    // becomes nullptr and keeps its position.
    auto targets = [](const std::vector<Ref<Object>>& refs) {
        std::vector<Object*> out;
        for (auto& ref : refs) out.push_back(ref.Get());
        return out;
    };
    ASSERT_EQ(r->stops.size(), 2u);
    EXPECT_EQ(targets(r->stops[0].via), (std::vector<Object*>{top, hill, leaf}));
    EXPECT_EQ(targets(r->stops[1].via), (std::vector<Object*>{twin1, map}));
    EXPECT_EQ(targets(r->to), (std::vector<Object*>{lake, top, leaf, twin1, map, hill, nullptr}));
}

TEST(Content, CheckingAfterCodeMadeObjectsLeavesThemAsTheyWere) {
    // A check takes away only what it made, also when something destroyed
    // earlier still waits for the end of the frame.
    World w;
    Register(w);
    w.Types().Register<Route>("Route");
    Object& before = w.CreateObject("Before");
    Target& t = before.Attach<Target>();
    Ref<Target> ref = &t;
    Object& going = w.CreateObject("Going");
    // No Step follows before the two checks, so this object is still waiting to be removed while
    // they run.
    w.Destroy(going);
    w.AddSceneDef(RouteScene(R"("to":["Map"])"));
    // This scene is also called "S". The one added before it stays in force, and LoadScene below
    // gets the version whose "to" is "Map".
    EXPECT_THROW(w.AddSceneDef(RouteScene(R"("to":["Nope"])")), ContentError);
    // The reference was taken before both checks. It must still lead to the same component after
    // objects were made and removed around it.
    EXPECT_EQ(ref.Get(), &t);
    EXPECT_EQ(w.FindObject("Before"), &before);
    EXPECT_EQ(w.FindObject("Map"), nullptr);
    EXPECT_EQ(w.FindFirst<Route>(), nullptr);
    // The scene's own objects have no Target, so this shows that the earlier one was left in
    // place.
    EXPECT_EQ(w.FindFirst<Target>(), &t);
    w.LoadScene("S");
    w.Step();
    ASSERT_NE(w.FindFirst<Route>(), nullptr);
    EXPECT_EQ(w.FindFirst<Route>()->to.front().Get(), w.FindObject("Map"));
}

TEST(Content, FolderWithBadJsonOrDuplicateScenesIsRejected) {
    namespace fs = std::filesystem;
    testsupport::TempFolder folder("content");
    const fs::path& dir = folder.Path();
    fs::create_directories(dir / "scenes");
    // The stream is a temporary, so the file is closed at the end of the statement and complete
    // before LoadContent reads it. Writing to a name again replaces the old text.
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / "scenes" / name) << text; };
    write("a.json", R"({"name":"A","buildIndex":0,"objects":[]})");
    // The same scene name as in a.json, with a different file name and build index, so the name
    // alone causes the refusal.
    write("b.json", R"({"name":"A","buildIndex":1,"objects":[]})");
    {
        World w;
        try {
            w.LoadContent(dir);
            FAIL();
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("scene \"A\" is also in"), std::string::npos) << e.what();
        }
    }
    // The list and the object are left open, which makes the text invalid as JSON.
    write("b.json", R"({"name":"B","buildIndex":1,"objects":[)");
    {
        World w;
        try {
            w.LoadContent(dir);
            FAIL();
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("b.json: not valid JSON"), std::string::npos) << e.what();
        }
    }
    write("b.json", R"({"name":"B","buildIndex":1,"objects":[]})");
    // Only names with the extension ".json" are scenes: none of these is read.
    for (const char* other : {".json", "c.json.bak", "d.JSON", "e.jsonx", "f.txt"}) write(other, "not JSON");
    // Each attempt uses a World of its own, so scenes taken in by a failed load cannot count
    // towards the two expected here.
    World w;
    w.LoadContent(dir);
    EXPECT_EQ(w.SceneDefs().size(), 2u);
    // 1 is the build index written in b.json, not a position in the list.
    EXPECT_EQ(w.FindSceneDef(1)->name, "B");
}

TEST(Content, CheckingAScenePassOrFailRunsNoHookAndLeavesHooksOnAfterwards) {
    // The counter is kept in the World through Shared, so the hook and the test reach the same one
    // without a global variable.
    struct Woken {
        int count = 0;
    };
    // OnCreate is the hook being watched: each run adds one to the count.
    struct Waker : Component {
        static void Describe(TypeBuilder<Waker>&) {}
        void OnCreate() override { ++GetWorld().Shared<Woken>().count; }
    };
    World w;
    Register(w);
    w.Types().Register<Waker>("Waker");
    // The Waker is on the object before the Panel, so in the failing scene it has been read by the
    // time the bad "count" is met.
    auto def = [](const std::string& name, const std::string& fields) {
        return SceneDef{name, -1, name + ".json", Json::parse(R"({"name":")" + name + R"(","buildIndex":-1,"objects":[
            {"name":"A","components":[{"type":"Waker"}]},
            {"name":"B","components":[{"type":"Panel")" + fields + "}]}]}")};
    };
    w.AddSceneDef(def("Good", ""));
    EXPECT_THROW(w.AddSceneDef(def("Bad", R"(,"count":"x")")), ContentError);
    EXPECT_EQ(w.Shared<Woken>().count, 0);
    EXPECT_EQ(w.FindFirst<Waker>(), nullptr);
    // Attached by code outside any check, so the hook runs at once. This would stay at 0 if the
    // failed check had left hooks turned off.
    w.CreateObject("Later").Attach<Waker>();
    EXPECT_EQ(w.Shared<Woken>().count, 1);
    w.LoadScene("Good");
    w.Step();
    EXPECT_EQ(w.Shared<Woken>().count, 2);  // the loaded scene's own; "Later" went with the first scene
}
