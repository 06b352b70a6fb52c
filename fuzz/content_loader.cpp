// The content loader, on the bundled content with one scene or manifest file
// replaced: the game is either made, or refused with a ContentError that
// names a file of the content folder. Nothing else may come out of it (no
// other exception, no crash), and the bundled files themselves load.
//
// Input: the first byte picks the file (its position among the sorted
// manifests, then the sorted scenes, modulo their number); the rest replaces it.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/Game.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace {

struct Content {
    fuzz::fs::path dir;
    std::vector<fuzz::fs::path> files;
    std::vector<std::string> bytes;

    Content() : dir(fuzz::FreshFolder("content")) {
        fuzz::fs::copy(BRAMBLEON_CONTENT_DIR, dir, fuzz::fs::copy_options::recursive);
        for (const char* sub : {"assets", "scenes"}) {
            std::vector<fuzz::fs::path> some;
            for (const auto& e : fuzz::fs::directory_iterator(dir / sub))
                if (e.path().extension() == ".json") some.push_back(e.path());
            std::sort(some.begin(), some.end());
            files.insert(files.end(), some.begin(), some.end());
        }
        for (const auto& f : files) bytes.push_back(*fuzz::ReadBytes(f));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Content content;
    const size_t which = data[0] % content.files.size();
    const std::string replacement(reinterpret_cast<const char*>(data) + 1, size - 1);
    const fuzz::fs::path& file = content.files[which];
    fuzz::WriteBytes(file, replacement);

    const fuzz::fs::path dataDir = fuzz::FreshFolder("data");
    engine::WorldSettings settings;
    settings.dataDir = dataDir;
    std::string refused;
    try {
        auto world = app::CreateGameWorld(settings, {}, content.dir);
    } catch (const engine::ContentError& e) {
        refused = e.what();
        FUZZ_CHECK(refused.find(content.dir.string()) != std::string::npos, "the error names no file: " + refused);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("not a content error: ") + e.what());
    }
    fuzz::WriteBytes(file, content.bytes[which]);
    if (replacement == content.bytes[which]) FUZZ_CHECK(refused.empty(), "the bundled content is refused: " + refused);
    return 0;
}
