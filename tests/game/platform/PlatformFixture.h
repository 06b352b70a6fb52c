#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "game/GameWorld.h"
#include "game/platform/SteamBrambleon.h"
#include "services/Services.h"
#include "support/TempFolder.h"

namespace platformtest {

struct GameOptions {
    bool stats = true;
    engine::Platform platform = engine::Platform::Desktop;
    std::string os = "Linux";
    bool editor = false;
    services::PermissionAnswer permissionAnswer = services::PermissionAnswer::Granted;
    std::filesystem::path content = BRAMBLEON_CONTENT_DIR;
    std::string servicesFile = {};  // the installation's service settings, when given
};

// A content folder with only what the platform adapters and the hooks need:
// a platform manifest (the bundled one unless given) and two bare scenes,
// "Start" at build position 0 and "Next". The platform objects and the hook
// object come with the first scene of any content, so rules of theirs need
// neither the main menu nor its seconds of logos.
inline void WriteSmallContent(const std::filesystem::path& dir, const std::string& platformManifest = {}) {
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::create_directories(dir / "scenes");
    if (platformManifest.empty())
        std::filesystem::copy_file(std::filesystem::path(BRAMBLEON_CONTENT_DIR) / "assets" / "platform.json",
                                   dir / "assets" / "platform.json");
    else
        testsupport::WritePlain(dir / "assets" / "platform.json", platformManifest);
    testsupport::WritePlain(dir / "scenes" / "start.json", R"({"name": "Start", "buildIndex": 0, "objects": []})");
    testsupport::WritePlain(dir / "scenes" / "next.json", R"({"name": "Next", "buildIndex": 1, "objects": []})");
}

// The small content with the bundled manifest, written once per test run.
inline const std::filesystem::path& SmallContent() {
    static testsupport::TempFolder folder("platform-small");
    static const bool written = (WriteSmallContent(folder.Path()), true);
    (void)written;
    return folder.Path();
}

// The game with its own data folder, on the bundled content unless told
// otherwise, launched into the start-up scene; the platform objects are made
// by its first frame.
class Game {
public:
    explicit Game(GameOptions o = {}) {
        engine::WorldSettings ws;
        ws.dataDir = data.Path();
        ws.platform.platform = o.platform;
        ws.platform.operatingSystem = o.os;
        ws.platform.isEditor = o.editor;
        services::ServiceSettings ss;
        ss.statsInitialised = o.stats;
        ss.permissionAnswer = o.permissionAnswer;
        if (!o.servicesFile.empty()) testsupport::WritePlain(data.Path() / game::kServiceSettingsFileName, o.servicesFile);
        world = game::CreateGameWorld(ws, ss, o.content);
    }

    // Starts the game and runs its first frame, in which the stats are requested.
    Game& Launch() {
        game::LaunchGame(*world);
        Frames(1);
        return *this;
    }
    // Launches and lets the stats arrive.
    Game& LaunchWithStats() {
        Launch();
        Frames(1);
        EXPECT_TRUE(Steam().m_bStatsValid) << "the stats did not arrive";
        return *this;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step();
    }
    void Seconds(double s) { world->Run(s); }

    game::SteamBrambleon& Steam() {
        game::SteamBrambleon* s = game::SteamBrambleon::Instance(*world);
        if (!s) throw std::runtime_error("no SteamBrambleon instance");
        return *s;
    }
    services::Services& Svc() { return *world->FindShared<services::Services>(); }
    services::LocalUserStats& Stats() { return Svc().userStats; }
    void Faults(const std::function<void(services::UserStatsFaults&)>& set) {
        services::UserStatsFaults f;
        set(f);
        Stats().SetFaults(f);
    }

    bool Held(const std::string& api) { return Stats().HeldAchievement(api).value_or(false); }
    double HeldStat(const std::string& name) { return Stats().HeldStat(name).value_or(-1); }

    // Trace and log since the last Mark().
    void Mark() {
        traceMark = world->GetTrace().Lines().size();
        logMark = world->GetLog().Lines().size();
    }
    int TraceCount(const std::string& part) const {
        int n = 0;
        const auto& lines = world->GetTrace().Lines();
        for (size_t i = traceMark; i < lines.size(); ++i) n += lines[i].text.find(part) != std::string::npos;
        return n;
    }
    int TraceStarting(const std::string& prefix) const {
        int n = 0;
        const auto& lines = world->GetTrace().Lines();
        for (size_t i = traceMark; i < lines.size(); ++i) n += lines[i].text.starts_with(prefix);
        return n;
    }
    int LogCount(const std::string& text, engine::LogLevel level) const {
        int n = 0;
        const auto& lines = world->GetLog().Lines();
        for (size_t i = logMark; i < lines.size(); ++i) n += lines[i].level == level && lines[i].text == text;
        return n;
    }
    int Debugs(const std::string& text) const { return LogCount(text, engine::LogLevel::Debug); }
    int Warnings(const std::string& text) const { return LogCount(text, engine::LogLevel::Warning); }
    int Errors(const std::string& text) const { return LogCount(text, engine::LogLevel::Error); }

    testsupport::TempFolder data{"platform"};
    std::unique_ptr<engine::World> world;
    size_t traceMark = 0;
    size_t logMark = 0;
};

// Puts values into the player's stats on the service before the game runs,
// the way an earlier session on another machine would have left them.
inline void SeedStats(Game& game, const std::function<void(services::LocalUserStats&)> set) {
    services::ServiceSettings s;
    s.dataDir = game.data.Path();
    s.statsInitialised = true;
    services::LocalUserStats earlier(s, services::ServiceSinks{});  // no queue: callbacks come at once
    std::string error;
    ASSERT_TRUE(earlier.LoadRegistrationFile(std::string(BRAMBLEON_CONTENT_DIR) + "/assets/platform.json", &error))
        << error;
    ASSERT_TRUE(earlier.RequestCurrentStats());
    set(earlier);
    ASSERT_TRUE(earlier.StoreStats());
}

}  // namespace platformtest
