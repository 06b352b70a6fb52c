/*
 * Checks that a game can be written to its save slot and read back, and that a damaged save is
 * refused without touching the running game. Play builds a state that differs from the start
 * values; tests save it, then load it in a new run or corrupt it first. Sealed puts a matching
 * length and checksum around an edited body, so that the reader behind the header checks is
 * reached too. Order counts within a test: a scene change takes effect on the next frame, so
 * Frames(1) comes before the new scene is looked at.
 */
#include <cmath>
#include <random>
#include <set>

#include "AdventureFixture.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/SaveSlot.h"
#include "adventure/TriggerArea.h"
#include "engine/io/AtomicFile.h"

using namespace advtest;
namespace sf = adventure::saveformat;

namespace {

// No start items are given here, so what a test finds in the inventory is what was added or
// loaded.
const char* kAssets = R"({
  "globalVariables": [{"id": 36, "initial": false}, {"id": 10, "initial": true}, {"id": 11, "initial": false}],
  "items": [{"name": "Palka", "id": 3}, {"name": "Pugovka", "id": 5}, {"name": "Vetka", "id": 6}],
  "sequences": [{"name": "Nothing", "actions": []}]})";

// SetLocal and GetLocal take a position in localVariables, not an id: index 2 is the variable with
// id 9, the one that starts as true. Shed is inactive, to show that a hotspot's state is kept even
// when its object is not live.
const char* kMeadow = R"({"name": "Meadow", "buildIndex": 0,
  "localVariables": [{"id": 7}, {"id": 8}, {"id": 9, "value": true}],
  "objects": [
    {"name": "Stuff", "children": [
      {"name": "Door", "components": [{"type": "Hotspot", "size": [10, 10], "use": {"sequence": "Nothing"},
         "items": [{"item": 3, "sequence": "Nothing"}, {"item": 5, "sequence": "Nothing"}]}]},
      {"name": "Shed", "active": false, "components": [{"type": "Hotspot", "size": [10, 10]}]}]},
    {"name": "Ledge", "components": [{"type": "TriggerArea", "size": [10, 10]}]}]})";

const char* kBurrow = R"({"name": "Burrow", "buildIndex": 1, "localVariables": [{"id": 1}, {"id": 2}]})";

Game MakeGame() { return Game(kAssets, {kMeadow, kBurrow}); }

fs::path SavePath(Game& g) { return g.DataDir() / adventure::SaveSlot::FileName; }

// A header around any body, with a right length and checksum.
std::string Sealed(const std::string& body, uint32_t version = sf::Version) {
    // The header is 8 bytes of magic, then version, body length and checksum at offsets 8, 12 and
    // 16, each in 4 bytes with the lowest first. A body of 2 bytes has the length 02 00 00 00.
    // Tests below edit the header by these offsets.
    std::string out(sf::Magic, sizeof sf::Magic);
    for (uint32_t v : {version, static_cast<uint32_t>(body.size()), sf::Crc32(body)})
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out + body;
}

// Finds what the loader has moved aside, by the ".broken-" in its name. Folders are returned as
// well as files.
std::vector<fs::path> BrokenFiles(Game& g) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(g.DataDir()))
        if (e.path().filename().string().find(".broken-") != std::string::npos) out.push_back(e.path());
    return out;
}

// A game in the middle of things: two scenes visited, everything switched.
void Play(Game& g) {
    auto& fw = g.Fw();
    g.Enter("Meadow");
    // Both globals are set against their initial values, since a load that did nothing would
    // otherwise pass.
    fw.SetGlobal(36, true);
    fw.SetGlobal(10, false);
    fw.SetLocal(0, true);
    fw.SetLocal(2, false);
    auto* door = fw.FindHotspot("Door");
    door->Use().disabled = true;
    door->ItemInteractions()[1].disabled = true;
    fw.FindHotspot("Shed")->TurnOff();  // on an inactive object
    g.W().FindObject("Ledge")->Find<adventure::TriggerArea>()->SetOn(false);
    // 5 goes in before 3, so that the saved list shows the order of picking up and not the order
    // of ids.
    fw.GetInventory().Add(5);
    fw.GetInventory().Add(3);
    fw.GetInventory().SetSelectedItem(3);
    // A failed ASSERT returns from Play alone, not from the test that called it. It also needs
    // Play to return void.
    ASSERT_TRUE(fw.ChangeScene("Burrow"));
    g.Frames(1);
    // From here on the locals are Burrow's: index 1 is its variable with id 2. Before the frame
    // above, the call could not have been meant for this scene.
    fw.SetLocal(1, true);
    g.Player().position = {12.5f, -3, 0};
    g.Player().names = {"AntScared", "AntScaredWalk", "AntScaredRun"};
}

}  // namespace

