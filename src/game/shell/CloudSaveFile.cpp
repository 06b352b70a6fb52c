/*
 * Decides whether downloaded bytes can serve as a save, and puts the finished file in place. The
 * check goes from cheap to costly: header, length and checksum first, and only then JSON parsing
 * and the shape of the record. Both public functions refuse through one helper, which fills the
 * optional reason and returns false.
 */
#include "game/shell/CloudSaveFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "adventure/SaveSlot.h"

namespace game::cloudsave {

namespace {

// Assembles four bytes lowest first, whatever the machine's own byte order: 01 02 00 00 gives 513.
// The cast through unsigned char keeps bytes above 127 from sign-extending. The caller must make
// sure that four bytes exist from `at` on.
uint32_t U32At(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

bool IsSaveOfOurFormat(std::string_view bytes, std::string* why) {
    namespace f = adventure::saveformat;
    if (bytes.size() < f::HeaderSize) return Fail(why, "shorter than a save header");
    if (bytes.substr(0, sizeof f::Magic) != std::string_view(f::Magic, sizeof f::Magic))
        return Fail(why, "not a save file");
    if (U32At(bytes, 8) != f::Version) return Fail(why, "format version " + std::to_string(U32At(bytes, 8)));
    const uint32_t length = U32At(bytes, 12);
    // The header size check above keeps this subtraction from wrapping. The body must fill the
    // rest exactly, so trailing bytes are refused too.
    if (length > f::MaxBody || length != bytes.size() - f::HeaderSize)
        return Fail(why, "body length does not match the file");
    const std::string_view body = bytes.substr(f::HeaderSize);
    if (f::Crc32(body) != U32At(bytes, 16)) return Fail(why, "checksum mismatch");

    // With exceptions turned off, a syntax error yields a discarded value, which is not an object
    // and so fails the next test.
    const nlohmann::json j = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!j.is_object()) return Fail(why, "the body is not a save record");
    // The record a save holds, key for key; the values are checked again, with
    // the content at hand, when the slot loads it.
    static const char* const keys[] = {"label", "scene", "startupDone", "globals", "player", "inventory", "scenes"};
    // An equal count together with the presence of each key rules out extra keys.
    if (j.size() != std::size(keys)) return Fail(why, "the body is not a save record");
    for (const char* k : keys)
        if (!j.contains(k)) return Fail(why, std::string("the body has no \"") + k + "\"");
    if (!j["label"].is_string() || !j["scene"].is_string() || !j["startupDone"].is_boolean() ||
        !j["globals"].is_array() || !(j["player"].is_null() || j["player"].is_object()) ||
        !j["inventory"].is_object() || !j["scenes"].is_object())
        return Fail(why, "the body is not a save record");
    return true;
}

bool PlaceWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string* why) {
    // A second name for the finished file, then the first goes: `link` refuses
    // an existing target, so this never replaces anything.
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        if (err == EEXIST) return Fail(why, "a save is already in place");
        return Fail(why, std::string("cannot put the file in place: ") + std::strerror(err));
    }
    ::unlink(from.c_str());
    // Syncing the folder makes the new name durable. A bare file name has an empty parent, hence
    // ".". A failure here is ignored, as the file is already in place.
    const std::filesystem::path folder = to.parent_path().empty() ? std::filesystem::path(".") : to.parent_path();
    if (int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

}  // namespace game::cloudsave
