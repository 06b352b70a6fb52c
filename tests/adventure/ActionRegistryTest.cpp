/*
 * Adds three kinds of sequence step to the framework's own and checks how they are read from a
 * manifest, how they run, and which registrations the registry turns down. Each kind pairs a
 * Describe, which ties JSON keys to fields, with a Run that returns a routine for the sequence to
 * wait on. The fixture calls RegisterMore before it loads content, so the manifests may already
 * use the new keys. When a step reaches the Helper object, its probe writes a line to the world's
 * journal, and the tests compare that journal as frames pass.
 */
#include <stdexcept>

#include "AdventureFixture.h"
#include "adventure/ActionRegistry.h"
#include "adventure/FrameworkDriver.h"

using namespace advtest;
using adventure::ActionBuilder;
using adventure::ActionRun;
using adventure::GameState;

namespace {

// The parameters are taken by value because a coroutine keeps its own copies across each co_await,
// when the caller's arguments may be gone.
engine::Routine Peal(ActionRun run, std::string bell, int times, double pause) {
    for (int i = 0; i < times; ++i) {
        // The pause falls between rings only: three rings at 0.5 seconds take one second, and the
        // first comes without delay.
        if (i > 0) co_await engine::Seconds(pause);
        // Looked up again for each ring, so no object pointer is held across a pause.
        engine::Object* o = adventure::FindContentObject(*run.world, bell);
        // Thrown inside the coroutine, so the failure belongs to the routine the sequence waits
        // on, unlike the check in Ring::Run.
        if (!o) throw std::runtime_error("no bell " + bell);
        o->CallHandler("Ping");
    }
}

// A kind of step as the game adds one: rings a bell object `times` times,
// `pause` seconds apart, and the sequence waits until the last ring.
struct Ring {
    std::string bell;
    int times = 0;
    double pause = 0.5;
    static void Describe(ActionBuilder<Ring>& b) {
        // Value reads what stands at the kind's own key, Needs makes "times" required, and Takes
        // leaves "pause" optional, with the field's initial 0.5 when the key is absent.
        b.Value(&Ring::bell).Needs("times", &Ring::times).Takes("pause", &Ring::pause);
    }
    engine::Routine Run(ActionRun run) const {
        // Run is an ordinary function, not a coroutine, so this throws at the start, before there
        // is a routine to wait on. Zero passes, and Peal then ends without ringing.
        if (times < 0) throw std::runtime_error("a negative peal");
        return Peal(run, bell, times, pause);
    }
};

engine::Routine TwiceOver(ActionRun run, std::string name) {
    for (int i = 0; i < 2; ++i) {
        // Runs as part of the same run rather than as a sequence of its own. The second round is
        // not started until the first has been awaited to its end.
        engine::Routine once = run.driver->RunInside(run, name);
        co_await once;
    }
}

// Runs another sequence to its end, two times.
struct Twice {
    std::string sequence;
    // The field is named twice: once to be read, and once to mark it as a sequence name, so that
    // loading also catches a missing sequence or a circle through this kind.
    static void Describe(ActionBuilder<Twice>& b) { b.Value(&Twice::sequence).RunsSequence(&Twice::sequence); }
    std::string Summary() const { return "twice " + sequence; }
    engine::Routine Run(ActionRun run) const { return TwiceOver(run, sequence); }
};

// Nothing comes after it.
struct Curtain {
    bool slow = false;
    // The text given to Ends becomes the tail of the load error for a step placed after this one.
    // The value makes no difference: "curtain": false ends the sequence too.
    static void Describe(ActionBuilder<Curtain>& b) { b.Value(&Curtain::slow).Ends("the curtain has fallen"); }
    engine::Routine Run(ActionRun) const { return {}; }
};

// The order of registration shows: the "needs one of" message lists ring, twice, curtain after the
// framework's keys, and a test compares that text.
void RegisterMore(engine::World& w) {
    RegisterProbe(w);
    auto& actions = adventure::Actions(w);
    actions.Register<Ring>("ring");
    actions.Register<Twice>("twice");
    actions.Register<Curtain>("curtain");
}

const char* kRoom = R"({"name": "Room", "buildIndex": 0,
  "objects": [{"name": "Helper", "components": [{"type": "Probe"}]}]})";

