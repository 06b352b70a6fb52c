#include "app/runner/ScenarioRun.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <unistd.h>

#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/camera/MainCamera.h"
#include "app/Game.h"
#include "app/runner/Commands.h"
#include "engine/io/AtomicFile.h"
#include "engine/media/Camera.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/LayoutRect.h"
#include "services/Services.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// An expectation that did not hold: the scenario stops with exit status 1.
struct ExpectFailed {
    std::string found;
};

// A line that needs a layer this content does not have (exit status 2).
struct Unavailable {};

// A stop signal arrived: the scenario ends where it is (exit status 128 + signal).
struct Stopped {
    int signal;
};

// A data folder given with --data that cannot be used (exit status 2).
struct BadDataFolder {
    std::string why;
};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
    }
    return "a signal";
}

// Where the folders made for one run go: where TMPDIR says, else in memory
// where the machine has it (nothing in them outlives the run, and on a busy
// disk even a rename waits for it), else the system's temporary folder.
fs::path ThrowawayBase() {
    const char* chosen = std::getenv("TMPDIR");
    std::error_code ec;
    if (!(chosen && *chosen) && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

// A data folder made for one scenario and removed after it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (ThrowawayBase() / "brambleon-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The preference store as the game will read it at start, without what
// reading it does in the game: an unusable file is not moved aside here (the
// game does that when it starts, and says so), it reads as empty. The store
// is read from a copy so the file itself is never touched.
engine::PreferenceStore ReadPrefsUntouched(const fs::path& file) {
    engine::PreferenceStore view;  // in memory only
    std::optional<std::string> bytes = engine::ReadWholeFile(file);
    if (!bytes) return view;
    TempDir scratch;
    const fs::path copy = scratch.Path() / file.filename();
    std::ofstream(copy, std::ios::binary) << *bytes;
    engine::PreferenceStore read(copy);
    read.Load();
    for (const std::string& key : read.Keys()) switch (read.KindOf(key)) {
            case engine::PreferenceStore::Kind::Int: view.SetInt(key, read.GetInt(key)); break;
            case engine::PreferenceStore::Kind::Float: view.SetFloat(key, read.GetFloat(key)); break;
            case engine::PreferenceStore::Kind::Text: view.SetString(key, read.GetString(key)); break;
            case engine::PreferenceStore::Kind::Absent: break;
        }
    return view;
}

// ---- where a finger touches a scene object -------------------------------------

// The middle of a hotspot's area in the world, turned and scaled as the area
// is: the rectangle's centre, or the outline's centroid.
engine::Vec2 HotspotCentre(const adventure::Hotspot& h) {
    const engine::Object& o = h.GetObject();
    const engine::Vec3 pos = o.Position();
    const engine::Vec3 sc = o.WorldScale();
    float degrees = 0;
    for (const engine::Object* p = &o; p; p = p->Parent()) degrees += p->transform.Rotation().z;
    engine::Vec2 local{h.Offset().x * sc.x, h.Offset().y * sc.y};
    if (h.Polygon().size() >= 3) {
        double area = 0, cx = 0, cy = 0;
        for (size_t i = 0, j = h.Polygon().size() - 1; i < h.Polygon().size(); j = i++) {
            const double ax = h.Polygon()[j].x * sc.x, ay = h.Polygon()[j].y * sc.y;
            const double bx = h.Polygon()[i].x * sc.x, by = h.Polygon()[i].y * sc.y;
            const double cross = ax * by - bx * ay;
            area += cross;
            cx += (ax + bx) * cross;
            cy += (ay + by) * cross;
        }
        if (area != 0) local = {static_cast<float>(cx / (3 * area)), static_cast<float>(cy / (3 * area))};
    }
    return pos.XY() + engine::Rotate(local, degrees);
}

// The world point drawn at a screen point is the framework's business (its
// main camera); this is the other way round, through the same camera.
engine::Vec2 WorldToScreen(engine::World& w, engine::Vec2 p) {
    if (auto* main = adventure::MainCamera::Of(w))
        if (auto* cam = main->OwnCamera()) return cam->WorldToScreen({p.x, p.y, cam->GetObject().Position().z}).XY();
    return p;
}

}  // namespace

std::string Exact(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;  // 32 bytes hold any double's shortest form
    return std::string(buf, end);
}

std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void WritePref(engine::PreferenceStore& p, const Line& l) {
    switch (l.prefKind) {
        case PrefKind::Int: p.SetInt(l.name, static_cast<int>(l.integer)); break;
        case PrefKind::Float: p.SetFloat(l.name, static_cast<float>(l.real)); break;
        case PrefKind::Text: p.SetString(l.name, l.text); break;
        case PrefKind::Delete: p.DeleteKey(l.name); break;
    }
}

ScenarioRun::ScenarioRun(const Scenario& scenario, const RunnerOptions& options, std::ostream& out, std::ostream& err)
    : sc_(scenario), opt_(options), out_(out), err_(err) {}

ScenarioRun::~ScenarioRun() = default;

int ScenarioRun::Run() {
    std::unique_ptr<TempDir> temp;
    int status = 0;
    try {
        if (opt_.data) {
            dataDir_ = *opt_.data;
            std::error_code ec;
            fs::create_directories(dataDir_, ec);
            if (ec) throw BadDataFolder{"cannot be made: " + ec.message()};
            if (!fs::is_directory(dataDir_, ec)) throw BadDataFolder{"is not a folder"};
        } else {
            temp = std::make_unique<TempDir>();
            dataDir_ = temp->Path();
        }
        settings_.dataDir = dataDir_;
        // A folder we remove at the end keeps nothing past the run: its writes
        // need not wait for the disk. One given with --data is the player's.
        settings_.durableWrites = temp == nullptr;
        for (const Line& line : sc_.lines) {
            current_ = &line;
            CheckStop();
            CommandFor(line.op).run(*this, line);
        }
        if (world_ && opt_.playOn)
            while (opt_.playOn()) Step();
        if (!world_) WritePendingPrefsToFile();
    } catch (const ExpectFailed& f) {
        err_ << Where() << ": " << current_->source << ": failed: " << f.found << "\n";
        status = 1;
    } catch (const Unavailable&) {
        err_ << Where() << ": " << current_->source << ": not available in this content\n";
        status = 2;
    } catch (const ScenarioError& e) {
        err_ << e.what() << "\n";
        status = 2;
    } catch (const engine::ContentError& e) {
        err_ << Where() << ": content error: " << e.what() << "\n";
        status = 2;
    } catch (const BadDataFolder& e) {
        err_ << sc_.file << ": the data folder " << dataDir_.string() << " " << e.why << "\n";
        status = 2;
    } catch (const Stopped& s) {
        err_ << Where() << ": stopped by " << SignalName(s.signal) << "\n";
        status = 128 + s.signal;
    } catch (const std::exception& e) {
        err_ << Where() << ": " << e.what() << "\n";
        status = 2;
    }
    // Once the scenario has stopped early, the world's teardown is not part of what it shows.
    if (status != 0 && world_) world_->GetTrace().SetListener({});
    // The world goes before its data folder does.
    world_.reset();
    return status;
}

// "FILE:LINE", or "FILE" before the first line.
std::string ScenarioRun::Where() const {
    return current_ ? sc_.file + ":" + std::to_string(current_->number) : sc_.file;
}

void ScenarioRun::CheckStop() const {
    if (opt_.stop && *opt_.stop) throw Stopped{*opt_.stop};
}

void ScenarioRun::Error(const std::string& why) const { throw ScenarioError(sc_.file, current_->number, why); }
void ScenarioRun::Fail(const std::string& found) const { throw ExpectFailed{found}; }
void ScenarioRun::NotAvailable() const { throw Unavailable{}; }

engine::World& ScenarioRun::W() {
    if (!world_) Error("the game has not started");
    return *world_;
}

fs::path ScenarioRun::FromScenario(const fs::path& p) const {
    return p.is_relative() ? fs::path(sc_.file).parent_path() / p : p;
}

void ScenarioRun::StartWorld() {
    world_ = CreateGameWorld(settings_, {}, opt_.content, [this](services::ServiceSettings& s) {
        for (const auto& change : serviceLines_) change(s);
    });
    if (!opt_.quiet) {
        // What was traced while the world was made (a preference file moved aside) comes first.
        for (const engine::TraceLine& l : world_->GetTrace().Lines()) Print(l);
        world_->GetTrace().SetListener([this](const engine::TraceLine& l) { Print(l); });
    }
    // Set-up writes go to the world's own store: after it has read its file
    // (so the game reports a broken one) and before any object reads them.
    // They are the scenario's set-up, not the game's doing: not traced.
    world_->GetTrace().SetEnabled(false);
    for (const Line* l : pendingPrefs_) WritePref(world_->Prefs(), *l);
    world_->GetTrace().SetEnabled(true);
    pendingPrefs_.clear();
    preLaunchPrefs_.reset();
    if (opt_.worldStarted) opt_.worldStarted(*world_);
}

void ScenarioRun::Print(const engine::TraceLine& l) {
    std::array<char, 48> room;
    if (out_) out_ << l.Stamp(room) << l.text << '\n';  // a closed output only ends the printing
}

engine::PreferenceStore& ScenarioRun::Prefs() {
    if (world_) return world_->Prefs();
    if (!preLaunchPrefs_)
        preLaunchPrefs_ = std::make_unique<engine::PreferenceStore>(ReadPrefsUntouched(PrefsFile()));
    return *preLaunchPrefs_;
}

fs::path ScenarioRun::PrefsFile() const { return dataDir_ / engine::PreferenceStore::FileName; }

// A scenario that never starts the game still leaves its set-up in the
// data folder, for the next scenario sharing it.
void ScenarioRun::WritePendingPrefsToFile() {
    if (pendingPrefs_.empty()) return;
    current_ = pendingPrefs_.back();
    engine::PreferenceStore store(
        PrefsFile(), {}, [this](const std::string& warning) { err_ << sc_.file << ": warning: " << warning << "\n"; },
        settings_.durableWrites ? engine::Durability::Synced : engine::Durability::RunOnly);
    store.Load();
    for (const Line* l : pendingPrefs_) WritePref(store, *l);
    if (!store.Flush()) Error("cannot write the preference file in " + dataDir_.string());
}

void ScenarioRun::SetService(std::function<void(services::ServiceSettings&)> change) {
    if (!world_) {
        serviceLines_.push_back(std::move(change));
        return;
    }
    services::ServiceSettings s = Svc().settings;
    change(s);
    Svc().Apply(s);
}

void ScenarioRun::Frames(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) Step();
}

