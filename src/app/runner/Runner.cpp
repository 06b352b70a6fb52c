/*
 * Plays scenario scripts against a game world and turns the outcome into an exit status.
 * RunScenarioFiles reads the files one by one, RunScenarioText parses a whole text first, and a
 * ScenarioRun then executes its lines in order. Until a line starts the world, set-up gathers in
 * settings_, serviceLines_ and pendingPrefs_; StartWorld hands all of it to the new world, and
 * later set-up lines act on the live one. A line that cannot go on throws, and Run turns the
 * exception into a message and a status: 1 for a failed expectation, 2 for a scenario that cannot
 * be played, 128 plus the number for a signal.
 */
#include "app/runner/Runner.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "adventure/Framework.h"
#include "app/Game.h"
#include "app/runner/CharacterChecks.h"
#include "app/scenario/Scenario.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/UiQueries.h"
#include "services/Services.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// An expectation that did not hold: the scenario stops with exit status 1.
struct ExpectFailed {
    // What was there instead of the expected thing. It is printed after the line's own source
    // text, so it need not repeat what was wanted.
    std::string found;
};

// A line that needs a layer this content does not have (exit status 2).
struct NotAvailable {};

// A stop signal arrived: the scenario ends where it is (exit status 128 + signal).
struct Stopped {
    // Run adds 128 to it: SIGINT, number 2, ends with status 130.
    int signal;
};

// A data folder given with --data that cannot be used (exit status 2).
struct BadDataFolder {
    // The end of a sentence that begins with the folder's path, such as "is not a folder".
    std::string why;
};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
    }
    return "a signal";
}

// Both Apple names of the scenario language become the one engine value. There is no default
// label, so a compiler can warn when a new enumerator lacks a case; the return after the switch
// serves values outside the enumeration.
engine::Platform ToEngine(Platform p) {
    switch (p) {
        case Platform::Desktop: return engine::Platform::Desktop;
        case Platform::Android: return engine::Platform::Android;
        case Platform::Ios:
        case Platform::Iphone: return engine::Platform::IPhone;
    }
    return engine::Platform::Desktop;
}

engine::Orientation ToEngine(Orientation o) {
    switch (o) {
        case Orientation::LandscapeLeft: return engine::Orientation::LandscapeLeft;
        case Orientation::LandscapeRight: return engine::Orientation::LandscapeRight;
        case Orientation::Portrait: return engine::Orientation::Portrait;
    }
    return engine::Orientation::LandscapeLeft;
}

adventure::GameState ToFramework(GameState s) {
    switch (s) {
        case GameState::Normal: return adventure::GameState::Normal;
        case GameState::Cutscene: return adventure::GameState::Cutscene;
        case GameState::DialogOptions: return adventure::GameState::DialogOptions;
        case GameState::Paused: return adventure::GameState::Paused;
    }
    return adventure::GameState::Normal;
}

adventure::InputMethod ToFramework(InputMethod m) {
    switch (m) {
        case InputMethod::Mouse: return adventure::InputMethod::MouseAndKeyboard;
        case InputMethod::Touch: return adventure::InputMethod::Touch;
        case InputMethod::Controller: return adventure::InputMethod::KeyboardOrController;
    }
    return adventure::InputMethod::MouseAndKeyboard;
}

// The integer is narrowed to int, the width a handler argument takes here. An argument that holds
// neither an integer nor a text becomes a default HandlerArg.
engine::HandlerArg Arg(const Argument& a) {
    if (auto* i = std::get_if<int64_t>(&a)) return engine::HandlerArg::Int(static_cast<int>(*i));
    if (auto* s = std::get_if<std::string>(&a)) return engine::HandlerArg::Text(*s);
    return {};
}

int MouseButton(PointerButton b) { return b == PointerButton::Left ? 0 : b == PointerButton::Right ? 1 : 2; }

// Compares exactly, with no tolerance. A caller whose value was stored at a lower precision must
// bring `want` to that precision first, as ExpectPref does for floats.
bool Compares(double found, Compare c, double want) {
    switch (c) {
        case Compare::Eq: return found == want;
        case Compare::Ne: return found != want;
        case Compare::Lt: return found < want;
        case Compare::Le: return found <= want;
        case Compare::Gt: return found > want;
        case Compare::Ge: return found >= want;
    }
    return false;
}

std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Shortest form that reads back as the same number (no rounding to 6 digits).
std::string Exact(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;  // 32 bytes hold any double's shortest form
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    return std::string(buf, end);
}