TEST(AdventureSaveSlot, ASavedGameComesBackWholeInANewRun) {
    Game g = MakeGame();
    Play(g);
    int finished = 0;
    // FinishedSaving fires inside SaveGame, so the count is already 1 when the call returns.
    g.Fw().FinishedSaving().Add([&] { ++finished; });
    g.NewTrace();
    ASSERT_TRUE(g.Fw().SaveGame("after the burrow"));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(g.NewTrace(), (std::vector<std::string>{"save slot 1 written"}));
    EXPECT_TRUE(g.Fw().HasSavedGame());
    auto bytes = engine::ReadWholeFile(SavePath(g));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 8), "BRMBSAVE");

    // Begins a new run over the same data folder; what is found after this can have come from the
    // file alone.
    g.Restart();
    auto& fw = g.Fw();
    g.Enter("Meadow");  // the main menu of this test
    g.NewTrace();
    ASSERT_TRUE(fw.LoadGame());
    g.Frames(1);
    EXPECT_EQ(Only(g.NewTrace(), {"save", "scene"}), (std::vector<std::string>{"save slot 1 loaded", "scene Burrow"}));
    EXPECT_EQ(fw.GetSaveSlot().Label(), "after the burrow");
    EXPECT_TRUE(fw.GetGlobal(36));
    EXPECT_FALSE(fw.GetGlobal(10));
    // Loading sets the current value of 36 to true and must leave its initial value as the assets
    // give it.
    EXPECT_FALSE(fw.GetGlobalInitial(36));
    EXPECT_EQ(fw.GetLocal(1), std::optional<bool>(true));
    EXPECT_EQ(fw.GetInventory().Items(), (std::vector<int>{5, 3}));
    EXPECT_EQ(fw.GetInventory().SelectedItem()->id, 3);
    EXPECT_EQ(g.Player().position, engine::Vec3(12.5f, -3, 0));
    EXPECT_EQ(g.Player().names.walk, "AntScaredWalk");

    // The scene left before saving keeps what it had.
    ASSERT_TRUE(fw.ChangeScene("Meadow"));
    g.Frames(1);
    EXPECT_EQ(fw.GetLocal(0), std::optional<bool>(true));
    EXPECT_EQ(fw.GetLocal(2), std::optional<bool>(false));
    auto* door = fw.FindHotspot("Door");
    EXPECT_TRUE(door->Use().disabled);
    EXPECT_FALSE(door->ItemInteractions()[0].disabled);
    EXPECT_TRUE(door->ItemInteractions()[1].disabled);
    EXPECT_FALSE(fw.FindHotspot("Shed")->IsOn());
    EXPECT_FALSE(g.W().FindObject("Ledge")->Find<adventure::TriggerArea>()->IsOn());
}