// Constructing the game writes, loads and checks the content. Only a ContentError becomes text; an
// exception of another type escapes and fails the test.
std::string LoadError(const std::string& assets) {
    try {
        Game g(assets, {kRoom}, RegisterMore);
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "";
}

// Takes one or more actions as comma-separated JSON, so the position in that text is the index in
// "actions[n]".
std::string Seq(const std::string& actions) {
    return R"({"sequences": [{"name": "S", "actions": [)" + actions + "]}]}";
}

}  // namespace

TEST(SequenceActionKinds, AKindOfTheGameIsReadAsStrictlyAsTheFrameworksOwn) {
    struct Case {
        const char* what;
        std::string assets;
        std::string expected;  // part of the message
        std::string where;
    };
    // An empty expected text means the content must load. The circle row goes from A to B through
    // the game's "twice" and back through the framework's "sequence", so the check has to follow
    // both kinds.
    const std::vector<Case> cases = {
        {"written right", R"({"sequences": [{"name": "Empty", "actions": []}, {"name": "S", "actions": [
            {"ring": "Helper", "times": 2, "pause": 1}, {"twice": "Empty"}, {"curtain": true}]}]})", "", ""},
        {"unknown key", Seq(R"({"ring": "Helper", "times": 2, "loud": true})"),
         "unknown key \"loud\" in a \"ring\" action (it takes times, pause)", "sequences/S: field \"actions[0]\""},
        {"key it needs", Seq(R"({"ring": "Helper"})"), "\"ring\" needs \"times\"", "actions[0]"},
        {"value of the wrong kind", Seq(R"({"wait": 0}, {"ring": "Helper", "times": "two"})"),
         "expected an integer, got the text \"two\"", "actions[1]"},
        {"number as a field reads it", Seq(R"({"ring": "Helper", "times": 1, "pause": "soon"})"),
         "expected a number", "actions[0]"},
        {"empty name", Seq(R"({"ring": "", "times": 1})"), "expected a name, got an empty text", "actions[0]"},
        {"two kinds in one step", Seq(R"({"ring": "Helper", "times": 1, "wait": 1})"),
         "got both \"wait\" and \"ring\"", "actions[0]"},
        {"unknown kind names the game's too", Seq(R"({"jump": 1})"),
         "an action needs one of: wait, call, hook, setGlobal, setLocal, setLocalId, scene, movePlayer, trigger, "
         "hotspot, triggerArea, menu, giveItem, takeItem, cutscene, sequence, ring, twice, curtain",
         "actions[0]"},
        {"a step after an ending one", Seq(R"({"curtain": false}, {"wait": 1})"),
         "nothing after a \"curtain\" action runs: the curtain has fallen", "actions[1]"},
        {"runs a sequence that is not there", Seq(R"({"twice": "Ghost"})"), "no sequence named \"Ghost\"",
         "actions[0]"},
        {"runs sequences in a circle", R"({"sequences": [{"name": "A", "actions": [{"twice": "B"}]},
                                           {"name": "B", "actions": [{"wait": 1}, {"sequence": "A"}]}]})",
         "in a circle: A -> B -> A", "sequences/A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string err = LoadError(c.assets);
        if (c.expected.empty()) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_NE(err.find(c.where), std::string::npos) << err;
    }
}

namespace {

// The number given to Count marks how far a sequence got: 1, 2 and 7 must turn up in the journal,
// while 8 stands behind a step that fails and must not.
const char* kAssets = R"({"sequences": [
    {"name": "Peal", "blocking": true, "actions": [
      {"ring": "Helper", "times": 3, "pause": 0.5}, {"call": "Helper", "handler": "Count", "arg": 1}]},
    {"name": "Once", "actions": [{"call": "Helper", "handler": "Ping"}, {"wait": 0.25}]},
    {"name": "Double", "actions": [{"twice": "Once"}, {"call": "Helper", "handler": "Count", "arg": 2}]},
    {"name": "Refused", "actions": [{"ring": "Helper", "times": -1}, {"call": "Helper", "handler": "Count", "arg": 7}]},
    {"name": "Broken", "blocking": true, "actions": [
      {"ring": "Nobody", "times": 1}, {"call": "Helper", "handler": "Count", "arg": 8}]}
  ]})";

}  // namespace

