/*
 * Feeds small manifests and scenes through the fixture's loading and compares the content error
 * that comes out. One table holds a mistake per row, with a part of the message and the place it
 * must name; a last test loads a manifest that uses the action kinds correctly. LoadError turns
 * the outcome into text, where an empty result means that everything loaded.
 */
#include "AdventureFixture.h"

using namespace advtest;

namespace {

// Has no objects at all, yet content that calls "Helper" loads with it: the object names in such
// steps are not resolved at load time. Its name is also the target of the "scene" actions.
const char* kScene = R"({"name": "Room", "buildIndex": 0})";

// The text of the content error, or "" when everything loaded.
std::string LoadError(const std::string& assets, std::vector<std::string> scenes = {kScene}) {
    // No extra types are registered, so the scenes here can use only the component types that the
    // framework brings. Errors other than ContentError are not caught and fail the test.
    try {
        Game g(assets, scenes);
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "";
}

// Defines global 1 and item 3 so that a row can refer to them and fail for its own mistake alone.
// "giveItem": 3 beside "wait", for instance, is wrong for the second verb, not for an unknown
// item.
std::string Seq(const std::string& actions) {
    return R"({"globalVariables": [{"id": 1, "name": "One"}],
               "items": [{"name": "Key", "id": 3}],
               "sequences": [{"name": "S", "actions": [)" +
           actions + "]}]}";
}

struct Case {
    const char* what;
    std::string assets;
    // Written in order as scene0.json, scene1.json and so on, which is why errors in a row's only
    // scene name scene0.json.
    std::vector<std::string> scenes;
    std::string expected;  // part of the message
    std::string where;     // the file (and entry) it must name
};

}  // namespace

TEST(AdventureContent, EveryMistakeIsAContentErrorThatNamesItsPlace) {
    // Each row should hold exactly one mistake, or another error could be reported first. That is
    // why the row with missing item 8 defines sequence S, and the one with the unknown "sound" key
    // defines Open. A valid {"wait": 0} in front moves the mistake to actions[1] and so proves
    // that the index is counted. 4294967296 is 2 to the power 32, which a 32-bit integer would cut
    // down to 0 if the range were not checked.
    const std::vector<Case> cases = {
        {"unknown verb", Seq(R"({"jump": 1})"), {kScene}, "an action needs one of", "sequences/S: field \"actions[0]\""},
        {"two verbs", Seq(R"({"wait": 1, "giveItem": 3})"), {kScene}, "one verb", "actions[0]"},
        {"key another verb takes", Seq(R"({"wait": 1, "value": true})"), {kScene},
         "unknown key \"value\" in a \"wait\" action", "actions[0]"},
        {"negative wait", Seq(R"({"wait": 0}, {"wait": -1})"), {kScene}, "zero or more seconds", "actions[1]"},
        {"call without handler", Seq(R"({"call": "Helper"})"), {kScene}, "\"call\" needs \"handler\"", "actions[0]"},
        {"argument of no handler kind", Seq(R"({"hook": "CompleteGoal", "arg": true})"), {kScene},
         "\"arg\" is an integer or a text", "actions[0]"},
        {"argument beyond an int", Seq(R"({"hook": "CompleteGoal", "arg": 4294967296})"), {kScene}, "out of range",
         "actions[0]"},
        {"value of the wrong kind", Seq(R"({"setGlobal": 1, "value": 1})"), {kScene}, "expected true or false",
         "actions[0]"},
        {"undefined global", Seq(R"({"setGlobal": 99, "value": true})"), {kScene}, "global variable 99 is not defined",
         "manifest.json"},
        {"unknown item", Seq(R"({"wait": 0}, {"giveItem": 42})"), {kScene}, "no item with id 42", "actions[1]"},
        {"unknown scene", Seq(R"({"scene": "Nowhere"})"), {kScene}, "no scene named \"Nowhere\"", "actions[0]"},
        {"actions after a scene change", Seq(R"({"scene": "Room"}, {"wait": 1})"), {kScene},
         "nothing after a \"scene\" action runs", "actions[1]"},
        {"player target of two numbers short", Seq(R"({"movePlayer": [1]})"), {kScene}, "expected", "actions[0]"},
        {"nested sequence that does not exist", Seq(R"({"sequence": "Ghost"})"), {kScene},
         "no sequence named \"Ghost\"", "actions[0]"},
        {"sequences in a circle",
         R"({"sequences": [{"name": "A", "actions": [{"sequence": "B"}]},
                           {"name": "B", "actions": [{"wait": 1}, {"sequence": "A"}]}]})",
         {kScene}, "in a circle: A -> B -> A", "sequences/A"},
        {"two sequences of one name",
         R"({"sequences": [{"name": "A", "actions": []}, {"name": "A", "actions": []}]})", {kScene},
         "a second sequence named \"A\"", "manifest.json"},
        {"sequence without actions", R"({"sequences": [{"name": "A"}]})", {kScene}, "needs \"actions\"", "sequences/A"},
        {"global defined twice",
         R"({"globalVariables": [{"id": 36, "name": "A"}, {"id": 36, "name": "B"}]})", {kScene},
         "global variable 36 is defined twice", "globalVariables/B"},
        {"global initial not a boolean", R"({"globalVariables": [{"id": 36, "initial": 0}]})", {kScene},
         "expected true or false", "field \"initial\""},
        {"item id twice", R"({"items": [{"name": "A", "id": 3}, {"name": "B", "id": 3}]})", {kScene},
         "item id 3 is also used by \"A\"", "items/B"},
        {"combination with a missing sequence",
         R"({"items": [{"name": "A", "id": 3, "combinations": [{"item": 3, "sequence": "Missing"}]}]})", {kScene},
         "no sequence named \"Missing\"", "combinations[0]"},
        {"combination with a missing item",
         R"({"items": [{"name": "A", "id": 3, "combinations": [{"item": 8, "sequence": "S"}]}],
             "sequences": [{"name": "S", "actions": []}]})",
         {kScene}, "no item with id 8", "combinations[0]"},
        {"start item that does not exist", R"({"adventure": [{"name": "settings", "startItems": [5]}]})", {kScene},
         "no item with id 5", "startItems"},
        {"start-up sequence that does not exist",
         R"({"adventure": [{"name": "settings", "startupSequence": "Begin"}]})", {kScene}, "no sequence named \"Begin\"",
         "startupSequence"},
        {"local variable id twice", "{}",
         {R"({"name": "Room", "buildIndex": 0, "localVariables": [{"id": 7}, {"id": 7}]})"},
         "local variable id 7 is used twice", "scene0.json"},
        {"local variable without id", "{}",
         {R"({"name": "Room", "buildIndex": 0, "localVariables": [{"name": "x", "value": true}]})"},
         "needs an \"id\"", "scene0.json"},
        {"hotspot item that does not exist", "{}",
         {R"({"name": "Room", "buildIndex": 0, "objects": [{"name": "Door", "components": [
              {"type": "Hotspot", "items": [{"item": 9}]}]}]})"},
         "no item with id 9", "Door:Hotspot"},
        {"hotspot sequence that does not exist", "{}",
         {R"({"name": "Room", "buildIndex": 0, "objects": [{"name": "Door", "components": [
              {"type": "Hotspot", "use": {"sequence": "Open"}}]}]})"},
         "unknown sequence \"Open\"", "Door:Hotspot"},
        {"hotspot interaction with an unknown key", R"({"sequences": [{"name": "Open", "actions": []}]})",
         {R"({"name": "Room", "buildIndex": 0, "objects": [{"name": "Door", "components": [
              {"type": "Hotspot", "use": {"sequence": "Open", "sound": "x"}}]}]})"},
         "unknown field \"sound\"", "Door:Hotspot"},
        {"scene start sequence that does not exist", "{}",
         {R"({"name": "Room", "buildIndex": 0, "startSequence": "Intro"})"}, "unknown sequence \"Intro\"",
         "scene0.json"},
    };
    for (const auto& c : cases) {
        // Puts the row's description into each failure message, since the checks below are the
        // same for every row.
        SCOPED_TRACE(c.what);
        std::string err = LoadError(c.assets, c.scenes);
        // Content that loads by mistake fails here as well: the error is then empty, and a
        // non-empty text is not found in it.
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_NE(err.find(c.where), std::string::npos) << err;
    }
}

