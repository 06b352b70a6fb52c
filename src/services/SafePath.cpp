/*
 * Keeps outside names and ids from steering file paths: a check on a bare name, a check on where
 * an existing path really lies, and an encoding of an id into a name.
 */
#include "services/SafePath.h"

#include <algorithm>
#include <system_error>

namespace services {

namespace fs = std::filesystem;

bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Plain char may be signed, so a UTF-8 byte such as 0xC3 would be negative and fall under
        // 0x20 without the cast.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

bool IsInside(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return false;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    // Compares whole components, so /a/bc is not inside /a/b. The folder itself is not inside
    // either, as nothing of `real` is left over.
    auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end() && p != real.end();
}

std::string FileNameForId(std::string_view id) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : id) {
        const auto u = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += c;
        } else {
            // '%' is escaped too, so different ids give different names: "a/b" gives a%2Fb, while
            // the id "a%2Fb" gives a%252Fb.
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

}  // namespace services