TEST(SequenceActionKinds, TheSequenceWaitsForTheRoutineOfAGameKind) {
    Game g(kAssets, {kRoom}, RegisterMore);
    g.Enter("Room");
    auto& journal = JournalOf(g.W());
    journal.clear();
    ASSERT_TRUE(g.Fw().RunSequence("Peal"));
    // The first ring comes inside the call; the sequence holds the cutscene meanwhile.
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping"}));
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Cutscene);
    // A pause of 0.5 seconds lasts 30 frames here, so 29 frames bring nothing and the next one
    // brings the second ring.
    g.Frames(29);
    EXPECT_EQ(journal.size(), 1u);
    g.Frames(1);
    EXPECT_EQ(journal.size(), 2u);
    g.Frames(30);
    // The last ring and the step after it come in one frame, and the hold ends.
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping", "Helper.Ping", "Helper.Ping", "Helper.Count 1"}));
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);

    // A kind that runs another sequence does it as part of the same run.
    journal.clear();
    // Each round of Once is a ping and a wait of 0.25 seconds, or 15 frames. The second ping
    // therefore comes at frame 15, and Count 2 at frame 30.
    g.Fw().RunSequence("Double");
    g.Frames(15);
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Ping", "Helper.Ping"}));
    g.Frames(15);
    EXPECT_EQ(journal.back(), "Helper.Count 2");
    EXPECT_FALSE(g.Fw().IsSequenceRunning());
}

TEST(SequenceActionKinds, AFailingStepIsLoggedAndAFailingWaitEndsItsSequence) {
    Game g(kAssets, {kRoom}, RegisterMore);
    g.Enter("Room");
    auto& journal = JournalOf(g.W());
    journal.clear();
    // Refused when it starts: logged under the kind's key, and the sequence goes on.
    g.Fw().RunSequence("Refused");
    EXPECT_TRUE(g.Logged("sequence Refused: ring failed: a negative peal"));
    EXPECT_EQ(journal, (std::vector<std::string>{"Helper.Count 7"}));

    // Failing while the sequence waits on it: like any routine, it takes the
    // sequence with it, which then holds nothing.
    journal.clear();
    g.Fw().RunSequence("Broken");
    EXPECT_TRUE(g.Logged("no bell Nobody"));
    // Gives the step after the failed one a frame in which it could run; the empty journal then
    // shows that Count 8 was not reached.
    g.Frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(g.Fw().IsSequenceRunning());
    EXPECT_EQ(g.Fw().GetGameState(), GameState::Normal);
}

namespace {
struct Plain {
    int n = 0;
    static void Describe(ActionBuilder<Plain>& b) { b.Value(&Plain::n); }
    engine::Routine Run(ActionRun) const { return {}; }
};
struct TakesAWait {
    int n = 0;
    double wait = 0;
    static void Describe(ActionBuilder<TakesAWait>& b) { b.Value(&TakesAWait::n).Takes("wait", &TakesAWait::wait); }
    engine::Routine Run(ActionRun) const { return {}; }
};
// Describe ties no value to the kind's key, which is enough for the registry to refuse it.
struct ReadsNothing {
    static void Describe(ActionBuilder<ReadsNothing>&) {}
    engine::Routine Run(ActionRun) const { return {}; }
};
}  // namespace

TEST(SequenceActionKinds, TheRegistryRefusesAKeyThatWouldMeanTwoThings) {
    // No content is loaded; the framework's own kinds must be registered first, since the clashes
    // below are with their keys.
    engine::World w;
    adventure::RegisterAdventure(w);
    auto& actions = adventure::Actions(w);
    EXPECT_THROW(actions.Register<Plain>("wait"), std::logic_error);          // taken
    EXPECT_THROW(actions.Register<Plain>("handler"), std::logic_error);       // a key of "call"
    EXPECT_THROW(actions.Register<TakesAWait>("pace"), std::logic_error);     // its key is a kind
    EXPECT_THROW(actions.Register<ReadsNothing>("nothing"), std::logic_error);  // no value read
    // A refused registration leaves nothing behind under its key, and the kind that held "wait" is
    // still found.
    EXPECT_EQ(actions.Find("pace"), nullptr);
    EXPECT_EQ(actions.Find("nothing"), nullptr);
    EXPECT_NE(actions.Find("wait"), nullptr);
    // The same type was refused twice above, so it was the key that stood in the way, not the
    // type.
    actions.Register<Plain>("plain");
    EXPECT_EQ(actions.Keys().back(), "plain");
}