TEST(AdventureContent, EveryActionKindReadsWhenWrittenRight) {
    // The "scene" step has to stay last, because a step after it is an error. Steps that take more
    // than one form appear in each: "arg" as a number and as a text, "movePlayer" with a point and
    // with a name. Item 3 may be combined with itself. Global 36 must be defined for "setGlobal",
    // whereas local variables 8 and 7 are used although the scene declares neither, so those ids
    // are not checked when loading.
    const std::string assets = R"({
        "globalVariables": [{"id": 36, "name": "NoMenu", "initial": false}],
        "items": [{"name": "Palka", "id": 3, "label": "Stick", "cursor": {"picture": "PalkaCursor", "clickOffset": [8, 4]},
                   "combinations": [{"item": 3, "sequence": "Empty"}]}],
        "adventure": [{"name": "settings", "hookObject": "Helper", "startupSequence": "Empty", "startItems": [3]}],
        "sequences": [
          {"name": "Empty", "actions": []},
          {"name": "All", "blocking": true, "actions": [
            {"wait": 1.5}, {"call": "Helper", "handler": "Count", "arg": 3}, {"call": "Helper", "handler": "Say", "arg": "hi"},
            {"hook": "Ping"}, {"setGlobal": 36, "value": true}, {"setLocal": 8, "value": true},
            {"setLocalId": 7, "value": false}, {"movePlayer": [10, 20], "run": true}, {"movePlayer": "Marker"},
            {"trigger": "Jump", "on": "Ant"}, {"hotspot": "Door", "on": false}, {"triggerArea": "Ledge", "on": true},
            {"menu": "InventoryUp", "on": true, "fade": false}, {"giveItem": 3}, {"takeItem": 3},
            {"cutscene": true}, {"cutscene": false}, {"sequence": "Empty"},
            {"scene": "Room", "doNotSave": true, "reload": true}]}]})";
    EXPECT_EQ(LoadError(assets), "");
}