// A data folder made for one scenario and removed after it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // same string holds the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "brambleon-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
        path_ = pattern;
    }
    // The error_code form keeps the destructor from throwing on a file system error; what cannot
    // be removed stays behind. Each instance removes its path, so one folder must belong to one
    // instance.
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
    // A file that cannot be read, such as one that does not exist yet, gives an empty store.
    if (!bytes) return view;
    // Declared before `read`, so it is destroyed after it: the copy's folder is still there for as
    // long as the store that uses it.
    TempDir scratch;
    const fs::path copy = scratch.Path() / file.filename();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // copy before Load opens it.
    std::ofstream(copy, std::ios::binary) << *bytes;
    engine::PreferenceStore read(copy);
    read.Load();
    // The values are carried over one by one, by kind, because `read` is tied to a path that
    // vanishes with `scratch`. What is returned has no file behind it, so later set-up writes stay
    // in memory.
    for (const std::string& key : read.Keys()) switch (read.KindOf(key)) {
            case engine::PreferenceStore::Kind::Int: view.SetInt(key, read.GetInt(key)); break;
            case engine::PreferenceStore::Kind::Float: view.SetFloat(key, read.GetFloat(key)); break;
            case engine::PreferenceStore::Kind::Text: view.SetString(key, read.GetString(key)); break;
            case engine::PreferenceStore::Kind::Absent: break;
        }
    return view;
}

// Applies one `pref` line to whichever store it is given. The view before the start, the world's
// own store and the file written without a start all go through here, so a line means the same in
// each. Numbers are narrowed to the store's int and float.
void WritePref(engine::PreferenceStore& p, const Line& l) {
    switch (l.prefKind) {
        case PrefKind::Int: p.SetInt(l.name, static_cast<int>(l.integer)); break;
        case PrefKind::Float: p.SetFloat(l.name, static_cast<float>(l.real)); break;
        case PrefKind::Text: p.SetString(l.name, l.text); break;
        case PrefKind::Delete: p.DeleteKey(l.name); break;
    }
}

// One play of one scenario. While world_ is null the run is in its set-up phase; launch or load
// ends that phase. The scenario, the options and both streams are held by reference, and current_
// and pendingPrefs_ point into the scenario's lines, so all of them must outlive the run and the
// lines must not change meanwhile.
class ScenarioRun {
public:
    ScenarioRun(const Scenario& scenario, const RunnerOptions& options, std::ostream& out, std::ostream& err)
        : sc_(scenario), opt_(options), out_(out), err_(err) {}

