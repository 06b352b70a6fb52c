// The cloud import as the game runs it (AutoSave::StartCloudFetch): the
// query for the signed-in player's object in the local cloud folder, the
// download of its save file on the store's worker, the check of the bytes,
// and the move to the save path. For any object file and any downloaded file:
// - a save already at the save path is never replaced;
// - whatever reaches the save path is the store's file, whole, and passes the
//   format check; nothing from outside the store ever gets there;
// - a save the slot itself would load is never refused;
// - the cloud folder is only read, and nothing is left behind in the data
//   folder but the save (no staging file, no temporaries).
//
// Input: one flag byte, the object's JSON, "\n====\n", the store's file.
// Flag bit 0: the file is a body given a right save header. Bit 1: a save of
// the player's own is already in place.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "adventure/SaveSlot.h"
#include "app/Game.h"
#include "engine/core/World.h"
#include "game/shell/AutoSave.h"
#include "game/shell/CloudSaveFile.h"
#include "services/Services.h"

namespace {

namespace saveformat = adventure::saveformat;
constexpr const char* kUser = "ant-player";


std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A valid save of the bundled content, kept outside the store: an object
// that names it must not bring it in.
std::string OutsideSave() {
    adventure::SaveData d;
    d.label = "outside";
    d.scene = "1_LOCATION";
    return saveformat::Encode(d);
}

struct Game {
    fuzz::fs::path data, cloud;
    std::unique_ptr<engine::World> world;
    int uses = 0;

    Game() : data(fuzz::FreshFolder("data")), cloud(fuzz::FreshFolder("cloud")) {}

    engine::World& Get() {
        if (world && ++uses <= 2000) return *world;
        world.reset();
        uses = 0;
        engine::WorldSettings settings;
        settings.dataDir = data;
        services::ServiceSettings s;
        s.signIn = true;
        s.userId = kUser;
        s.cloudDir = cloud;
        world = app::CreateGameWorld(settings, s, BRAMBLEON_CONTENT_DIR);
        auto& svc = *world->FindShared<services::Services>();
        svc.signIn.Initialize({});
        svc.signIn.Activate();
        svc.signIn.Authenticate({});
        world->Step();  // the sign-in completes on the frame
        FUZZ_CHECK(svc.signIn.LocalUserId() == kUser, "the harness could not sign in");
        return *world;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Game game;
    static const std::string outside = OutsideSave();
    const uint8_t flags = data[0];
    const auto [object, rest] = fuzz::SplitAt(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                              "\n====\n");
    const std::string file = (flags & 1) ? saveformat::Frame(rest) : std::string(rest);
    const bool ownSave = flags & 2;

    engine::World& world = game.Get();
    auto& svc = *world.FindShared<services::Services>();
    const fuzz::fs::path dataDir = fuzz::FreshFolder("data");
    const fuzz::fs::path cloud = fuzz::FreshFolder("cloud");
    fuzz::fs::create_directories(cloud / "CloudSave");
    fuzz::fs::create_directories(cloud / "files");
    fuzz::WriteBytes(cloud / "CloudSave" / "a1.json", object);
    fuzz::WriteBytes(cloud / "files" / "ant-save.save", file);
    fuzz::WriteBytes(cloud / "outside.save", outside);
    const auto cloudBefore = fuzz::Listing(cloud);

    const fuzz::fs::path savePath = dataDir / adventure::SaveSlot::FileName;
    const std::string own = saveformat::Frame("{\"own\": true}");
    if (ownSave) fuzz::WriteBytes(savePath, own);

    bool& flag = world.Shared<game::AutoSaveShared>().fileLoadedFromCloud;
    flag = false;
    game::AutoSave::StartCloudFetch(world);
    // The query's answer, the download's end and the placing each come in a frame.
    for (int i = 0; i < 4; ++i) {
        svc.WaitIdle();
        world.Step();
    }

    FUZZ_CHECK(fuzz::Listing(cloud) == cloudBefore, "the import changed the cloud folder");
    FUZZ_CHECK(fuzz::ReadBytes(cloud / "CloudSave" / "a1.json") == std::string(object), "the object file changed");
    FUZZ_CHECK(fuzz::ReadBytes(cloud / "files" / "ant-save.save") == file, "the store's file changed");

    const auto left = fuzz::Listing(dataDir);
    const std::optional<std::string> placed = fuzz::ReadBytes(savePath);
    if (ownSave) {
        FUZZ_CHECK(placed == own, "the player's own save was replaced");
        FUZZ_CHECK(!flag, "an import was reported over the player's own save");
    } else if (flag) {
        FUZZ_CHECK(placed == file, "what was placed is not the store's file");
        std::string why;
        FUZZ_CHECK(game::cloudsave::IsSaveOfOurFormat(*placed, &why), "placed a file that fails the check: " + why);
    } else {
        FUZZ_CHECK(!placed, "a save appeared without the import saying so");
    }
    const std::vector<std::string> onlySave =
        placed ? std::vector<std::string>{adventure::SaveSlot::FileName} : std::vector<std::string>{};
    // The world's own preference file may be there too.
    std::vector<std::string> others;
    for (const auto& n : left)
        if (n != "preferences.json") others.push_back(n);
    FUZZ_CHECK(others == onlySave, "left in the data folder:\n" + Joined(left));

    // A proper object for our player naming the store's file, and a file the
    // slot would load: the import must have taken it.
    const auto j = nlohmann::json::parse(object, nullptr, false);
    const bool proper = j.is_object() && j.contains("playerID") && j["playerID"] == kUser && j.contains("saveFile") &&
                        j["saveFile"] == nlohmann::json{{"file", "ant-save.save"}};
    std::string why;
    if (proper && !ownSave && saveformat::Decode(file, world, &why))
        FUZZ_CHECK(flag, "the import refused a save the slot would load");
    return 0;
}
