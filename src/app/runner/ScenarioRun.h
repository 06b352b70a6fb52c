#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/Runner.h"
#include "app/scenario/Scenario.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {
class PreferenceStore;
}
namespace services {
struct ServiceSettings;
struct Services;
}  // namespace services

namespace app {

// One scenario being played: its world (once started), its data folder, and
// the window the log, sound and trace expectations look at. The command
// table's run steps do their work through it.
class ScenarioRun {
public:
    ScenarioRun(const Scenario& scenario, const RunnerOptions& options, std::ostream& out, std::ostream& err);
    ~ScenarioRun();

    // Plays every line; the exit status (0, 1, 2, or 128 + a stop signal).
    int Run();

    // ---- what the run steps use -----------------------------------------------

    // A problem with the line at this point of the run (exit status 2).
    [[noreturn]] void Error(const std::string& why) const;
    // The expectation did not hold; `found` says what was there (exit status 1).
    [[noreturn]] void Fail(const std::string& found) const;
    // The line needs a layer this content does not have (exit status 2).
    [[noreturn]] void NotAvailable() const;

    bool Started() const { return world_ != nullptr; }
    const RunnerOptions& Options() const { return opt_; }
    engine::World& W();  // a scenario error before the start
    // What the world is, or will be, made with; set-up lines change it.
    engine::WorldSettings& Settings() { return settings_; }
    services::Services& Svc();
    const std::filesystem::path& DataDir() const { return dataDir_; }
    // A path written in the scenario: a relative one is from the scenario file's folder.
    std::filesystem::path FromScenario(const std::filesystem::path& p) const;

    // Makes the world from the set-up so far and puts the pending preferences into it.
    void StartWorld();

    // Before the start, preference lines see the file as the game will read
    // it, with the earlier set-up writes on top.
    engine::PreferenceStore& Prefs();
    // A `pref` line before the start, for the game's store once it starts.
    void KeepForStart(const Line& prefLine) { pendingPrefs_.push_back(&prefLine); }

    // `set stats|signin|cloud|service`: before the start they are laid over
    // the installation's settings file; after it, they change only their own
    // field of what the services run with.
    void SetService(std::function<void(services::ServiceSettings&)> change);

    void Frames(uint64_t n);
    void Step();
    uint64_t FramesFor(double seconds);

    // The window the log, sound and trace expectations look at.
    void Mark();
    size_t WindowStart() const { return markTrace_; }
    const engine::TraceLine* FindTrace(const std::function<bool(const engine::TraceLine&)>& pred);
    std::string RecentSounds();
    std::string RecentLog();

    // Pointer input at a screen point: a click (press, release in the next
    // frame), or a press held until `release`.
    void Click(engine::Vec2 at, int button);
    void Press(engine::Vec2 at, int button = 0);
    // Where a finger touches the object called `name` (see docs/scenarios.md:
    // an interface element's centre, else its hotspot's or sprite's, through
    // the main camera). `verb` names the line in messages ("tap", "press").
    engine::Vec2 ScreenPointOf(const std::string& name, const std::string& verb);

private:
    std::string Where() const;
    void CheckStop() const;
    void Print(const engine::TraceLine& l);
    std::filesystem::path PrefsFile() const;
    void WritePendingPrefsToFile();

    const Scenario& sc_;
    const RunnerOptions& opt_;
    std::ostream& out_;
    std::ostream& err_;
    const Line* current_ = nullptr;
    std::filesystem::path dataDir_;
    engine::WorldSettings settings_;
    std::vector<std::function<void(services::ServiceSettings&)>> serviceLines_;  // before the start
    std::vector<const Line*> pendingPrefs_;                      // pref lines before the start
    std::unique_ptr<engine::PreferenceStore> preLaunchPrefs_;    // what they see meanwhile
    std::unique_ptr<engine::World> world_;
    size_t markTrace_ = 0;
};

// Puts a `pref` line's write (or delete) into a store.
void WritePref(engine::PreferenceStore& p, const Line& l);

// Shortest form that reads back as the same number (no rounding to 6 digits).
std::string Exact(double v);
// A number as messages show what was found (6 significant digits).
std::string Num(double v);

}  // namespace app
