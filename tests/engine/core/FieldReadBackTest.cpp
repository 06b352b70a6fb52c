/*
 * Loads one scene through the world's type registry and checks that a described field can be
 * written back to JSON in the form the scene used. SetUp registers the types, adds the sprite the
 * scene names, loads the scene and picks out the plain Board. The tests then go through Field,
 * which finds a FieldDesc by type and field name and calls its write function on a live component.
 * Types and assets go in before the load, since the scene refers to both by name.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/media/Sprite.h"
#include "engine/ui/UiCall.h"

using namespace engine;

namespace {

enum class Tint { Plain, Warm };

struct Note {
    std::string text;
    float volume = 1;
    static void DescribeRecord(RecordBuilder<Note>& b) { b.Field("text", &Note::text).Field("volume", &Note::volume); }
};

struct Card : Component {
    static void Describe(TypeBuilder<Card>&) {}
};

// Holds one field of each kind the tests read back, from plain numbers to references and event
// wiring. A kind added here needs its line in Describe, a value in the scene text and a row in the
// table of wanted values.
struct Board : Component {
    int count = 0;
    double speed = 0;
    bool flag = false;
    std::string label;
    Vec2 size;
    Vec3 offset;
    Color color;
    Tint tint = Tint::Plain;
    std::vector<Note> notes;
    const Sprite* sprite = nullptr;
    Ref<Object> other;
    Ref<Card> card;
    UiCall onPress;
    void Nothing() {}
    static void Describe(TypeBuilder<Board>& d) {
        // The scene's onPress names this handler by its string, so the two spellings must match.
        d.Handler("Nothing", &Board::Nothing);
        d.Field("count", &Board::count)
            .Field("speed", &Board::speed)
            .Field("flag", &Board::flag)
            .Field("label", &Board::label)
            .Field("size", &Board::size)
            .Field("offset", &Board::offset)
            .Field("color", &Board::color)
            .Field("tint", &Board::tint)
            .Field("notes", &Board::notes)
            .Field("sprite", &Board::sprite)
            .Field("other", &Board::other)
            .Field("card", &Board::card)
            .Field("onPress", &Board::onPress);
    }
};

// A type that takes its base's fields, as the interface elements do.
struct WideBoard : Board {
    // The member is declared in Board, so &WideBoard::count has the type int Board::*, and Field
    // has to take a pointer to a base's member for a derived type.
    static void Describe(TypeBuilder<WideBoard>& d) { d.Field("count", &WideBoard::count); }
};

}  // namespace

// A specialization must be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before this and opened again after it.
template <>
struct engine::EnumNames<Tint> {
    static constexpr std::pair<Tint, const char*> values[] = {{Tint::Plain, "Plain"}, {Tint::Warm, "Warm"}};
};

namespace {

struct ReadBack : ::testing::Test {
    World w;
    Board* board = nullptr;

    void SetUp() override {
        w.Types().Register<Board>("Board");
        w.Types().Register<WideBoard>("WideBoard");
        w.Types().Register<Card>("Card");
        auto sprite = std::make_unique<Sprite>();
        sprite->name = "Leaf";
        w.Assets().Add(std::move(sprite));
        w.AddSceneDef(SceneDef{"S", 0, "scenes/s.json", Json::parse(R"({"name":"S","buildIndex":0,"objects":[
            {"name":"Wall","children":[{"name":"Pin","components":[{"type":"Card"}]}],
             "components":[{"type":"WideBoard","count":7},
                           {"type":"Board","count":3,"speed":1.5,"flag":true,"label":"hi","size":[2,3],
                            "offset":[1,2],"color":[1,0.5,0,0.25],"tint":"Warm",
                            "notes":[{"text":"GoalDone","volume":0.5}],"sprite":"Leaf","other":"Wall/Pin",
                            "card":"Wall/Pin","onPress":{"target":"Wall","handler":"Nothing"}}]}]})")});
        w.LoadScene("S");
        w.Step();
        for (auto& c : w.FindObject("Wall")->Components()) {
            Component& one = *c;
            // typeid compares the exact dynamic type. The WideBoard with count 7 is a Board too
            // but does not match, so the tests get the one with count 3.
            if (typeid(one) == typeid(Board)) board = static_cast<Board*>(&one);
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests can use board
        // without checking it.
        ASSERT_NE(board, nullptr);
    }

    // Returns null JSON when the field is missing or has no write function. Null is also the right
    // answer for a cleared reference, so the two expectations are what tells a broken lookup from
    // an empty field. The type must be one registered in SetUp.
    Json Field(const std::string& type, const std::string& name, const Component& c) {
        const FieldDesc* f = w.Types().Find(type)->FindField(name);
        EXPECT_NE(f, nullptr) << name;
        EXPECT_TRUE(f && f->write) << name;
        return f && f->write ? f->write(c) : Json();
    }
};

// Each field comes back in the form content writes it, so what a scene file
// says and what a live field holds can be compared directly.
TEST_F(ReadBack, EveryKindComesBackAsContentWritesIt) {
    // The fractions used, such as 0.5 and 0.25, are exact in binary, so they compare equal whether
    // a field keeps float or double. nlohmann also compares numbers across its integer and float
    // kinds, so a 2 here equals a 2.0 written back.
    const struct {
        const char* field;
        Json want;
    } cases[] = {
        {"count", 3},
        {"speed", 1.5},
        {"flag", true},
        {"label", "hi"},
        {"size", Json::array({2, 3})},
        {"offset", Json::array({1, 2, 0})},  // z filled in, as it was read
        {"color", Json::array({1, 0.5, 0, 0.25})},
        {"tint", "Warm"},
        {"notes", Json::parse(R"([{"text":"GoalDone","volume":0.5}])")},
        {"sprite", "Leaf"},
        {"other", "Wall/Pin"},
        {"card", "Wall/Pin"},  // a component reads as its object's path
    };
    for (const auto& c : cases) EXPECT_EQ(Field("Board", c.field, *board), c.want) << c.field;
}

TEST_F(ReadBack, LiveValuesAndGoneReferences) {
    board->count = -4;
    board->color.a = 1;
    board->tint = static_cast<Tint>(9);  // set from code, no name for it
    board->sprite = nullptr;
    // Both references lead here, other to the object itself and card to the component on it, so
    // one Destroy must empty the two of them.
    w.Destroy(*w.FindObject("Pin"));
    w.Step();
    EXPECT_EQ(Field("Board", "count", *board), -4);
    EXPECT_EQ(Field("Board", "color", *board), Json::array({1, 0.5, 0, 1}));
    // With no name in EnumNames for the value, the number itself is written.
    EXPECT_EQ(Field("Board", "tint", *board), 9);
    EXPECT_TRUE(Field("Board", "sprite", *board).is_null());
    EXPECT_TRUE(Field("Board", "other", *board).is_null());
    EXPECT_TRUE(Field("Board", "card", *board).is_null());
}

TEST_F(ReadBack, EventWiringIsNotGivenBackAndTypesKnowTheirOwn) {
    const FieldDesc* f = w.Types().Find("Board")->FindField("onPress");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->write);
    // Counts on the WideBoard, listed first in the scene, being the first component.
    const Component& wide = *w.FindObject("Wall")->Components().front();
    EXPECT_TRUE(w.Types().Find("Board")->isInstance(wide)) << "a derived type is one of its base";
    EXPECT_FALSE(w.Types().Find("WideBoard")->isInstance(*board));
    EXPECT_FALSE(w.Types().Find("Card")->isInstance(*board));
    EXPECT_EQ(Field("WideBoard", "count", wide), 7);
}

}  // namespace
