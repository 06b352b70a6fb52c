// The save slot's reader, on any file at the slot's path, in a game made
// from the bundled content:
// - a save it refuses is moved aside byte for byte, never lost, and the slot
//   is empty afterwards; one it takes is left exactly as it was;
// - what it takes, written again and read again, is the same save (encode
//   then decode round-trips);
// - the check the cloud import makes before a save may appear never refuses
//   a save the slot itself would take.
//
// Input: the first byte chooses the form. Even: the rest is the file as it
// is. Odd: the rest is a body, given a right header (magic, version, length
// and checksum) so the search gets past the checksum to the record.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "adventure/SaveSlot.h"
#include "app/Game.h"
#include "engine/core/World.h"
#include "game/shell/CloudSaveFile.h"

namespace {

namespace saveformat = adventure::saveformat;


// One game for many inputs: its log grows with every refused save, so it is
// made again now and then.
engine::World& Game(const fuzz::fs::path& dataDir) {
    static std::unique_ptr<engine::World> world;
    static int uses = 0;
    if (!world || ++uses > 2000) {
        world.reset();
        engine::WorldSettings settings;
        settings.dataDir = dataDir;
        world = app::CreateGameWorld(settings, {}, BRAMBLEON_CONTENT_DIR);
        uses = 0;
    }
    return *world;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string bytes = (data[0] & 1) ? saveformat::Frame(rest) : std::string(rest);

    const fuzz::fs::path dir = fuzz::FreshFolder("data");
    engine::World& world = Game(dir);
    const fuzz::fs::path file = dir / adventure::SaveSlot::FileName;
    fuzz::WriteBytes(file, bytes);

    std::string why;
    const std::optional<adventure::SaveData> decoded = saveformat::Decode(bytes, world, &why);
    adventure::SaveSlot slot(world);
    const bool loaded = slot.Load();
    FUZZ_CHECK(loaded == decoded.has_value(), "the slot and the format disagree: " + why);

    if (!loaded) {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        FUZZ_CHECK(!slot.Exists(), "a refused save is still in place: " + why);
        const auto names = fuzz::Listing(dir);
        FUZZ_CHECK(names == std::vector<std::string>{std::string(adventure::SaveSlot::FileName) + ".broken-1"},
                   Joined(names));
        FUZZ_CHECK(fuzz::ReadBytes(dir / names[0]) == bytes, "the moved save's bytes changed");
        return 0;
    }
    FUZZ_CHECK(fuzz::ReadBytes(file) == bytes, "loading the save changed it");
    FUZZ_CHECK(fuzz::Listing(dir) == std::vector<std::string>{adventure::SaveSlot::FileName}, Joined(fuzz::Listing(dir)));

    std::string cloudWhy;
    FUZZ_CHECK(game::cloudsave::IsSaveOfOurFormat(bytes, &cloudWhy),
               "the cloud import refuses a save the slot takes: " + cloudWhy);

    const std::string again = saveformat::Encode(*decoded);
    std::string whyAgain;
    const std::optional<adventure::SaveData> redecoded = saveformat::Decode(again, world, &whyAgain);
    FUZZ_CHECK(redecoded.has_value(), "a save written from a loaded one is refused: " + whyAgain);
    FUZZ_CHECK(saveformat::Encode(*redecoded) == again, "encode then decode does not round-trip:\n" +
                                                            fuzz::Printable(again, 2000) + "\n" +
                                                            fuzz::Printable(saveformat::Encode(*redecoded), 2000));
    return 0;
}
