// The installation's services.json, as the game reads it at start:
// - reading never changes the file;
// - a refused file leaves the settings exactly as they were;
// - what is said about a refused file never depends on the service keys'
//   values (they are secrets): the same file with other key values gets the
//   same answer, word for word;
// - the file and the same JSON applied in memory agree, and applying an
//   accepted file twice is the same as once.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "services/ServiceSettings.h"

namespace {

using nlohmann::json;
using services::ServiceSettings;

bool Same(const ServiceSettings& a, const ServiceSettings& b) {
    return a.dataDir == b.dataDir && a.userId == b.userId && a.signIn == b.signIn &&
           a.statsInitialised == b.statsInitialised && a.statsGameId == b.statsGameId && a.cloudDir == b.cloudDir &&
           a.cloudClass == b.cloudClass && a.linkSchemes == b.linkSchemes && a.storePageLink == b.storePageLink &&
           a.permissionAnswer == b.permissionAnswer && a.keys == b.keys;
}

// Settings that differ from the defaults in every field, so a partial write shows.
ServiceSettings Start() {
    ServiceSettings s;
    s.dataDir = "/data-before";
    s.userId = "user-before";
    s.signIn = true;
    s.statsInitialised = true;
    s.statsGameId = 77;
    s.cloudDir = "/cloud-before";
    s.cloudClass = "ClassBefore";
    s.linkSchemes = {"before"};
    s.storePageLink = "https://before";
    s.permissionAnswer = services::PermissionAnswer::Denied;
    s.keys = {{"before", "secret-before"}};
    return s;
}

// The same settings with every service key's text value replaced.
json OtherSecrets(json j) {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_object()) return j;
    int n = 0;
    for (auto& [name, value] : j["keys"].items())
        if (value.is_string()) value = "other-secret-" + std::to_string(n++);
    return j;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::AsString(data, size);
    const fuzz::fs::path dir = fuzz::FreshFolder("services");
    const fuzz::fs::path file = dir / "services.json";
    fuzz::WriteBytes(file, bytes);

    ServiceSettings fromFile = Start();
    std::string fileError;
    const bool fileOk = services::LoadServiceSettings(file, fromFile, &fileError);
    FUZZ_CHECK(fuzz::ReadBytes(file) == bytes, "reading services.json changed it");
    FUZZ_CHECK(fuzz::Listing(dir) == std::vector<std::string>{"services.json"}, "reading services.json made files");
    if (!fileOk) FUZZ_CHECK(Same(fromFile, Start()), "a refused file changed the settings: " + fileError);
    FUZZ_CHECK(fileOk == fileError.empty(), "ok " + std::to_string(fileOk) + ", error: " + fileError);

    const json j = json::parse(bytes, nullptr, false);
    if (j.is_discarded()) {
        FUZZ_CHECK(!fileOk, "invalid JSON was accepted");
        FUZZ_CHECK(fileError == "service settings: " + file.string() + " is not valid JSON", fileError);
        return 0;
    }

    ServiceSettings inMemory = Start();
    std::string memoryError;
    const bool memoryOk = services::ApplyServiceSettings(j, inMemory, &memoryError);
    FUZZ_CHECK(memoryOk == fileOk, "file: " + fileError + " / in memory: " + memoryError);
    FUZZ_CHECK(memoryError == fileError, "file: " + fileError + " / in memory: " + memoryError);
    if (!memoryOk) FUZZ_CHECK(Same(inMemory, Start()), "refused JSON changed the settings: " + memoryError);
    if (memoryOk) {
        // Only folder paths may differ: the file's are taken from its folder.
        ServiceSettings a = fromFile, b = inMemory;
        a.dataDir = b.dataDir = a.cloudDir = b.cloudDir = fuzz::fs::path();
        FUZZ_CHECK(Same(a, b), "the file and the same JSON in memory give different settings");
        ServiceSettings twice = inMemory;
        FUZZ_CHECK(services::ApplyServiceSettings(j, twice), "accepted JSON refused the second time");
        FUZZ_CHECK(Same(twice, inMemory), "applying the settings twice differs from once");
    }

    ServiceSettings other = Start();
    std::string otherError;
    const bool otherOk = services::ApplyServiceSettings(OtherSecrets(j), other, &otherError);
    FUZZ_CHECK(otherOk == memoryOk && otherError == memoryError,
               "the answer depends on the keys' values: \"" + memoryError + "\" vs \"" + otherError + "\"");
    return 0;
}