TEST(AdventureSaveSlot, SceneDataIsKeptOnLeavingUnlessTheChangeSaysNot) {
    Game g = MakeGame();
    auto& fw = g.Fw();
    g.Enter("Meadow");
    fw.SetLocal(0, true);
    fw.ChangeScene("Burrow");
    g.Frames(1);
    fw.ChangeScene("Meadow");
    g.Frames(1);
    EXPECT_EQ(fw.GetLocal(0), std::optional<bool>(true));

    // Left without saving its data: the next visit finds what was kept before.
    fw.SetLocal(1, true);
    // The second argument leaves the scene without storing it. Local 1 was set after the last
    // storing, so it falls back to false, while local 0 keeps the true stored on the first
    // leaving.
    fw.ChangeScene("Burrow", true);
    g.Frames(1);
    fw.ChangeScene("Meadow");
    g.Frames(1);
    EXPECT_EQ(fw.GetLocal(0), std::optional<bool>(true));
    EXPECT_EQ(fw.GetLocal(1), std::optional<bool>(false));

    // Asking for the scene we are in does nothing unless told to reload it.
    g.NewTrace();
    // Being there already counts as success, though no change is started. The third argument
    // forces the reload, which then gives the single scene line.
    EXPECT_TRUE(fw.ChangeScene("Meadow"));
    EXPECT_FALSE(fw.IsChangingScene());
    EXPECT_TRUE(fw.ChangeScene("Meadow", false, true));
    g.Frames(1);
    EXPECT_EQ(Only(g.NewTrace(), {"scene"}), (std::vector<std::string>{"scene Meadow"}));
    EXPECT_FALSE(fw.ChangeScene("Nowhere"));
    EXPECT_TRUE(g.Logged("\"Nowhere\""));

    // A new game forgets every scene.
    fw.ClearStoredSceneData();
    // The second argument matters here: without it, leaving Meadow would store local 0 as true
    // again, right after the clearing, and the reload would find it.
    fw.ChangeScene("Meadow", true, true);
    g.Frames(1);
    EXPECT_EQ(fw.GetLocal(0), std::optional<bool>(false));
}

TEST(AdventureSaveSlot, AFailedWriteIsNeverReportedAsASave) {
    Game g = MakeGame();
    g.Enter("Meadow");
    int finished = 0;
    g.Fw().FinishedSaving().Add([&] { ++finished; });
    // Something that is not a file sits where the save goes.
    fs::create_directories(SavePath(g) / "in-the-way");
    g.NewTrace();
    EXPECT_FALSE(g.Fw().SaveGame());
    EXPECT_EQ(finished, 0);
    auto trace = g.NewTrace();
    // The two messages do not contain each other, so each filter picks out its own outcome.
    ASSERT_FALSE(Only(trace, {"save slot 1 not written"}).empty());
    EXPECT_TRUE(Only(trace, {"save slot 1 written"}).empty());

    engine::World bare;  // no data folder at all
    adventure::RegisterAdventure(bare);
    EXPECT_FALSE(adventure::Framework::Of(bare).SaveGame());
    EXPECT_FALSE(adventure::Framework::Of(bare).LoadGame());
}

// A folder in the slot's place is an unusable save like any other: the
// loading says so once and puts it aside (contents and all), and the next
// save writes a real file.
TEST(AdventureSaveSlot, AFolderInTheSlotsPlaceIsMovedAsideOnLoading) {
    Game g = MakeGame();
    g.Enter("Meadow");
    fs::create_directories(SavePath(g) / "in-the-way");
    g.NewTrace();
    EXPECT_FALSE(g.Fw().LoadGame());
    auto trace = Only(g.NewTrace(), {"save slot 1"});
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "save slot 1 rejected: a folder is in its place");
    auto broken = BrokenFiles(g);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(fs::is_directory(broken[0] / "in-the-way"));
    // The first load has already moved the folder away, so this one finds an empty place: it still
    // fails, but has nothing to report.
    EXPECT_FALSE(g.Fw().LoadGame());
    EXPECT_TRUE(Only(g.NewTrace(), {"save slot 1"}).empty()) << "said once";
    EXPECT_TRUE(g.Fw().SaveGame());
    EXPECT_TRUE(fs::is_regular_file(SavePath(g)));
}

