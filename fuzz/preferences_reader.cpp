// The preferences reader, on any file at the preferences path:
// - a file it cannot use is moved aside byte for byte (never lost), the store
//   starts empty and says so;
// - a file it uses is left exactly as it was, and what it read, written out
//   and read back, is the same keys with the same kinds and values (floats to
//   the bit, NaNs included).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using engine::PreferenceStore;

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::AsString(data, size);
    const fuzz::fs::path dir = fuzz::FreshFolder("prefs");
    const fuzz::fs::path file = dir / "preferences.json";
    fuzz::WriteBytes(file, bytes);

    std::vector<std::string> warnings;
    PreferenceStore store(file, {}, [&](const std::string& w) { warnings.push_back(w); });
    store.Load();

    const bool rejected = !warnings.empty();
    if (rejected) {
        FUZZ_CHECK(warnings.size() == 1, Joined(warnings));
        FUZZ_CHECK(warnings[0].find("unusable") != std::string::npos, warnings[0]);
        FUZZ_CHECK(store.Keys().empty(), "a rejected file left keys behind");
        FUZZ_CHECK(!fuzz::fs::exists(file), "a rejected file is still in place");
        const auto names = fuzz::Listing(dir);
        FUZZ_CHECK(names == std::vector<std::string>{"preferences.json.broken-1"}, Joined(names));
        FUZZ_CHECK(fuzz::ReadBytes(dir / names[0]) == bytes, "the moved file's bytes changed");
        return 0;
    }
    FUZZ_CHECK(fuzz::ReadBytes(file) == bytes, "reading the file changed it");
    FUZZ_CHECK(fuzz::Listing(dir) == std::vector<std::string>{"preferences.json"}, Joined(fuzz::Listing(dir)));

    // Written out by a second store, read back by a third.
    const fuzz::fs::path copyFile = dir / "copy.json";
    {
        PreferenceStore copy(copyFile, {}, [&](const std::string& w) { warnings.push_back(w); });
        for (const std::string& key : store.Keys()) switch (store.KindOf(key)) {
                case PreferenceStore::Kind::Int: copy.SetInt(key, store.GetInt(key)); break;
                case PreferenceStore::Kind::Float: copy.SetFloat(key, store.GetFloat(key)); break;
                case PreferenceStore::Kind::Text: copy.SetString(key, store.GetString(key)); break;
                case PreferenceStore::Kind::Absent: FUZZ_CHECK(false, "a listed key is absent: " + key);
            }
        FUZZ_CHECK(copy.Flush(), Joined(warnings));
    }
    if (store.Keys().empty()) return 0;  // nothing written, nothing to read back
    PreferenceStore back(copyFile, {}, [&](const std::string& w) { warnings.push_back(w); });
    back.Load();
    FUZZ_CHECK(warnings.empty(), Joined(warnings));
    FUZZ_CHECK(back.Keys() == store.Keys(), Joined(back.Keys()) + "--\n" + Joined(store.Keys()));
    for (const std::string& key : store.Keys()) {
        FUZZ_CHECK(back.KindOf(key) == store.KindOf(key), key);
        FUZZ_CHECK(back.GetInt(key, 7) == store.GetInt(key, 7), key);
        FUZZ_CHECK(Bits(back.GetFloat(key, 7.f)) == Bits(store.GetFloat(key, 7.f)), key);
        FUZZ_CHECK(back.GetString(key, "-") == store.GetString(key, "-"), key);
    }
    return 0;
}
