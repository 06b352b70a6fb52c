/*
 * Pins down the contract of the events and questions that a world's subsystems share. Listener
 * components subscribe to an event or provide an answer with themselves as owner, and the tests
 * then disable, deactivate or destroy them between or during deliveries. What was heard collects
 * in one list on the fixture, so its order is the order of delivery. Destruction silences an owner
 * at once, while its memory lasts until the end of the frame, which is why several tests step the
 * world afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/shell/GameEvents.h"

namespace {

using game::GameEvents;

// A subsystem's component that hears an event and answers a question, and
// writes down what it heard.
class Listener : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Listener>&) {}
    std::vector<std::string>* heard = nullptr;
    std::function<void()> onHearing;  // runs after it wrote the line down
    bool answer = false;

    // Needs heard to be set. The line is written before the callback runs, so a listener that
    // destroys itself in the callback has still left its line.
    void Hear(const std::string& line) {
        heard->push_back(line);
        if (onHearing) onHearing();
    }
};

class GameEventsTest : public testing::Test {
protected:
    // Registers the listener type and loads an empty scene, so a test begins with a running world
    // that holds no listeners or providers.
    GameEventsTest() {
        w.Types().Register<Listener>("Listener");
        engine::SceneDef a;
        a.name = "A";
        a.buildIndex = 0;
        a.file = "a.json";
        a.json = {{"name", "A"}, {"buildIndex", 0}, {"objects", engine::Json::array()}};
        w.AddSceneDef(a);
        w.LoadScene("A");
        w.Step();
    }
    // A listener subscribed to `menuPanelShown`, writing "NAME true|false".
    Listener& Subscribed(const std::string& name) {
        Listener& l = w.CreateObject(name).Attach<Listener>();
        l.heard = &heard;
        Listener* self = &l;
        // The listener is the owner as well as the captured pointer, so the subscription ends with
        // it and the pointer is not used after its death.
        GameEvents::Of(w).menuPanelShown.Subscribe(l, [self, name](bool shown) {
            self->Hear(name + (shown ? " true" : " false"));
        });
        return l;
    }
    Listener& Providing(const std::string& name, bool answer) {
        Listener& l = w.CreateObject(name).Attach<Listener>();
        l.answer = answer;
        Listener* self = &l;
        // The answer is read from the component at each question rather than fixed when it is
        // provided.
        GameEvents::Of(w).antClimbing.Provide(l, [self] { return self->answer; });
        return l;
    }
    void Raise(bool shown) { GameEvents::Of(w).menuPanelShown.Raise(shown); }

    engine::World w;
    std::vector<std::string> heard;
};

TEST_F(GameEventsTest, HeardInSubscriptionOrderOnlyWhileEnabledAndNeverOnceDestroyed) {
    Listener& first = Subscribed("first");
    Listener& second = Subscribed("second");
    Listener& third = Subscribed("third");
    Raise(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first true", "second true", "third true"}));

    heard.clear();
    // Two ways to fall silent: the component itself is disabled, or the object that carries it is
    // made inactive.
    second.SetEnabled(false);
    third.GetObject().SetLive(false);
    Raise(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"first false"})) << "a disabled one, and one on an inactive object";

    heard.clear();
    second.SetEnabled(true);
    third.GetObject().SetLive(true);
    // No step follows before the next raise, so this shows that destruction counts immediately.
    w.Destroy(first.GetObject());
    Raise(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"second true", "third true"}))
        << "enabled again it hears again, in its old place; the destroyed one never";
    w.Step();  // its memory goes at the end of the frame
    heard.clear();
    Raise(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"second false", "third false"}));
}

// Delivery has to cope with its own list changing. The second is destroyed before its turn and
// hears nothing; the third writes its line and then removes just its component, not its object.
TEST_F(GameEventsTest, ASubscriberDestroyedWhileTheEventIsDeliveredIsSafe) {
    Listener& first = Subscribed("first");
    Listener& second = Subscribed("second");
    Listener& third = Subscribed("third");
    // The first takes the second down with it; the third destroys itself.
    first.onHearing = [this, &second] { w.Destroy(second.GetObject()); };
    third.onHearing = [this, &third] { w.Destroy(third); };
    Raise(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first true", "third true"}));
    w.Step();

    heard.clear();
    // The callback refers to the second listener, which no longer exists after the step, so it has
    // to be cleared before the next raise.
    first.onHearing = nullptr;
    Raise(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"first false"}));
    EXPECT_EQ(GameEvents::Of(w).menuPanelShown.Count(), 1u) << "the dead ones' subscriptions are gone";
}

TEST_F(GameEventsTest, ASubscriptionCanEndBeforeItsOwner) {
    Listener& l = w.CreateObject("l").Attach<Listener>();
    int calls = 0;
    auto& event = GameEvents::Of(w).savingSoon;
    // The id identifies this one subscription. Removing it stops the calls although the owner
    // lives on, so the count stays at 1 after the second raise.
    const engine::ListenerId id = event.Subscribe(l, [&calls] { ++calls; });
    event.Raise();
    EXPECT_TRUE(event.Remove(id));
    event.Raise();
    EXPECT_EQ(calls, 1);
}

// The argument of Ask is the default for when nobody answers. Most questions pass the opposite of
// the expected answer, so a match can come only from a provider.
TEST_F(GameEventsTest, TheEarliestEnabledProviderAnswersAndNobodyGivesTheAskersDefault) {
    auto& climbing = GameEvents::Of(w).antClimbing;
    EXPECT_FALSE(climbing.Ask(false));
    EXPECT_TRUE(climbing.Ask(true)) << "nobody there";

    Listener& first = Providing("first", true);
    Listener& second = Providing("second", false);
    EXPECT_TRUE(climbing.Ask(false));

    first.SetEnabled(false);
    EXPECT_FALSE(climbing.Ask(true)) << "the next one answers while the first is disabled";
    // Enabled again, the first provider regains its place ahead of the second, whose answer is
    // false.
    first.SetEnabled(true);
    EXPECT_TRUE(climbing.Ask(false));

    w.Destroy(first.GetObject());
    EXPECT_FALSE(climbing.Ask(true));
    second.GetObject().SetLive(false);
    EXPECT_TRUE(climbing.Ask(true)) << "nobody enabled on an active object";
    second.GetObject().SetLive(true);

    // A withdrawn answer is given no more.
    Listener& third = w.CreateObject("third").Attach<Listener>();
    // This provider's answer is a constant true, which becomes visible once the second one is
    // destroyed.
    const engine::ListenerId id = climbing.Provide(third, [] { return true; });
    EXPECT_FALSE(climbing.Ask(true)) << "the earlier one still answers first";
    w.Destroy(second.GetObject());
    EXPECT_TRUE(climbing.Ask(false));
    climbing.Withdraw(id);
    // With the last answer withdrawn, both defaults come back unchanged, although the third
    // component itself is still alive.
    EXPECT_FALSE(climbing.Ask(false));
    EXPECT_TRUE(climbing.Ask(true));
}

// Repeated lookups on one world give the same instance, so a subscriber and a raiser meet without
// passing it around, and a second world shares nothing with the first.
TEST_F(GameEventsTest, EachWorldHasItsOwn) {
    engine::World other;
    EXPECT_NE(&GameEvents::Of(w), &GameEvents::Of(other));
    EXPECT_EQ(&GameEvents::Of(w), &GameEvents::Of(w));
}

}  // namespace