    // Executes the lines until one throws; the lines after it are not played. The handlers for
    // particular failures stand before the one for std::exception, which would otherwise take
    // those derived from it and lose their own wording or status.
    int Run() {
        // Declared outside the try block so that a temporary folder lives until the function
        // returns, after the world has been destroyed below.
        std::unique_ptr<TempDir> temp;
        int status = 0;
        try {
            if (opt_.data) {
                dataDir_ = *opt_.data;
                std::error_code ec;
                // A folder that is already there is no error, so several scenarios can share one
                // through --data.
                fs::create_directories(dataDir_, ec);
                if (ec) throw BadDataFolder{"cannot be made: " + ec.message()};
                if (!fs::is_directory(dataDir_, ec)) throw BadDataFolder{"is not a folder"};
            } else {
                temp = std::make_unique<TempDir>();
                dataDir_ = temp->Path();
            }
            settings_.dataDir = dataDir_;
            for (const Line& line : sc_.lines) {
                // Set before the stop check, so a stop is reported at the line that was about to
                // run. Error needs it too, for the line number.
                current_ = &line;
                CheckStop();
                Execute(line);
            }
            // Reached only when no line threw: a set-up scenario that fails halfway leaves the
            // preference file as it was. With a world, StartWorld has already passed these writes
            // on.
            if (!world_) WritePendingPrefsToFile();
        } catch (const ExpectFailed& f) {
            err_ << Where() << ": " << current_->source << ": failed: " << f.found << "\n";
            status = 1;
        } catch (const NotAvailable&) {
            err_ << Where() << ": " << current_->source << ": not available in this content\n";
            status = 2;
        } catch (const ScenarioError& e) {
            // Where() is not added, because a ScenarioError is made with the file and line number
            // already.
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
            // SIGTERM, number 15, gives 143. RunScenarioFiles recognises a stopped scenario by a
            // status above 128, so no other outcome may use that range.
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

private:
    // "FILE:LINE", or "FILE" before the first line.
    std::string Where() const {
        return current_ ? sc_.file + ":" + std::to_string(current_->number) : sc_.file;
    }
    // `stop` may be null when nobody can ask for a stop; a value of zero means no signal yet. It
    // is checked before each line and each frame, so a long run ends without playing the rest of
    // its frames.
    void CheckStop() const {
        if (opt_.stop && *opt_.stop) throw Stopped{*opt_.stop};
    }

    // Error means the scenario itself cannot be carried out (status 2), Fail that the game did
    // something other than expected (status 1). Error reads current_, so it may be called only
    // once a line is current.
    [[noreturn]] void Error(const std::string& why) { throw ScenarioError(sc_.file, current_->number, why); }
    [[noreturn]] void Fail(const std::string& found) { throw ExpectFailed{found}; }

    // Lines that need a running game reach the world through here, so one used too early becomes a
    // scenario error at its own line instead of a null access.
    engine::World& W() {
        if (!world_) Error("the game has not started");
        return *world_;
    }

    // Order matters here: the world is made with the gathered settings, the trace that already
    // exists is printed, the listener is attached, and only then are the set-up preferences
    // written. The caller starts the game afterwards, so its objects see those preferences.
    void StartWorld() {
        // The callback replays the service lines in script order, so of two lines for the same
        // field the later one wins.
        world_ = CreateGameWorld(settings_, {}, opt_.content, [this](services::ServiceSettings& s) {
            for (const auto& change : serviceLines_) change(s);
        });
        if (!opt_.quiet) {
            // What was traced while the world was made (a preference file moved aside) comes first.
            for (const engine::TraceLine& l : world_->GetTrace().Lines()) Print(l);
            // The listener captures `this`, which is sound because Run destroys the world before
            // the run object goes. After a passed scenario it stays attached during teardown, so
            // lines traced then are printed as well.
            world_->GetTrace().SetListener([this](const engine::TraceLine& l) { Print(l); });
        }
        // Set-up writes go to the world's own store: after it has read its file
        // (so the game reports a broken one) and before any object reads them.
        // They are the scenario's set-up, not the game's doing: not traced.
        world_->GetTrace().SetEnabled(false);
        for (const Line* l : pendingPrefs_) WritePref(world_->Prefs(), *l);
        world_->GetTrace().SetEnabled(true);
        pendingPrefs_.clear();
        // From now on Prefs() answers with the world's store, and the view kept for the set-up
        // phase is no longer needed.
        preLaunchPrefs_.reset();
    }

    void Print(const engine::TraceLine& l) {
        if (out_) out_ << l.Format() << "\n";  // a closed output only ends the printing
    }

    // Before the start, preference lines see the file as the game will read
    // it, with the earlier set-up writes on top.
    engine::PreferenceStore& Prefs() {
        // The file is read at the first preference line, not at construction, and the view is then
        // kept so that each later line sees the writes before it. Do not hold the returned
        // reference across StartWorld, which drops the view.
        if (world_) return world_->Prefs();
        if (!preLaunchPrefs_)
            preLaunchPrefs_ = std::make_unique<engine::PreferenceStore>(ReadPrefsUntouched(PrefsFile()));
        return *preLaunchPrefs_;
    }
    fs::path PrefsFile() const { return dataDir_ / kPreferencesFileName; }

    // A scenario that never starts the game still leaves its set-up in the
    // data folder, for the next scenario sharing it.
    void WritePendingPrefsToFile() {
        // Without set-up writes the preference file is neither made nor rewritten.
        if (pendingPrefs_.empty()) return;
        // The scenario may have ended on some other line; a failed write should be reported at the
        // last preference line instead.
        current_ = pendingPrefs_.back();
        engine::PreferenceStore store(PrefsFile(), {}, [this](const std::string& warning) {
            err_ << sc_.file << ": warning: " << warning << "\n";
        });
        store.Load();
        for (const Line* l : pendingPrefs_) WritePref(store, *l);
        if (!store.Flush()) Error("cannot write the preference file in " + dataDir_.string());
    }

    // `set stats|signin|cloud`: before the start they are laid over the
    // installation's settings file; after it, they change only their own
    // field of what the services run with.
    void SetService(std::function<void(services::ServiceSettings&)> change) {
        if (!world_) {
            serviceLines_.push_back(std::move(change));
            return;
        }
        // The running settings are copied, changed in one field and applied as a whole, so what
        // earlier lines or the installation's file set stays in force.
        services::ServiceSettings s = Svc().settings;
        change(s);
        Svc().Apply(s);
    }

    void Frames(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) Step();
    }
    // Cloud work started in a frame is handed over in the next one, whatever
    // the machine's speed: a replay stays exact.
    void Step() {
        CheckStop();
        // Waiting before the step, not after it, lets work begun in the last frame finish before
        // the next one starts. It also means that a world without the services layer cannot be
        // stepped: Svc() throws NotAvailable.
        Svc().cloud.WaitIdle();
        W().Step();
    }
    services::Services& Svc() {
        auto* s = W().FindShared<services::Services>();
        if (!s) throw NotAvailable{};
        return *s;
    }
    // Rounds a time span up to whole frames: 1.01 s at 60 fps is 60.6, so 61 frames. The small
    // amount taken off keeps rounding noise from adding a frame: 0.07 * 100 comes out as
    // 7.000000000000001 in doubles and would otherwise give 8 instead of 7.
    uint64_t FramesFor(double seconds) {
        double fps = world_ ? world_->Settings().fps : settings_.fps;
        double frames = std::ceil(seconds * fps - 1e-6);
        // Written as a negated comparison so that NaN is refused too, since every ordered
        // comparison with NaN is false. This must come before the cast, which is undefined for a
        // value that does not fit.
        if (!(frames <= static_cast<double>(kMaxFramesPerLine)))
            Error("that is " + Exact(frames) + " frames at " + Exact(fps) + " fps; at most " +
                  std::to_string(kMaxFramesPerLine) + " at a time");
        // A span of zero gives zero or less after the subtraction and means no frames; a negative
        // number must not reach the unsigned cast.
        return frames > 0 ? static_cast<uint64_t>(frames) : 0;
    }

    // First trace index that the log, sound and trace expectations look at. It is 0 until a `mark`
    // line moves it.
    size_t WindowStart() const { return markTrace_; }
    const std::vector<engine::TraceLine>& TraceLines() { return W().GetTrace().Lines(); }

    // Carries out one line. A set-up case writes settings_ for a world still to be made and, if
    // there is one, the live world as well. Actions that cannot be done call Error, expectations
    // that do not hold call Fail, and a case that calls W() needs no check of its own for a
    // started game.
    void Execute(const Line& l) {
        switch (l.op) {
            // ------------------------------------------------ set-up
            case Op::SetFps:
                settings_.fps = l.real;
                if (world_) world_->SetFps(settings_.fps);
                break;
            case Op::SetSeed:
                settings_.seed = l.seed;
                if (world_) world_->Rng().Seed(l.seed);
                break;
            case Op::SetPlatform:
                settings_.platform.platform = ToEngine(l.platform);
                if (world_) world_->GetPlatform().platform = settings_.platform.platform;
                break;
            case Op::SetOs:
                settings_.platform.operatingSystem = l.text;
                if (world_) world_->GetPlatform().operatingSystem = l.text;
                break;
            case Op::SetLanguage:
                settings_.platform.systemLanguage = l.name;
                if (world_) world_->GetPlatform().systemLanguage = l.name;
                break;
            case Op::SetScreen: {
                // Must be worked out before the size is overwritten. A safe area as large as the
                // old screen follows the new size, while a smaller one set on purpose is kept:
                // going from 1920x1080 to 2400x1080, a full safe area becomes 2400x1080, but one
                // of 1800x1080 stays.
                bool safeWasScreen = settings_.screen.safeArea.width == settings_.screen.width &&
                                     settings_.screen.safeArea.height == settings_.screen.height;
                settings_.screen.width = l.width;
                settings_.screen.height = l.height;
                if (safeWasScreen) settings_.screen.safeArea = {0, 0, float(l.width), float(l.height)};
                if (world_) world_->GetScreen() = settings_.screen;
                break;
            }
            case Op::SetSafeArea:
                settings_.screen.safeArea = {0, 0, float(l.width), float(l.height)};
                if (world_) world_->GetScreen().safeArea = settings_.screen.safeArea;
                break;
            case Op::SetOrientation:
                settings_.screen.orientation = ToEngine(l.orientation);
                if (world_) world_->GetScreen().orientation = settings_.screen.orientation;
                break;
            case Op::SetClock:
                settings_.clock = l.clock;
                // The wall clock is read relative to the real time since the start, as the `clock`
                // case below does, so the new date has to be tied to the present value of that
                // time.
                if (world_) world_->Clock().Set(l.clock, world_->GetTime().realSinceStart);
                break;
            case Op::SetStats:
                SetService([on = l.flag](services::ServiceSettings& s) { s.statsInitialised = on; });
                break;
            case Op::SetSignin:
                // The values are captured by copy because the change may run only later, in
                // StartWorld. Signing out leaves the user id as it was.
                SetService([on = l.flag, user = l.name](services::ServiceSettings& s) {
                    s.signIn = on;
                    if (on) s.userId = user;
                });
                break;
            case Op::SetCloud: {
                fs::path dir = l.name;
                // A relative path is taken from the scenario file's folder, not the working
                // directory: `cloud` in tests/a.txt means tests/cloud. The save file below follows
                // the same rule.
                if (dir.is_relative()) dir = fs::path(sc_.file).parent_path() / dir;
                SetService([dir](services::ServiceSettings& s) { s.cloudDir = dir; });
                break;
            }
            case Op::Pref:
                // Before the start the write goes to the view, so that later expectations see it,
                // and is also queued for the real store. The queue keeps a pointer to the
                // scenario's own line, not a copy.
                WritePref(Prefs(), l);
                if (!world_) pendingPrefs_.push_back(&l);
                break;
            case Op::FileSave: {
                fs::path from = l.name;
                if (from.is_relative()) from = fs::path(sc_.file).parent_path() / from;
                std::error_code ec;
                // Replaces a save file already in the data folder. No world is needed, so a save
                // can be placed before the game starts.
                fs::copy_file(from, dataDir_ / kSaveFileName, fs::copy_options::overwrite_existing, ec);
                if (ec) Error("cannot place the save file from " + from.string() + ": " + ec.message());
                break;
            }
            // ------------------------------------------------ running
            case Op::Launch:
                StartWorld();
                LaunchGame(*world_);
                break;
            case Op::Load:
                // The first `load` makes the world and begins in the named scene; with a game
                // running it is a scene change.
                if (!world_) {
                    StartWorld();
                    if (!StartGameIn(*world_, l.name)) Error("no scene \"" + l.name + "\" in this content");
                } else {
                    // As a scripted sequence changes scene: the scene left keeps its data.
                    if (!W().FindSceneDef(l.name)) Error("no scene \"" + l.name + "\" in this content");
                    adventure::Framework::Of(W()).ChangeScene(l.name, false, false);
                }
                break;
            case Op::Run: Frames(FramesFor(l.seconds)); break;
            case Op::Frames: Frames(static_cast<uint64_t>(l.integer)); break;
            case Op::Until: {
                // Checked first, because a misspelt scene would otherwise run through the whole
                // time limit and count as a failed expectation instead of a scenario error.
                if (!W().FindSceneDef(l.name)) Error("no scene \"" + l.name + "\" in this content");
                uint64_t limit = FramesFor(l.seconds);
                // The scene is tested before each step and once more after the last. If it is
                // already active no frame is played; with a limit of 60, exactly 60 frames are
                // played before the failure.
                for (uint64_t i = 0; W().ActiveSceneName() != l.name; ++i) {
                    if (i >= limit)
                        Fail("scene " + l.name + " not active within " + Num(l.seconds) + " s (active: " +
                             (W().ActiveSceneName().empty() ? "none" : W().ActiveSceneName()) + ")");
                    Step();
                }
                break;
            }
            case Op::Clock: {
                // Dates the clock can show: 0001-01-01T00:00:00 to 9999-12-31T23:59:59.
                static const int64_t last = engine::DateTime{9999, 12, 31, 23, 59, 59}.ToSeconds();
                const int64_t now = W().Clock().NowSeconds(W().GetTime().realSinceStart);
                // Compares against the room left on either side instead of adding first, since now
                // + l.integer could overflow. With now at 100, moving by -100 reaches second 0,
                // the earliest date, and -101 is refused.
                if (l.integer < -now || l.integer > last - now)
                    Error("moving the wall clock " + std::to_string(l.integer) + " s from " + W().Now().ToIso() +
                          " leaves the dates it can show (years 1 to 9999)");
                W().Clock().Advance(l.integer);
                break;
            }
            // ------------------------------------------------ input
            case Op::Key: W().GetInput().QueueKeyTap(l.name); break;
            case Op::KeyDown: W().GetInput().QueueKey(l.name, true); break;
            case Op::KeyUp: W().GetInput().QueueKey(l.name, false); break;
            case Op::Button:
                W().GetInput().QueueButton(l.name, true);
                W().GetInput().QueueLater(l.name, false, true);
                break;
            case Op::Click: Click({float(l.x), float(l.y)}, MouseButton(l.button)); break;
            case Op::Press:
                // The move comes first so that the button goes down at the given place. The button
                // stays down until a `release` line, which allows a drag with `move` lines in
                // between.
                W().GetInput().QueuePointerMove({float(l.x), float(l.y)});
                W().GetInput().QueuePointerButton(0, true);
                break;
            case Op::Move: W().GetInput().QueuePointerMove({float(l.x), float(l.y)}); break;
            case Op::Release: W().GetInput().QueuePointerButton(0, false); break;
            case Op::Touches: {
                std::vector<engine::Vec2> pts;
                for (auto& p : l.touches) pts.push_back({float(p.x), float(p.y)});
                W().GetInput().QueueTouches(std::move(pts));
                break;
            }
            case Op::Tap: Tap(l.object); break;
            case Op::Input: adventure::Framework::Of(W()).SetInputMethod(ToFramework(l.input)); break;
            // ------------------------------------------------ the game's interfaces
            case Op::Hook:
                if (!adventure::Framework::Of(W()).CallHook(l.name, Arg(l.argument)))
                    Error("hook \"" + l.name + "\" has no receiver in scene " + W().ActiveSceneName());
                break;
            case Op::Send: {
                // A missing object is an error here because there is nothing to act on; the
                // expectations below report a missing object as a failure.
                engine::Object* o = W().FindObject(l.object);
                if (!o) Error("no object \"" + l.object + "\" in the loaded scenes");
                if (!o->CallHandler(l.name, Arg(l.argument)))
                    Error("no component of \"" + l.object + "\" has a handler \"" + l.name + "\"");
                break;
            }
            case Op::Sequence:
                if (!adventure::Framework::Of(W()).RunSequence(l.name)) Error("no sequence \"" + l.name + "\"");
                break;
            case Op::Global: adventure::Framework::Of(W()).SetGlobal(static_cast<int>(l.integer), l.flag); break;
            case Op::Local:
                if (!adventure::Framework::Of(W()).SetLocal(static_cast<size_t>(l.integer), l.flag))
                    Error("scene " + W().ActiveSceneName() + " has no local variable at position " +
                          std::to_string(l.integer));
                break;
            case Op::State: adventure::Framework::Of(W()).SetGameState(ToFramework(l.state)); break;
            case Op::Dialog: {
                // Answering is an action, not an expectation: a dialog that isn't there is a scenario error.
                const services::DialogAnswer answer = *services::ParseDialogAnswer(Name(l.answer));
                auto open = Svc().dialogs.OpenDialog();
                if (!open) Error("no native dialog is open");
                // Only a button the open dialog really shows can be pressed, so a scenario cannot
                // give an answer a player could not give.
                bool has = false;
                for (const auto& [button, label] : open->buttons) has = has || button == answer;
                if (!has) Error("the open dialog has no " + std::string(Name(l.answer)) + " button");
                Svc().dialogs.Answer(answer);
                break;
            }
            // With 40 lines traced so far the window begins at index 40, so the next line traced
            // is the first one that counts.
            case Op::Mark: markTrace_ = W().GetTrace().Lines().size(); break;
            // ------------------------------------------------ expectations
            case Op::ExpectScene:
                if (W().ActiveSceneName() != l.name)
                    Fail("active scene is " + (W().ActiveSceneName().empty() ? "none" : W().ActiveSceneName()));
                break;
            case Op::ExpectActive:
            case Op::ExpectInactive: {
                // The flag asks for inactive objects as well; without it an inactive object would
                // be reported as missing.
                engine::Object* o = W().FindObject(l.object, true);
                if (!o) Fail("no object named " + l.object);
                bool want = l.op == Op::ExpectActive;
                if (o->LiveInTree() != want) Fail(l.object + (want ? " is inactive" : " is active"));
                break;
            }
            case Op::ExpectPref: ExpectPref(l); break;
            case Op::ExpectGlobal: {
                bool v = adventure::Framework::Of(W()).GetGlobal(static_cast<int>(l.integer));
                if (v != l.flag) Fail(std::string("global ") + std::to_string(l.integer) + " is " + (v ? "true" : "false"));
                break;
            }
            case Op::ExpectLocal: {
                auto v = adventure::Framework::Of(W()).GetLocal(static_cast<size_t>(l.integer));
                if (!v) Fail("scene " + W().ActiveSceneName() + " has no local variable at position " + std::to_string(l.integer));
                if (*v != l.flag) Fail(std::string("local ") + std::to_string(l.integer) + " is " + (*v ? "true" : "false"));
                break;
            }
            case Op::ExpectLog:
            case Op::ExpectNoLog: {
                // Each log line carries its position in the trace, so one mark bounds both the log
                // and the trace. The text may stand anywhere in the line.
                const auto& lines = W().GetLog().Lines();
                const engine::LogLine* hit = nullptr;
                for (auto& ll : lines)
                    if (ll.traceIndex >= WindowStart() && ll.text.find(l.text) != std::string::npos) {
                        hit = &ll;
                        break;
                    }
                if (l.op == Op::ExpectLog && !hit) Fail("no log line containing it" + RecentLog());
                if (l.op == Op::ExpectNoLog && hit)
                    Fail(std::string("log ") + engine::LogLevelName(hit->level) + " " + engine::Trace::Quote(hit->text));
                break;
            }
            case Op::ExpectSound:
            case Op::ExpectNoSound: {
                // The " on " closes the name, so that expecting `door` is not met by a sound
                // called `door2`.
                std::string prefix = "sound " + l.name + " on ";
                const engine::TraceLine* hit =
                    FindTrace([&](const engine::TraceLine& t) { return t.text.starts_with(prefix); });
                if (l.op == Op::ExpectSound && !hit) Fail("not started" + RecentSounds());
                if (l.op == Op::ExpectNoSound && hit) Fail(hit->Format());
                break;
            }
            case Op::ExpectTrace:
            case Op::ExpectNoTrace: {
                // The text alone or the whole line as printed, stamp included.
                const engine::TraceLine* hit = FindTrace([&](const engine::TraceLine& t) {
                    return t.text.find(l.text) != std::string::npos || t.Format().find(l.text) != std::string::npos;
                });
                if (l.op == Op::ExpectTrace && !hit) Fail("no trace line containing it");
                if (l.op == Op::ExpectNoTrace && hit) Fail(hit->Format());
                break;
            }
            case Op::ExpectText: ExpectText(l); break;
            case Op::ExpectSave: {
                // Looks at the disk and not at the world, so it also works before the game has
                // started.
                bool exists = fs::exists(dataDir_ / kSaveFileName);
                if (exists != l.flag) Fail(exists ? "the save file exists" : "no save file");
                break;
            }
            case Op::ExpectAchievement: {
                // An empty result means the name is not registered, which is told apart from an
                // achievement that is merely locked.
                auto held = Svc().userStats.HeldAchievement(l.name);
                if (!held) Fail("no achievement " + l.name + " is registered");
                if (*held != l.flag) Fail(*held ? "unlocked" : "locked");
                break;
            }
            case Op::ExpectStat: {
                auto held = Svc().userStats.HeldStat(l.name);
                if (!held) Fail("no stat " + l.name + " is registered");
                if (!Compares(*held, l.compare, std::get<double>(l.expected))) Fail("holds " + Num(*held));
                break;
            }
            case Op::ExpectGamestate: {
                auto s = adventure::Framework::Of(W()).GetGameState();
                if (s != ToFramework(l.state)) Fail(std::string("game state is ") + adventure::GameStateName(s));
                break;
            }
            case Op::ExpectFramework: {
                bool on = adventure::Framework::Of(W()).IsOn();
                if (on != l.flag) Fail(on ? "the framework is on" : "the framework is off");
                break;
            }
            case Op::ExpectPlayer:
            case Op::ExpectAnimation:
                // An empty result means the check holds; otherwise it carries the text of what was
                // found.
                if (auto found = CheckCharacter(W(), l)) Fail(*found);
                break;
        }
    }

    // Returns the first match in the window, or null. The pointer leads into the trace's own list,
    // so use it before anything more is traced.
    template <class Pred>
    const engine::TraceLine* FindTrace(Pred pred) {
        const auto& lines = TraceLines();
        for (size_t i = WindowStart(); i < lines.size(); ++i)
            if (pred(lines[i])) return &lines[i];
        return nullptr;
    }

    std::string RecentSounds() {
        std::string s;
        const auto& lines = TraceLines();
        // The first six characters, "sound ", are cut off each entry to keep the list short.
        for (size_t i = WindowStart(); i < lines.size(); ++i)
            if (lines[i].text.starts_with("sound ")) s += (s.empty() ? "" : ", ") + lines[i].text.substr(6);
        return s.empty() ? " (no sound started since the mark)" : " (started: " + s + ")";
    }

    // Looks at the last three log lines, newest first, and puts each in front of the text so far,
    // so they read in the order they were logged. Lines before the mark are left out, so there may
    // be fewer than three, or no text at all.
    std::string RecentLog() {
        const auto& lines = W().GetLog().Lines();
        std::string s;
        int n = 0;
        for (auto it = lines.rbegin(); it != lines.rend() && n < 3; ++it, ++n)
            if (it->traceIndex >= WindowStart()) s = engine::Trace::Quote(it->text) + (s.empty() ? "" : ", ") + s;
        return s.empty() ? "" : " (last: " + s + ")";
    }

    void Click(engine::Vec2 at, int button) {
        auto& in = W().GetInput();
        in.QueuePointerMove(at);
        in.QueuePointerButton(button, true);
        // The release goes into the queue for later input instead of beside the press, so the two
        // do not arrive together. The `button` case does the same.
        in.QueuePointerLater(button, false);
    }

    // A tap is an ordinary click at the centre of the element's screen rectangle, not a call on
    // the object: it goes through the game's own input handling. A rectangle from (100, 50) to
    // (300, 90) is clicked at (200, 70).
    void Tap(const std::string& name) {
        engine::Object* o = W().FindObject(name, false);
        if (!o) Error("no active object \"" + name + "\" to tap");
        auto rect = engine::LayoutRect::ScreenRectOf(*o);
        if (!rect) Error("\"" + name + "\" is not an interface element, so it has no place on the screen to tap");
        Click(rect->Center(), 0);
    }

    // The whole text must be equal, not just contain the wanted one. Inactive objects are searched
    // too, so text can be checked before it is shown.
    void ExpectText(const Line& l) {
        engine::Object* o = W().FindObject(l.object, true);
        if (!o) Fail("no object named " + l.object);
        auto text = engine::TextOf(*o);
        if (!text) Fail(l.object + " has no text element");
        if (*text != l.text) Fail("shows " + engine::Trace::Quote(*text));
    }

    // With l.flag false the line expects the key to be absent. Otherwise the key must be present
    // and of a fitting kind before values are compared, so a missing key fails even under "not
    // equal".
    void ExpectPref(const Line& l) {
        auto& p = Prefs();
        auto kind = p.KindOf(l.name);
        if (!l.flag) {
            if (kind != engine::PreferenceStore::Kind::Absent) Fail("the key is present: " + Describe(p, l.name));
            return;
        }
        if (kind == engine::PreferenceStore::Kind::Absent) Fail("the key is absent");
        if (auto* want = std::get_if<std::string>(&l.expected)) {
            if (kind != engine::PreferenceStore::Kind::Text) Fail(Describe(p, l.name));
            bool eq = p.GetString(l.name) == *want;
            // Texts know only equal and not equal; any comparison other than Eq counts as not
            // equal. With "de" stored and "en" not wanted, both sides are false and the
            // expectation holds.
            if (eq != (l.compare == Compare::Eq)) Fail(Describe(p, l.name));
            return;
        }
        double want = std::get<double>(l.expected);
        // Needs no starting value: the last branch ends in Fail, which never returns, so the
        // comparison is reached only with `found` set.
        double found;
        if (kind == engine::PreferenceStore::Kind::Int)
            found = p.GetInt(l.name);
        else if (kind == engine::PreferenceStore::Kind::Float)
            found = p.GetFloat(l.name);
        else
            Fail(Describe(p, l.name));
        // Floats are stored as floats: compare at float precision (a number no float can hold stays as it is).
        if (kind == engine::PreferenceStore::Kind::Float && std::abs(want) <= FLT_MAX) want = static_cast<float>(want);
        // For a stored 0.1f the wanted 0.1 has been narrowed to the same float by now, so equality
        // holds; as a double it would differ from the eighth decimal on.
        if (!Compares(found, l.compare, want)) Fail(Describe(p, l.name));
    }

    // Names the kind along with the value, so that a mismatch such as int 1 against text "1" can
    // be seen in the message.
    static std::string Describe(engine::PreferenceStore& p, const std::string& key) {
        switch (p.KindOf(key)) {
            case engine::PreferenceStore::Kind::Int: return "int " + std::to_string(p.GetInt(key));
            case engine::PreferenceStore::Kind::Float: return "float " + Num(p.GetFloat(key));
            case engine::PreferenceStore::Kind::Text: return "text " + engine::Trace::Quote(p.GetString(key));
            case engine::PreferenceStore::Kind::Absent: return "absent";
        }
        return "absent";
    }

    const Scenario& sc_;
    const RunnerOptions& opt_;
    std::ostream& out_;
    std::ostream& err_;
    // The line that messages refer to; null until the first one, for example while the data folder
    // is being made.
    const Line* current_ = nullptr;
    fs::path dataDir_;
    // Kept up to date after the start as well, so the cases for screen and platform can copy from
    // it to the world.
    engine::WorldSettings settings_;
    std::vector<std::function<void(services::ServiceSettings&)>> serviceLines_;  // before the start
    std::vector<const Line*> pendingPrefs_;                      // pref lines before the start
    std::unique_ptr<engine::PreferenceStore> preLaunchPrefs_;    // what they see meanwhile
    // Null until `launch` or `load`. The two phases of the run are told apart by this pointer
    // alone.
    std::unique_ptr<engine::World> world_;
    size_t markTrace_ = 0;
};

// Relies on the statuses being ordered by weight: results of 1, 2 and 0 for three files give 2 in
// all.
int Worst(int a, int b) { return std::max(a, b); }

}  // namespace