TEST(AdventureSaveSlot, ABadFileIsMovedAsideReportedAndChangesNothing) {
    Game g = MakeGame();
    g.Enter("Meadow");
    g.Player().present = false;  // "player": null in the body, for one of the edits below
    ASSERT_TRUE(g.Fw().SaveGame());
    const std::string good = *engine::ReadWholeFile(SavePath(g));
    const std::string body = good.substr(sf::HeaderSize);
    std::string badCrc = good;
    // Offset 16 is the first byte of the checksum; magic, version, length and body stay right, so
    // nothing else can cause the refusal.
    badCrc[16] ^= 1;
    // Length and checksum fit the body, which leaves the version as the one thing wrong.
    std::string newer = Sealed(body, 2);
    // Edits the body and seals it again, so the refusal must come from the reader and not from the
    // checksum. The text to find must match the written JSON exactly, without spaces. If it is not
    // there, the check names it, and replace then throws, as npos lies past the end.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string b = body;
        size_t at = b.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return Sealed(b.replace(at, from.size(), to));
    };
    // The field why is a part of the expected trace line, not the whole of it.
    struct Case {
        const char* what;
        std::string bytes;
        std::string why;
    };
    // The cases go roughly in the order of the checks: header, length, checksum, JSON, then single
    // values. The absurd length is the bytes ff ff ff 7f, which is 2147483647, put on a body of 2
    // bytes. In the case of the global, globals[0] is id 10, although the assets declare 36 first.
    const std::vector<Case> cases = {
        {"empty", "", "the file is empty"},
        {"short", "BRMB", "truncated header"},
        {"another file", std::string(64, 'x'), "not a save file"},
        {"newer format", newer, "format version 2"},
        {"cut off", good.substr(0, good.size() - 5), "truncated (" + std::to_string(body.size() - 5)},
        {"bytes after it", good + "zz", "2 stray bytes"},
        {"wrong checksum", badCrc, "checksum mismatch"},
        {"absurd length", Sealed("{}").replace(12, 4, "\xff\xff\xff\x7f"), "is too large"},
        {"sealed but not JSON", Sealed("{\"scene\": "), "not valid JSON"},
        {"sealed but not a record", Sealed("[1, 2]"), "not a record"},
        {"unknown scene", replaced("\"scene\":\"Meadow\"", "\"scene\":\"Attic\""), "scene \"Attic\" is not in the build"},
        {"global value not a boolean", replaced("[10,true]", "[10,1]"), "globals[0] is not true or false"},
        {"unknown key", replaced("\"label\"", "\"lable\""), "unknown key \"lable\""},
        {"player far away", replaced("\"player\":null", "\"player\":{\"position\":[1e30,0,0],\"idle\":\"\",\"walk\":\"\",\"run\":\"\"}"),
         "player.position is out of range"},
    };
    // Set after the save was made, so the file holds false for 11. A refused load that had applied
    // even its globals would turn it back, and the last check of the loop would see it.
    g.Fw().SetGlobal(11, true);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine::WriteFileAtomically(SavePath(g), c.bytes));
        g.NewTrace();
        EXPECT_FALSE(g.Fw().LoadGame());
        auto trace = Only(g.NewTrace(), {"save slot 1"});
        ASSERT_EQ(trace.size(), 1u);
        // Searching backwards from position 0 can match at the start only, so this tests the
        // beginning of the line.
        EXPECT_EQ(trace[0].rfind("save slot 1 rejected: ", 0), 0u) << trace[0];
        EXPECT_NE(trace[0].find(c.why), std::string::npos) << trace[0];
        // Kept for a bug report, out of the way of the next save.
        EXPECT_FALSE(g.Fw().HasSavedGame());
        // There is exactly one because each round removes its own below; leftovers would make the
        // next round's count wrong.
        auto broken = BrokenFiles(g);
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(*engine::ReadWholeFile(broken[0]), c.bytes);
        fs::remove(broken[0]);
        // A scene change takes effect on a frame, so one started by mistake would not show without
        // this.
        g.Frames(1);
        EXPECT_EQ(g.W().ActiveSceneName(), "Meadow");
        EXPECT_TRUE(g.Fw().GetGlobal(11));
    }
}

