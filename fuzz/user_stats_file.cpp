// The local stats backend's file of one player (userstats/<user>.json), with
// the game's own registration (content/assets/platform.json) and one float
// stat beside it:
// - a file it cannot use is moved aside byte for byte and the player starts
//   from the defaults;
// - a file it uses is not changed by reading; every value it gives is one a
//   stat of that type can hold; once stored, what the file held under names
//   this build does not know is still there untouched, and a new start reads
//   the stored file back to the same values without complaint.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "services/UserStats.h"

namespace {

using nlohmann::json;
using services::LocalUserStats;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

struct Backend {
    std::vector<std::string> warnings;
    std::vector<std::string> trace;
    LocalUserStats stats;

    explicit Backend(const fuzz::fs::path& dataDir) : stats(Settings(dataDir), Sinks()) {
        std::string error;
        if (!stats.LoadRegistrationFile(fuzz::fs::path(BRAMBLEON_CONTENT_DIR) / "assets" / "platform.json", &error)) {
            std::fprintf(stderr, "fuzz harness: %s\n", error.c_str());
            std::abort();
        }
        stats.RegisterStat({"FloatProbe", services::StatType::Float, 0.5});
        // No frame queue: the callbacks run inside the calls.
        FUZZ_CHECK(stats.RequestCurrentStats(), Joined(trace));
        FUZZ_CHECK(stats.StatsReceived(), Joined(trace));
    }

    static services::ServiceSettings Settings(const fuzz::fs::path& dataDir) {
        services::ServiceSettings s;
        s.dataDir = dataDir;
        s.userId = "player";
        s.statsInitialised = true;
        return s;
    }
    services::ServiceSinks Sinks() {
        services::ServiceSinks k;
        k.trace = [this](const std::string& line) { trace.push_back(line); };
        k.log = [this](engine::LogLevel level, const std::string& line) {
            if (level != engine::LogLevel::Debug) warnings.push_back(line);
        };
        return k;
    }
};

bool MovedAside(const std::vector<std::string>& warnings) {
    for (const auto& w : warnings)
        if (w.find("could not be read") != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::AsString(data, size);
    const fuzz::fs::path dataDir = fuzz::FreshFolder("stats");
    const fuzz::fs::path dir = dataDir / "userstats";
    fuzz::fs::create_directories(dir);
    const fuzz::fs::path file = dir / "player.json";
    fuzz::WriteBytes(file, bytes);

    Backend first(dataDir);
    LocalUserStats& stats = first.stats;
    FUZZ_CHECK(stats.UserFile() == file, stats.UserFile().string());

    if (MovedAside(first.warnings)) {
        FUZZ_CHECK(!fuzz::fs::exists(file), "a rejected stats file is still in place");
        const auto names = fuzz::Listing(dir);
        FUZZ_CHECK(names == std::vector<std::string>{"player.json.broken-1"}, Joined(names));
        FUZZ_CHECK(fuzz::ReadBytes(dir / names[0]) == bytes, "the moved stats file's bytes changed");
        for (const auto& d : stats.Stats()) {
            FUZZ_CHECK(stats.HeldStat(d.name) == d.defaultValue, d.name);
        }
        for (const auto& a : stats.Achievements()) FUZZ_CHECK(stats.HeldAchievement(a.apiName) == false, a.apiName);
        return 0;
    }
    FUZZ_CHECK(fuzz::ReadBytes(file) == bytes, "reading the stats file changed it");

    std::map<std::string, double> held;
    for (const auto& d : stats.Stats()) {
        if (d.type == services::StatType::Int) {
            int32_t v = 0;
            FUZZ_CHECK(stats.GetStat(d.name, v), d.name);
            held[d.name] = v;
        } else {
            float v = 0;
            FUZZ_CHECK(stats.GetStat(d.name, v), d.name);
            FUZZ_CHECK(std::isfinite(v), d.name);
            held[d.name] = v;
        }
        FUZZ_CHECK(stats.HeldStat(d.name) == held[d.name], d.name);
    }
    std::map<std::string, bool> achieved;
    for (const auto& a : stats.Achievements()) {
        bool v = false;
        FUZZ_CHECK(stats.GetAchievement(a.apiName, v), a.apiName);
        achieved[a.apiName] = v;
    }

    FUZZ_CHECK(stats.StoreStats(), Joined(first.trace));
    const std::optional<std::string> stored = fuzz::ReadBytes(file);
    FUZZ_CHECK(stored.has_value(), "the stats were not stored");
    const json out = json::parse(*stored, nullptr, false);
    FUZZ_CHECK(out.is_object() && out.contains("stats") && out["stats"].is_object() && out.contains("achievements") &&
                   out["achievements"].is_object(),
               fuzz::Printable(*stored));
    // What this build does not know about is kept as the file had it.
    const json in = json::parse(bytes, nullptr, false);
    for (const char* section : {"stats", "achievements"}) {
        if (!in.contains(section) || !in[section].is_object()) continue;
        for (const auto& [name, value] : in[section].items()) {
            const bool known = std::string(section) == "stats" ? held.count(name) > 0 : achieved.count(name) > 0;
            if (known) continue;
            FUZZ_CHECK(out[section].contains(name) && out[section][name] == value,
                       std::string(section) + " entry \"" + fuzz::Printable(name) + "\" was not kept");
        }
    }

    Backend second(dataDir);
    FUZZ_CHECK(second.warnings.empty(), Joined(second.warnings));
    for (const auto& [name, v] : held) FUZZ_CHECK(second.stats.HeldStat(name) == v, name);
    for (const auto& [api, v] : achieved) FUZZ_CHECK(second.stats.HeldAchievement(api) == v, api);
    FUZZ_CHECK(fuzz::Listing(dir) == std::vector<std::string>{"player.json"}, Joined(fuzz::Listing(dir)));
    return 0;
}