// Cloud work started in a frame is handed over in the next one, whatever
// the machine's speed: a replay stays exact.
void ScenarioRun::Step() {
    CheckStop();
    Svc().WaitIdle();
    W().Step();
}

services::Services& ScenarioRun::Svc() {
    auto* s = W().FindShared<services::Services>();
    if (!s) NotAvailable();
    return *s;
}

uint64_t ScenarioRun::FramesFor(double seconds) {
    double fps = world_ ? world_->Settings().fps : settings_.fps;
    double frames = std::ceil(seconds * fps - 1e-6);
    if (!(frames <= static_cast<double>(kMaxFramesPerLine)))
        Error("that is " + Exact(frames) + " frames at " + Exact(fps) + " fps; at most " +
              std::to_string(kMaxFramesPerLine) + " at a time");
    return frames > 0 ? static_cast<uint64_t>(frames) : 0;
}

void ScenarioRun::Mark() { markTrace_ = W().GetTrace().Lines().size(); }

const engine::TraceLine* ScenarioRun::FindTrace(const std::function<bool(const engine::TraceLine&)>& pred) {
    const auto& lines = W().GetTrace().Lines();
    for (size_t i = WindowStart(); i < lines.size(); ++i)
        if (pred(lines[i])) return &lines[i];
    return nullptr;
}

