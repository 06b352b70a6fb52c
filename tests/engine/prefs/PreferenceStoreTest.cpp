/*
 * Tests PreferenceStore from its in-memory rules through its file format to its behaviour when the
 * writing process is killed. Stores without a path cover types, defaults, tracing and the dirty
 * flag; stores with one write through Flush and are checked by a second store that calls Load on
 * the same file. Recorded ties a store to lists of its trace lines and warnings, so tests can
 * check what was reported as well as what was kept. The crash test at the end forks writers that
 * flush numbered frames, kills them at varying moments and checks that one complete frame is
 * always left.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/AtomicFile.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Kind = PreferenceStore::Kind;

using TempFolder = testsupport::TempFolder;

using testsupport::Listing;
using testsupport::WritePlain;

// Gives the float's bit pattern, for comparisons where == misleads: it calls 0 and -0 equal and a
// NaN unequal to itself. The memcpy avoids the undefined behaviour of reading a float through an
// integer pointer.
uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The reverse of Bits, for building values that literals cannot spell, such as a NaN with a chosen
// sign or payload.
float FromBits(uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// A store on a file with its trace and warnings collected.
struct Recorded {
    // Both lists are declared before the store, so they exist before it is built and outlive it
    // when it is destroyed. The callbacks capture this, so a Recorded must stay where it was
    // built: in a copy they would still fill the first object's lists.
    std::vector<std::string> trace;
    std::vector<std::string> warnings;
    PreferenceStore store;
    // Without a path, Flush still succeeds and clears Dirty, which tests below use to get back to
    // a clean state.
    explicit Recorded(fs::path file = {})
        : store(std::move(file), [this](const std::string& t) { trace.push_back(t); },
                [this](const std::string& w) { warnings.push_back(w); }) {}
};

TEST(PreferenceStore, KeepsEachKindAndAbsentIsItsOwnState) {
    PreferenceStore store;
    EXPECT_EQ(store.KindOf("lives"), Kind::Absent);
    EXPECT_FALSE(store.HasKey("lives"));
    EXPECT_EQ(store.GetInt("lives", 9), 9);
    EXPECT_EQ(store.GetString("name", "none"), "none");

    store.SetInt("lives", 0);  // zero is a value, not absence
    store.SetFloat("volume", 0.6f);
    store.SetString("name", "");
    EXPECT_EQ(store.KindOf("lives"), Kind::Int);
    EXPECT_EQ(store.KindOf("volume"), Kind::Float);
    EXPECT_EQ(store.KindOf("name"), Kind::Text);
    EXPECT_EQ(store.GetInt("lives", 9), 0);
    EXPECT_EQ(store.GetFloat("volume", 1.f), 0.6f);
    EXPECT_EQ(store.GetString("name", "none"), "");
    // Keys come back sorted, not in the order they were set, which was lives, volume, name.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"lives", "name", "volume"}));

    // Setting replaces the type; the old reading now gives the default.
    store.SetString("lives", "3");
    EXPECT_EQ(store.KindOf("lives"), Kind::Text);
    EXPECT_EQ(store.GetInt("lives", -1), -1);
    EXPECT_EQ(store.GetString("lives"), "3");
}

TEST(PreferenceStore, ReadingUnderAnotherTypeGivesTheCallersDefault) {
    PreferenceStore store;
    store.SetInt("i", 3);
    store.SetFloat("f", 3.f);
    store.SetString("t", "3");
    struct Case {
        const char* key;
        Kind readAs;
    };
    // All six pairings of a stored type with a different one. The values could each be converted
    // without loss, 3 to 3.0 or "3" to 3, so the test shows that no conversion is tried; the
    // defaults differ from 3 to make one visible.
    for (const Case& c : {Case{"i", Kind::Float}, Case{"i", Kind::Text}, Case{"f", Kind::Int},
                          Case{"f", Kind::Text}, Case{"t", Kind::Int}, Case{"t", Kind::Float}}) {
        SCOPED_TRACE(std::string(c.key) + " read as kind " + std::to_string(static_cast<int>(c.readAs)));
        switch (c.readAs) {
            case Kind::Int: EXPECT_EQ(store.GetInt(c.key, -7), -7); break;
            case Kind::Float: EXPECT_EQ(store.GetFloat(c.key, -7.5f), -7.5f); break;
            case Kind::Text: EXPECT_EQ(store.GetString(c.key, "def"), "def"); break;
            case Kind::Absent: break;
        }
    }
}

TEST(PreferenceStore, DeletingAKeyOrAllOfThem) {
    Recorded r;
    r.store.SetInt("a", 1);
    r.store.SetFloat("b", 2.f);
    r.store.SetString("c", "3");
    // Flushing clears the flag, so that each Dirty check below answers for the single call before
    // it.
    ASSERT_TRUE(r.store.Flush());

    r.store.DeleteKey("missing");
    EXPECT_FALSE(r.store.Dirty());

    r.store.DeleteKey("b");
    EXPECT_TRUE(r.store.Dirty());
    EXPECT_EQ(r.store.KindOf("b"), Kind::Absent);
    EXPECT_EQ(r.store.GetFloat("b", 5.f), 5.f);
    EXPECT_EQ(r.store.Keys(), (std::vector<std::string>{"a", "c"}));

    ASSERT_TRUE(r.store.Flush());
    r.store.DeleteAll();
    EXPECT_TRUE(r.store.Dirty());
    EXPECT_TRUE(r.store.Keys().empty());
    EXPECT_FALSE(r.store.HasKey("a"));

    ASSERT_TRUE(r.store.Flush());
    r.store.DeleteAll();  // already empty
    EXPECT_FALSE(r.store.Dirty());
    EXPECT_TRUE(r.warnings.empty());
}

// The trace reports calls rather than differences: setting n to 1 twice gives two lines, although
// the second leaves the store no dirtier. Calls that do nothing, such as deleting an absent key or
// passing invalid UTF-8, give no line.
TEST(PreferenceStore, TracesEveryChangeInItsShape) {
    using Op = std::function<void(PreferenceStore&)>;
    // The trace holds the exact lines expected, in order; an empty list means the operation must
    // stay silent.
    struct Case {
        const char* name;
        Op op;
        std::vector<std::string> trace;
    };
    const std::vector<Case> cases = {
        {"int", [](auto& s) { s.SetInt("lives", 3); }, {"pref lives = 3"}},
        {"negative int", [](auto& s) { s.SetInt("t", INT_MIN); }, {"pref t = -2147483648"}},
        {"float shortest", [](auto& s) { s.SetFloat("volume", 0.6f); }, {"pref volume = 0.6"}},
        {"whole float", [](auto& s) { s.SetFloat("volume", 1.f); }, {"pref volume = 1"}},
        {"quarter", [](auto& s) { s.SetFloat("v", 0.25f); }, {"pref v = 0.25"}},
        {"tiny float", [](auto& s) { s.SetFloat("v", 1e-7f); }, {"pref v = 1e-07"}},
        {"text", [](auto& s) { s.SetString("name", "Bob"); }, {"pref name = \"Bob\""}},
        {"empty text", [](auto& s) { s.SetString("name", ""); }, {"pref name = \"\""}},
        {"escaped text", [](auto& s) { s.SetString("say", "a \"b\" c\\d\ne"); },
         {R"(pref say = "a \"b\" c\\d\ne")"}},
        {"same value twice", [](auto& s) { s.SetInt("n", 1); s.SetInt("n", 1); },
         {"pref n = 1", "pref n = 1"}},
        {"delete", [](auto& s) { s.SetInt("n", 1); s.DeleteKey("n"); }, {"pref n = 1", "pref n deleted"}},
        {"delete absent", [](auto& s) { s.DeleteKey("n"); }, {}},
        {"delete all", [](auto& s) { s.SetInt("a", 1); s.SetInt("b", 2); s.DeleteAll(); },
         {"pref a = 1", "pref b = 2", "pref all deleted"}},
        {"delete all when empty", [](auto& s) { s.DeleteAll(); }, {}},
        // Keys that are not one plain word are quoted so a line stays one line
        // and `pref all deleted` keeps a single meaning.
        {"key with space", [](auto& s) { s.SetInt("my key", 1); }, {"pref \"my key\" = 1"}},
        {"key named all", [](auto& s) { s.SetInt("all", 1); s.DeleteKey("all"); },
         {"pref \"all\" = 1", "pref \"all\" deleted"}},
        {"empty key", [](auto& s) { s.SetInt("", 1); }, {"pref \"\" = 1"}},
        {"key with newline", [](auto& s) { s.SetInt("a\nb", 1); }, {R"(pref "a\nb" = 1)"}},
        {"key with quote", [](auto& s) { s.SetInt("a\"b", 1); }, {R"(pref "a\"b" = 1)"}},
        {"non-ASCII key is plain", [](auto& s) { s.SetInt("größe", 1); }, {"pref größe = 1"}},
        {"invalid UTF-8 refused", [](auto& s) { s.SetString("k", "\xff"); s.SetInt("\xc3", 1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case keeps earlier lines and keys out of the comparison.
        Recorded r;
        c.op(r.store);
        EXPECT_EQ(r.trace, c.trace);
    }
}

TEST(PreferenceStore, DirtyOnlyWhenSomethingChanged) {
    using Op = std::function<void(PreferenceStore&)>;
    struct Case {
        const char* name;
        Op op;
        bool dirty;
    };
    // Floats must compare as their bits would: -0 over 0 is a change, and a NaN over the same NaN
    // is not. A plain == would get both wrong. The same number under another type is also a
    // change.
    const std::vector<Case> cases = {
        {"same int", [](auto& s) { s.SetInt("i", 1); }, false},
        {"other int", [](auto& s) { s.SetInt("i", 2); }, true},
        {"same float", [](auto& s) { s.SetFloat("f", 0.f); }, false},
        {"zero to minus zero", [](auto& s) { s.SetFloat("f", -0.f); }, true},
        {"same NaN", [](auto& s) { s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()); }, false},
        {"same text", [](auto& s) { s.SetString("t", "x"); }, false},
        {"same number, other type", [](auto& s) { s.SetFloat("i", 1.f); }, true},
        {"delete absent", [](auto& s) { s.DeleteKey("nope"); }, false},
        {"delete present", [](auto& s) { s.DeleteKey("t"); }, true},
        {"refused text", [](auto& s) { s.SetString("t", "\xff"); }, false},
        {"delete all", [](auto& s) { s.DeleteAll(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceStore store;
        EXPECT_FALSE(store.Dirty());
        store.SetInt("i", 1);
        store.SetFloat("f", 0.f);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("t", "x");
        EXPECT_TRUE(store.Dirty());
        // Every case starts from the same four values already flushed, so Dirty afterwards depends
        // on the operation alone.
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(store.Dirty());
        // The change count moves exactly when a value did: readers that keep
        // what they read until it moves see every change, and only those.
        const uint64_t changes = store.Changes();
        c.op(store);
        EXPECT_EQ(store.Dirty(), c.dirty);
        // Only inequality is checked, so the count may move by any step for one change.
        EXPECT_EQ(store.Changes() != changes, c.dirty);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.Changes() != changes, c.dirty) << "a flush is no change";
    }
}

TEST(PreferenceStore, RefusesInvalidUtf8WithAWarning) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The cases sit on the edges of UTF-8. F4 8F BF BF is U+10FFFF, the last code point, and F4 90
    // 80 80 is the one past it. C0 AF spends two bytes on a slash that needs one, and ED A0 80
    // would be the surrogate U+D800.
    const std::vector<Case> cases = {
        {"two-byte", "\xc3\xa9", true},
        {"three-byte", "\xe2\x82\xac", true},
        {"four-byte", "\xf0\x9f\x8c\xbf", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"NUL inside", std::string("a\0b", 3), true},
        {"stray continuation", "\x80", false},
        {"cut short", "\xe2\x82", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three-byte", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"not a lead byte", "\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded r;
        // The same bytes go in once as a value and once as a key, so an invalid case must give two
        // warnings, one for each refused call, and leave neither key behind.
        r.store.SetString("text", c.text);
        r.store.SetInt(c.text, 1);
        EXPECT_EQ(r.store.HasKey("text"), c.valid);
        EXPECT_EQ(r.store.HasKey(c.text), c.valid);
        EXPECT_EQ(r.warnings.size(), c.valid ? 0u : 2u);
    }
}

TEST(PreferenceStore, PersistsAcrossStoresOnOneFile) {
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    {
        // Each round's store is gone before the next one opens the file, so values can only pass
        // between them through the disk.
        Recorded first(file);
        first.store.Load();
        first.store.SetInt("max", INT_MAX);
        first.store.SetInt("min", INT_MIN);
        first.store.SetFloat("volume", 0.6f);
        first.store.SetString("name", "Bramble");
        first.store.SetString("gone", "soon");
        ASSERT_TRUE(first.store.Flush());
        EXPECT_TRUE(first.warnings.empty());
    }
    {
        Recorded second(file);
        second.store.Load();
        EXPECT_TRUE(second.trace.empty());  // loading is not a change
        EXPECT_FALSE(second.store.Dirty());
        EXPECT_EQ(second.store.Keys(), (std::vector<std::string>{"gone", "max", "min", "name", "volume"}));
        EXPECT_EQ(second.store.GetInt("max"), INT_MAX);
        EXPECT_EQ(second.store.GetInt("min"), INT_MIN);
        EXPECT_EQ(second.store.GetFloat("volume"), 0.6f);
        EXPECT_EQ(second.store.GetString("name"), "Bramble");
        second.store.DeleteKey("gone");
        // Turns a stored int into a float, so the third round can check that the file took over
        // the new type along with the value.
        second.store.SetFloat("max", 2.5f);
        ASSERT_TRUE(second.store.Flush());
    }
    {
        Recorded third(file);
        third.store.Load();
        EXPECT_EQ(third.store.Keys(), (std::vector<std::string>{"max", "min", "name", "volume"}));
        EXPECT_EQ(third.store.KindOf("max"), Kind::Float);
        EXPECT_EQ(third.store.GetFloat("max"), 2.5f);
        // Flushing an emptied store has to replace the old file. The fourth store then loads no
        // keys and gives no warning, so an empty set is a valid file.
        third.store.DeleteAll();
        ASSERT_TRUE(third.store.Flush());
    }
    Recorded fourth(file);
    fourth.store.SetInt("stale", 1);  // Load replaces what is in memory
    const uint64_t changes = fourth.store.Changes();
    fourth.store.Load();
    EXPECT_TRUE(fourth.store.Keys().empty());
    EXPECT_NE(fourth.store.Changes(), changes) << "what a reader kept is stale after a load";
    EXPECT_TRUE(fourth.warnings.empty());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"prefs.json"});
}

TEST(PreferenceStore, FlushWritesOnlyWhenDirty) {
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    PreferenceStore store(file);
    store.Load();
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(file));  // nothing to say yet

    store.SetInt("n", 1);
    ASSERT_TRUE(store.Flush());
    // With the file gone, a needless write would show by bringing it back. The store does not
    // notice the removal, since its own values are unchanged since the last flush.
    fs::remove(file);
    store.SetInt("n", 1);  // same value: no write needed
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(file));
}

TEST(PreferenceStore, FloatsComeBackBitForBit) {
    // Values that a careless text form would alter. 16777217 is 2^24 + 1, which a float cannot
    // hold, so the literal is already 16777216 here. The smallest denormals can collapse to zero,
    // and a NaN written simply as "nan" would lose its sign and the payload in 0x7fa12345.
    const std::vector<float> floats = {
        0.6f,
        0.1f,
        1.f / 3.f,
        -0.f,
        16777217.f,
        std::nextafter(1.f, 2.f),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        FromBits(0xffc00000u),  // negative NaN
        FromBits(0x7fa12345u),  // NaN with a payload
    };
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    {
        PreferenceStore store(file);
        for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        ASSERT_TRUE(store.Flush());
    }
    Recorded loaded(file);
    loaded.store.Load();
    // The streamed warnings[0] is evaluated only when the check fails, and then the list has at
    // least one entry.
    ASSERT_TRUE(loaded.warnings.empty()) << loaded.warnings[0];
    // Looked up by name rather than by position in Keys, because sorting puts f10 before f2.
    for (size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        ASSERT_EQ(loaded.store.KindOf(key), Kind::Float) << key;
        EXPECT_EQ(Bits(loaded.store.GetFloat(key)), Bits(floats[i])) << key << " = " << floats[i];
    }
}

TEST(PreferenceStore, KeysWithOddCharactersPersist) {
    const std::vector<std::string> keys = {
        "", " ", "two words", "\"", "\\", "a\nb", "tab\there", "all", "=", "{\"json\": 1}",
        std::string("nul\0byte", 8), "größe", "🌿 bramble", "\x7f"};
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    {
        PreferenceStore store(file);
        // Each value contains its own key, so two entries swapped by bad escaping would be
        // noticed. The added newline and quotes put values through the same escaping as keys.
        for (const auto& key : keys) store.SetString(key, key + "\n\"value\"");
        ASSERT_TRUE(store.Flush());
    }
    Recorded loaded(file);
    loaded.store.Load();
    EXPECT_TRUE(loaded.warnings.empty());
    std::vector<std::string> sorted = keys;
    // std::string orders by unsigned bytes, so keys beginning with a multi-byte character sort
    // after the ASCII ones. Keys must use that same order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(loaded.store.Keys(), sorted);
    for (const auto& key : keys) EXPECT_EQ(loaded.store.GetString(key), key + "\n\"value\"");
}

// The smallest complete file with one value in it. Each entry under "values" is an object whose
// single member names the type: "int" holds a number, while "float" and "text" both hold strings.
constexpr const char* Valid = R"({"format": "brambleon-preferences", "version": 1, "values": {"n": {"int": 1}}})";

// Puts the given text into a correct outer object without checking or escaping it, so whatever
// makes the file unreadable lies in the values part.
std::string ValidWith(const std::string& values) {
    return R"({"format": "brambleon-preferences", "version": 1, "values": )" + values + "}";
}

TEST(PreferenceStore, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // One bad entry is enough to refuse a whole file. The truncated case keeps 40 characters of
    // Valid and ends inside the word "version". 3000000000 is refused because it exceeds INT_MAX,
    // 2147483647, and "0.5x" because the number must take up the entire string.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"only whitespace", " \n"},
        {"garbage", std::string("\0\x01garbage\xff", 11)},
        {"truncated JSON", std::string(Valid).substr(0, 40)},
        {"array", "[1, 2, 3]"},
        {"no format tag", R"({"version": 1, "values": {}})"},
        {"wrong format tag", R"({"format": "savegame", "version": 1, "values": {}})"},
        {"newer version", R"({"format": "brambleon-preferences", "version": 2, "values": {}})"},
        {"values not an object", ValidWith("[]")},
        {"value not an object", ValidWith(R"({"n": 1})")},
        {"unknown type", ValidWith(R"({"n": {"bool": true}})")},
        {"two types at once", ValidWith(R"({"n": {"int": 1, "text": "1"}})")},
        {"int with a fraction", ValidWith(R"({"n": {"int": 1.5}})")},
        {"int out of range", ValidWith(R"({"n": {"int": 3000000000}})")},
        {"float not text", ValidWith(R"({"n": {"float": 0.5}})")},
        {"float text not a number", ValidWith(R"({"n": {"float": "half"}})")},
        {"float text trailing", ValidWith(R"({"n": {"float": "0.5x"}})")},
        {"text not a string", ValidWith(R"({"n": {"text": 5}})")},
        {"invalid UTF-8 in a text", ValidWith("{\"n\": {\"text\": \"\xc3\x28\"}}")},
        {"invalid UTF-8 in a key", ValidWith("{\"\xff\": {\"int\": 1}}")},
        {"lone surrogate escape", ValidWith(R"({"n": {"text": "\udc00"}})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir.Path() / "prefs.json";
        const fs::path aside = dir.Path() / "prefs.json.broken-1";
        WritePlain(file, c.bytes);

        Recorded r(file);
        // Planted to show that Load empties the store even when it refuses the file, rather than
        // keeping what was in memory.
        r.store.SetInt("stale", 1);
        r.store.Load();
        EXPECT_TRUE(r.store.Keys().empty());
        EXPECT_FALSE(r.store.Dirty());
        ASSERT_EQ(r.warnings.size(), 1u);
        // The warning must name the path of the kept copy, since that is where the user's old data
        // now lies.
        EXPECT_NE(r.warnings[0].find(aside.string()), std::string::npos) << r.warnings[0];
        EXPECT_EQ(ReadWholeFile(aside), c.bytes);
        // Moved rather than copied, so the next Load does not meet the same broken file and warn
        // again.
        EXPECT_FALSE(fs::exists(file));

        // The game goes on and saves afresh beside the kept copy.
        r.store.SetInt("n", 2);
        ASSERT_TRUE(r.store.Flush());
        Recorded again(file);
        again.store.Load();
        EXPECT_TRUE(again.warnings.empty());
        EXPECT_EQ(again.store.GetInt("n"), 2);
        EXPECT_EQ(ReadWholeFile(aside), c.bytes);
    }
}

TEST(PreferenceStore, AWellFormedHandWrittenFileLoads) {
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    WritePlain(file, ValidWith(R"({"n": {"int": -4}, "v": {"float": "0.6"}, "s": {"text": "\u00e9"}})"));
    Recorded r(file);
    r.store.Load();
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(r.store.GetInt("n"), -4);
    EXPECT_EQ(r.store.GetFloat("v"), 0.6f);
    EXPECT_EQ(r.store.GetString("s"), "\xc3\xa9");
}

TEST(PreferenceStore, ASecondBrokenFileKeepsTheFirstCopy) {
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    Recorded r(file);
    WritePlain(file, "first broken");
    r.store.Load();
    WritePlain(file, "second broken");
    r.store.Load();
    // The path is free because the previous Load moved the broken file away. A folder there cannot
    // be read as a file either, and goes aside under the next number.
    fs::create_directory(file);  // not even a file
    r.store.Load();

    ASSERT_EQ(r.warnings.size(), 3u);
    // Copies are numbered from 1 and the warnings from 0, hence the i - 1.
    for (int i = 1; i <= 3; ++i) {
        const std::string aside = file.string() + ".broken-" + std::to_string(i);
        EXPECT_NE(r.warnings[i - 1].find(aside), std::string::npos) << r.warnings[i - 1];
    }
    EXPECT_EQ(ReadWholeFile(file.string() + ".broken-1"), "first broken");
    EXPECT_EQ(ReadWholeFile(file.string() + ".broken-2"), "second broken");
    EXPECT_TRUE(fs::is_directory(file.string() + ".broken-3"));
}

TEST(PreferenceStore, FailedFlushWarnsOnceStaysDirtyAndRetries) {
    TempFolder dir;
    const fs::path folder = dir.Path() / "data";
    const fs::path file = folder / "prefs.json";
    Recorded r(file);
    r.store.Load();
    EXPECT_TRUE(r.warnings.empty());  // no folder yet is just a first run

    r.store.SetInt("n", 1);
    // Flush does not create the missing parent folder, so it fails here until the test makes one.
    EXPECT_FALSE(r.store.Flush());
    EXPECT_TRUE(r.store.Dirty());
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find(file.string()), std::string::npos) << r.warnings[0];
    EXPECT_FALSE(r.store.Flush());  // the next frame: still failing, said already
    EXPECT_EQ(r.warnings.size(), 1u);

    fs::create_directory(folder);
    // The value that could not be written earlier is still pending, so this succeeds without
    // another SetInt.
    EXPECT_TRUE(r.store.Flush());
    EXPECT_FALSE(r.store.Dirty());
    PreferenceStore check(file);
    check.Load();
    EXPECT_EQ(check.GetInt("n"), 1);

    fs::remove_all(folder);
    // A new value is needed to make the store dirty again; without it Flush would have nothing to
    // write and would return true.
    r.store.SetInt("n", 2);
    EXPECT_FALSE(r.store.Flush());
    EXPECT_EQ(r.warnings.size(), 2u);  // a new run of failures is reported again
}

// ---- A writer killed at any moment leaves the old frame or the new one. ----

std::string TextFor(int n) {
    std::string text;
    for (int i = 0; text.size() < 4 * 1024; ++i) text += "frame " + std::to_string(n) + " line " + std::to_string(i) + "\n";
    return text;
}

// Derives four values from n, so they agree only if they come from one frame: n = 6 gives n2 = 12
// and half = 3.0. It changes memory only; the frame reaches the file as a whole at the caller's
// Flush.
void WriteFrame(PreferenceStore& store, int n) {
    store.SetInt("n", n);
    store.SetInt("n2", 2 * n);
    store.SetFloat("half", static_cast<float>(n) / 2.f);
    store.SetString("text", TextFor(n));
}

// Runs in the forked child: no gtest here, only exit codes. It tells the
// parent once its first frame is on disk, so each run gets at least that far
// and the kill lands somewhere in the frames after it.
[[noreturn]] void WriteFramesUntilKilled(const fs::path& file, int readyFd) {
    // Any warning ends the child with code 2. Each way out has its own exit code, which the parent
    // prints when the writer was not killed as planned.
    PreferenceStore store(file, {}, [](const std::string&) { ::_exit(2); });
    store.Load();
    // Carries on from the last saved frame, so numbers keep rising from one child to the next, as
    // the parent's check against lastN requires. With no file yet, -1 makes the first frame 0.
    int n = store.GetInt("n", -1);
    if (store.HasKey("n") && store.GetInt("n2") != 2 * n) ::_exit(3);
    WriteFrame(store, ++n);
    if (!store.Flush()) ::_exit(4);
    char ready = 'r';
    // One byte is enough, as the parent only waits for its arrival. It must come after the Flush,
    // or the kill could land before this child's first frame is on disk.
    if (::write(readyFd, &ready, 1) != 1) ::_exit(5);
    // Bounds the child's life at about ten seconds, so it does not write forever if the kill never
    // comes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        WriteFrame(store, ++n);
        if (!store.Flush()) ::_exit(6);
    }
    ::_exit(7);
}

TEST(PreferenceStoreCrash, KilledWriterLeavesOldOrNewFrame) {
    constexpr int Kills = 250;
    TempFolder dir;
    const fs::path file = dir.Path() / "prefs.json";
    // A fixed seed repeats the same series of delays from run to run, though where a kill lands
    // still depends on scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> sleepMicros(0, 3000);

    int lastN = -1;
    int interruptedWrites = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child does not come back from this branch, so the rest of the loop and the later
        // tests run in the parent alone.
        if (child == 0) {
            ::close(pipeFds[0]);
            WriteFramesUntilKilled(file, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char ready = 0;
        // Blocks until the child reports its first frame. The parent has closed its own write end,
        // so if the child exits early the read returns 0 instead of waiting forever.
        const ssize_t got = ::read(pipeFds[0], &ready, 1);
        ::close(pipeFds[0]);
        ::usleep(static_cast<useconds_t>(sleepMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Collecting the child matters for more than its status: until then its pid still exists,
        // and the temporary it left could pass for that of a live writer.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(got == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        // Only the one interrupted write may have left something beside the file.
        std::vector<std::string> names = Listing(dir.Path());
        // Taking out the target leaves only what the interrupted write may have dropped.
        std::erase(names, "prefs.json");
        // At most one, because a child has one write in progress at a time and the Load of the
        // previous round cleared any earlier leftover.
        ASSERT_LE(names.size(), 1u) << names[0] << ", " << names[1];
        if (!names.empty()) {
            // Searching back from position 0 can match only at the start, so this tests for a
            // prefix.
            ASSERT_EQ(names[0].rfind(".prefs.json.tmp-", 0), 0u) << names[0];
            ++interruptedWrites;
        }

        Recorded check(file);
        // Load does the cleanup as well as the reading: the listing checked below no longer has
        // the temporary in it.
        check.store.Load();
        ASSERT_TRUE(check.warnings.empty()) << check.warnings[0];
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"prefs.json"});  // leftover cleaned up
        ASSERT_EQ(check.store.Keys(), (std::vector<std::string>{"half", "n", "n2", "text"}));
        const int n = check.store.GetInt("n", -1);
        // Every run finished at least one frame, and a finished frame survives the kill.
        ASSERT_GT(n, lastN);
        ASSERT_EQ(check.store.GetInt("n2", -1), 2 * n);
        // An exact comparison is right here, as both sides use the same expression and floats are
        // stored bit for bit.
        ASSERT_EQ(check.store.GetFloat("half", -1.f), static_cast<float>(n) / 2.f);
        ASSERT_EQ(check.store.GetString("text"), TextFor(n));
        lastN = n;
    }
    // Without this the test could pass by only ever killing between writes.
    EXPECT_GT(interruptedWrites, 0);
}

}  // namespace
}  // namespace engine