// Thousands of random corruptions of a real save, half of them sealed again
// so that the body itself reaches the reader: each one is refused or makes a
// game that holds together; none brings the game down.
TEST(AdventureSaveSlot, CorruptedSavesNeverCrashAndNeverLoadNonsense) {
    Game g = MakeGame();
    Play(g);
    ASSERT_TRUE(g.Fw().SaveGame("fuzz"));
    const std::string good = *engine::ReadWholeFile(SavePath(g));

    // The seed is fixed, so a failing round comes up again when the test is repeated with the same
    // standard library.
    std::mt19937 rng(20260101);
    // Gives a number from 0 to n - 1. Zero is handled apart, because n - 1 would wrap round to the
    // largest size_t.
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int loaded = 0, refused = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        std::string b = good;
        // Odd rounds edit the body alone and get a new header; even rounds edit the whole file,
        // header included, and stay as they are.
        const bool reseal = round % 2 == 1;
        std::string body = reseal ? b.substr(sf::HeaderSize) : b;
        const int edits = 1 + static_cast<int>(pick(3));
        for (int e = 0; e < edits; ++e) {
            switch (pick(6)) {
                case 0: if (!body.empty()) body[pick(body.size())] ^= static_cast<char>(1 << pick(8)); break;
                // The new length may be anything from 0 to the present one, so this can only
                // shorten the text or leave it alone.
                case 1: body.resize(pick(body.size() + 1)); break;
                case 2: {
                    std::string junk(1 + pick(8), '\0');
                    for (auto& c : junk) c = static_cast<char>(pick(256));
                    body.insert(pick(body.size() + 1), junk);
                    break;
                }
                case 3: {
                    // The start may be the very end, and then n is 0 and nothing changes. The min
                    // keeps the run of zeros, 16 at the longest, inside the text.
                    size_t at = pick(body.size() + 1), n = std::min(body.size() - at, 1 + pick(16));
                    std::fill_n(body.begin() + static_cast<std::ptrdiff_t>(at), n, '\0');
                    break;
                }
                case 4: {  // a plausible edit: one digit or letter for another
                    if (body.empty()) break;
                    size_t at = pick(body.size());
                    body[at] = "0123456789-.,:[]{}\"tfnaeE"[pick(26)];
                    break;
                }
                default: {
                    // Copies a piece of up to 31 bytes to some other place, which can give doubled
                    // keys or entries. The substr is a copy of its own, so growing the text does
                    // not disturb it.
                    size_t at = pick(body.size() + 1), n = std::min(body.size() - at, pick(32));
                    body.insert(pick(body.size() + 1), body.substr(at, n));
                    break;
                }
            }
        }
        b = reseal ? Sealed(body) : body;
        // Every round goes through the loader's reading; some through the
        // whole file path as well (the writes and moves are what cost time).
        bool ok;
        // These are 60 of the 3000 rounds, all of them even, so the sealed bodies go through
        // Decode directly.
        if (round % 50 == 0) {
            ASSERT_TRUE(engine::WriteFileAtomically(SavePath(g), b));
            ok = g.Fw().LoadGame();
            if (!ok) {
                ASSERT_FALSE(g.Fw().HasSavedGame());
                // Clears away the refused file, so that they do not pile up over the rounds.
                for (auto& f : BrokenFiles(g)) fs::remove(f);
            }
        } else {
            auto data = sf::Decode(b, g.W(), nullptr);
            ok = data.has_value();
            // Apply gets data that Decode has accepted. The game is not restarted between rounds,
            // so each load lands on whatever the one before it left.
            if (ok) g.Fw().GetSaveSlot().Apply(*data);
        }
        if (ok) {
            ++loaded;
            // Lets a scene change asked for by the load happen, so that the checks see the game as
            // it settles.
            g.Frames(1);
            auto& fw = g.Fw();
            ASSERT_NE(g.W().FindSceneDef(g.W().ActiveSceneName()), nullptr);
            auto& items = fw.GetInventory().Items();
            for (int id : items) ASSERT_NE(g.W().Shared<adventure::ItemCatalog>().Find(id), nullptr);
            // A set drops duplicates, so equal sizes mean that no item is carried twice.
            ASSERT_EQ(std::set<int>(items.begin(), items.end()).size(), items.size());
            if (auto* held = fw.GetInventory().SelectedItem()) {
                ASSERT_TRUE(fw.GetInventory().Has(held->id));
            }
            auto p = g.Player().position;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        } else {
            ++refused;
        }
    }
    EXPECT_EQ(loaded + refused, rounds);
    // Half of the rounds are unsealed, 1500 of them, so going above that takes refusals of sealed
    // bodies too: the reader itself must be turning some away.
    EXPECT_GT(refused, rounds / 2);
    EXPECT_GT(loaded, 0);  // some sealed edits are harmless (a changed label, a flipped flag)
}
