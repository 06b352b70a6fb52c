#pragma once
// What every fuzz target shares: a scratch folder of its own, small file
// helpers, and the way a broken property is reported (an abort, which
// libFuzzer keeps as a crash input).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/io/AtomicFile.h"

namespace fuzz {

namespace fs = std::filesystem;

// A folder made once per process under the system's temporary folder and
// removed when the process exits normally. Targets write nowhere else.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "brambleon-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

inline const fs::path& Scratch() {
    static const ScratchFolder folder;
    return folder.Path();
}

// A sub-folder of the scratch folder, emptied.
inline fs::path FreshFolder(const std::string& name) {
    const fs::path dir = Scratch() / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "fuzz harness: cannot write %s\n", path.c_str());
        std::abort();
    }
}

inline std::optional<std::string> ReadBytes(const fs::path& path) { return engine::ReadWholeFile(path); }

// Every name in a folder and below it, relative and sorted.
inline std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.push_back(fs::relative(it->path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Printable(std::string_view s, size_t limit = 400) {
    std::string out;
    for (char c : s.substr(0, limit)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    if (s.size() > limit) out += "...";
    return out;
}

[[noreturn]] inline void Broken(const char* file, int line, const char* what, const std::string& detail) {
    std::fprintf(stderr, "\n%s:%d: property broken: %s\n%s\n", file, line, what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// A property of the code under test: when it does not hold, the input is a finding.
#define FUZZ_CHECK(cond, detail)                                          \
    do {                                                                  \
        if (!(cond)) ::fuzz::Broken(__FILE__, __LINE__, #cond, (detail)); \
    } while (0)

inline std::string AsString(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Splits an input at the first `mark`; the second part is empty without one.
inline std::pair<std::string_view, std::string_view> SplitAt(std::string_view all, std::string_view mark) {
    size_t at = all.find(mark);
    if (at == std::string_view::npos) return {all, {}};
    return {all.substr(0, at), all.substr(at + mark.size())};
}

}  // namespace fuzz