// The whole text is parsed before anything is played, so a malformed line near the end stops the
// scenario before it has touched a data folder.
int RunScenarioText(const RunnerOptions& options, const std::string& text, const std::string& fileName,
                    std::ostream& out, std::ostream& err) {
    Scenario sc;
    try {
        sc = ParseScenario(text, fileName);
    } catch (const ScenarioError& e) {
        err << e.what() << "\n";
        return 2;
    }
    try {
        // Run reports what its lines throw. The handlers below are for whatever escapes it, and
        // can name only the file.
        return ScenarioRun(sc, options, out, err).Run();
    } catch (const engine::ContentError& e) {
        err << fileName << ": content error: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << fileName << ": " << e.what() << "\n";
        return 2;
    }
}

// Plays each file with a fresh ScenarioRun, and a failure does not keep the later files from
// running. The result is the worst status seen, or 0 for an empty list. Without --data each
// scenario gets its own temporary folder, so nothing carries over between files there.
int RunScenarioFiles(const RunnerOptions& options, const std::vector<std::string>& files, std::ostream& out,
                     std::ostream& err) {
    int status = 0;
    for (const auto& f : files) {
        // A signal that arrives between two files ends the series at once, and its status replaces
        // any failure gathered so far.
        if (options.stop && *options.stop) return 128 + *options.stop;
        std::ifstream in(f);
        if (!in) {
            err << f << ": cannot be read\n";
            status = Worst(status, 2);
            continue;
        }
        std::stringstream text;
        // For an empty file this sets the fail bit of `text`, which does no harm: str() still
        // returns an empty scenario.
        text << in.rdbuf();
        int one = RunScenarioText(options, text.str(), f, out, err);
        if (one > 128) return one;  // stopped by a signal: the files after it are not played
        status = Worst(status, one);
    }
    return status;
}

}  // namespace app