std::string ScenarioRun::RecentSounds() {
    std::string s;
    const auto& lines = W().GetTrace().Lines();
    for (size_t i = WindowStart(); i < lines.size(); ++i)
        if (lines[i].text.starts_with("sound ")) s.append(s.empty() ? "" : ", ").append(lines[i].text.substr(6));
    return s.empty() ? " (no sound started since the mark)" : " (started: " + s + ")";
}

std::string ScenarioRun::RecentLog() {
    const auto& lines = W().GetLog().Lines();
    std::string s;
    int n = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && n < 3; ++it, ++n)
        if (it->traceIndex >= WindowStart()) s = engine::Trace::Quote(it->text) + (s.empty() ? "" : ", ") + s;
    return s.empty() ? "" : " (last: " + s + ")";
}

void ScenarioRun::Click(engine::Vec2 at, int button) {
    auto& in = W().GetInput();
    in.QueuePointerMove(at);
    in.QueuePointerButton(button, true);
    in.QueuePointerLater(button, false);
}

void ScenarioRun::Press(engine::Vec2 at, int button) {
    W().GetInput().QueuePointerMove(at);
    W().GetInput().QueuePointerButton(button, true);
}

engine::Vec2 ScenarioRun::ScreenPointOf(const std::string& name, const std::string& verb) {
    engine::Object* o = W().FindObject(name, false);
    if (!o) Error("no active object \"" + name + "\" to " + verb);
    // An interface element first, as before scene objects could be touched.
    if (auto rect = engine::LayoutRect::ScreenRectOf(*o)) return rect->Center();

    const std::string quoted = "\"" + name + "\"";
    std::optional<engine::Vec2> centre;
    std::function<bool(engine::Vec2)> covers;
    std::string what;
    if (auto* h = o->Find<adventure::Hotspot>()) {
        centre = HotspotCentre(*h);
        covers = [h](engine::Vec2 p) { return h->AreaContains(p); };
        what = quoted + "'s hotspot";
    } else if (auto* s = o->FindInTree<engine::SpriteRenderer>(); s && s->sprite) {
        const engine::Rect bounds = s->WorldBounds();
        centre = bounds.Center();
        covers = [bounds](engine::Vec2 p) { return bounds.Contains(p); };
        what = quoted + "'s sprite";
    }
    if (!centre)
        Error(quoted + " is not an interface element and has no hotspot or sprite, so it has no place on the screen to " +
              verb);
    if (!covers(*centre))
        Error("the middle of " + what + " is not inside its area (a hollow outline, or no area): click a point of it");
    const engine::Vec2 at = WorldToScreen(W(), *centre);
    const engine::Screen& screen = W().GetScreen();
    auto point = [&] { return Num(at.x) + " " + Num(at.y); };
    if (!(at.x >= 0 && at.y >= 0 && at.x <= static_cast<float>(screen.width) &&
          at.y <= static_cast<float>(screen.height)))
        Error(what + " is off the screen (its centre is at " + point() + ")");
    // What the game will make of that point: it must land on the object again.
    if (!covers(adventure::Framework::Of(W()).ScreenToWorld(at).XY()))
        Error("the main camera does not show " + what + " at " + point());
    return at;
}

}  // namespace app
