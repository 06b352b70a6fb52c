#include "window/WindowApp.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "adventure/Framework.h"
#include "app/runner/Runner.h"
#include "adventure/Cursor.h"
#include "engine/core/World.h"
#include "engine/ui/UiQueries.h"
#include "engine/media/SoundList.h"
#include "engine/render/DrawList.h"
#include "services/Services.h"
#include "window/DesktopBridge.h"
#include "window/FrameDrawer.h"
#include "window/Screenshot.h"
#include "window/SoundOut.h"

namespace window {

namespace fs = std::filesystem;

fs::path DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return fs::path(xdg) / "brambleon";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "brambleon";
}

std::string LanguageFromLocale(const std::string& locale) {
    static const std::map<std::string, std::string> byCode{
        {"en", "English"}, {"uk", "Ukrainian"}, {"ru", "Russian"},    {"de", "German"},    {"it", "Italian"},
        {"fr", "French"},  {"es", "Spanish"},   {"ja", "Japanese"},   {"ko", "Korean"},    {"pt", "Portuguese"},
        {"fi", "Finnish"}, {"cs", "Czech"}};
    std::string code = locale.substr(0, locale.find_first_of("_.@"));
    if (code == "zh") {
        // Taiwan, Hong Kong and Macau write the traditional characters.
        bool traditional = false;
        for (const char* mark : {"_TW", "_HK", "_MO", "Hant"})
            traditional = traditional || locale.find(mark) != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    auto it = byCode.find(code);
    return it == byCode.end() ? "English" : it->second;
}

std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "en_US";
}

namespace {

std::string KeyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: return "Escape";
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN: return "Return";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LALT: return "LeftAlt";
        case SDLK_RALT: return "RightAlt";
        default: break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    return "";
}

// The keyboard works the controller's named buttons too: the arrows move
// the framework's cursor, Return and Backspace are its two buttons.
std::string KeyButtonName(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT: return "CursorLeft";
        case SDLK_RIGHT: return "CursorRight";
        case SDLK_UP: return "CursorUp";
        case SDLK_DOWN: return "CursorDown";
        case SDLK_RETURN: return "InteractionA";
        case SDLK_BACKSPACE: return "InteractionB";
        default: return "";
    }
}

std::string ControllerButtonName(uint8_t b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return "InteractionA";
        case SDL_CONTROLLER_BUTTON_B: return "InteractionB";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "CursorLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "CursorRight";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "CursorUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "CursorDown";
        case SDL_CONTROLLER_BUTTON_START: return "Escape";  // the menu panel, as the key does
        default: return "";
    }
}

std::string Num(float v) {
    std::ostringstream s;
    s << std::lround(v);
    return s.str();
}

// The wheel is kept to hundredths of a notch, written as the scenario reads
// it back: the replay queues the very same number.
double Hundredths(double v) { return std::round(v * 100) / 100; }
std::string Decimal(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

const char* PointerButtonWord(int button) { return button == 1 ? " right" : button == 2 ? " middle" : ""; }

// Where a held cursor button comes from: the pad, the stick, or the button
// itself. A name is held while any of them holds it.
enum HoldSource : unsigned { FromButton = 1, FromStick = 2, FromKey = 4 };
// The stick leans into a direction past the first, and leaves it under the second.
constexpr int kStickOn = 16000, kStickOff = 12000;

// One window session: the runner plays, and every frame ends here (the
// world's render callback) to read the window's input and show the frame.
volatile std::sig_atomic_t g_windowStop = 0;

class Session {
public:
    explicit Session(const WindowOptions& o) : opt_(o) {}
    ~Session() {
        for (auto* c : controllers_) SDL_GameControllerClose(c);
        drawer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool Open() {
        window_ = SDL_CreateWindow("Brambleon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt_.width,
                                   opt_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        drawer_ = std::make_unique<FrameDrawer>(opt_.content);
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }

    void Attach(engine::World& w) {
        world_ = &w;
        frames_ = 0;
        lastInputFrame_ = 0;
        // A new world holds nothing down yet.
        holds_.clear();
        pressingInterface_ = false;
        stick_[0] = stick_[1] = 0;
        pointer_.reset();
        fingers_.clear();
        recording_ = false;  // the size the game starts with is in the set-up
        ApplySize();
        if (auto* svc = w.FindShared<services::Services>())
            svc->links.SetOpener([&w](const std::string& url) {
                std::string why = OpenLink(url);
                if (!why.empty()) w.GetLog().Warning("Window: " + why);
                return why.empty();
            });
        sound_ = std::make_unique<SoundOut>(opt_.content);
        w.onRender = [this](engine::World&) { EndOfFrame(); };
    }

    bool PlayOn() {
        if (!recording_) {
            // The start lines are played: what the player does is recorded from here.
            recording_ = true;
            lastInputFrame_ = frames_;
        }
        return !quit_ && opt_.scenarios.empty();
    }
    bool Quit() const { return quit_; }
    void Detach() {
        sound_.reset();
        world_ = nullptr;
    }

    std::string ScreenLine() const {
        int w = 0, h = 0;
        GameSize(w, h);
        return "set screen " + std::to_string(w) + "x" + std::to_string(h) + "\n";
    }

    std::vector<std::string> recorded;
    uint64_t Frames() const { return frames_; }
    uint64_t LastInputFrame() const { return lastInputFrame_; }

private:
    // The scenes are laid out for a screen 1080 pixels high (a scene without a
    // camera shows world units as pixels), so the game always sees that height,
    // as wide as the window's shape makes it, and the picture is scaled to the
    // window.
    static constexpr int GameHeight = 1080;
    bool GameSize(int& w, int& h) const {
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        if (pw <= 0 || ph <= 0) return false;
        h = GameHeight;
        w = std::max(1, static_cast<int>(std::lround(static_cast<double>(pw) * GameHeight / ph)));
        return true;
    }

    void ApplySize() {
        int w = 0, h = 0, pw = 0, ph = 0;
        if (!GameSize(w, h)) return;
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        SDL_RenderSetScale(renderer_, static_cast<float>(pw) / static_cast<float>(w),
                           static_cast<float>(ph) / static_cast<float>(h));
        engine::Screen& s = world_->GetScreen();
        if (s.width == w && s.height == h) return;
        s.width = w;
        s.height = h;
        s.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        Record("set screen " + std::to_string(w) + "x" + std::to_string(h));
    }

    // Window pixels (top left, in points) to the game's (bottom left, in pixels).
    engine::Vec2 ToGame(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        return ToGameFromShare(x / static_cast<float>(std::max(ww, 1)), y / static_cast<float>(std::max(wh, 1)));
    }
    // A share of the window's width and height (top left) to the game's
    // pixels, whole ones: what the recording writes is what the game got.
    engine::Vec2 ToGameFromShare(float x, float y) const {
        const engine::Screen& s = world_->GetScreen();
        return {std::round(x * static_cast<float>(s.width)), std::round((1 - y) * static_cast<float>(s.height))};
    }

    void Record(const std::string& line) {
        if (!opt_.record || !recording_) return;
        if (frames_ > lastInputFrame_) recorded.push_back("frames " + std::to_string(frames_ - lastInputFrame_));
        lastInputFrame_ = frames_;
        recorded.push_back(line);
    }

    // The framework follows the device last used: a controller moves its own
    // cursor and presses with InteractionA, which under the mouse do nothing.
    void UseInput(adventure::InputMethod m, const char* word) {
        auto* fw = world_->FindShared<adventure::Framework>();
        if (!fw || fw->GetInputMethod() == m) return;
        fw->SetInputMethod(m);
        Record(std::string("input ") + word);
    }

    void Hold(const std::string& name, unsigned source, bool on) {
        unsigned& from = holds_[name];
        const bool was = from != 0;
        from = on ? (from | source) : (from & ~source);
        if (was == (from != 0)) return;
        world_->GetInput().QueueButton(name, from != 0);
        Record((from != 0 ? "buttondown " : "buttonup ") + name);
        if (name == "InteractionA") PressInterfaceAtCursor(from != 0);
    }

    // The interface answers only the pointer: a controller's confirm button
    // over a button of it presses there too, at the framework's cursor.
    void PressInterfaceAtCursor(bool down) {
        engine::Input& in = world_->GetInput();
        if (!down) {
            if (!pressingInterface_) return;
            pressingInterface_ = false;
            in.QueuePointerButton(0, false);
            Record("release");
            return;
        }
        const auto* fw = world_->FindShared<adventure::Framework>();
        if (!fw || fw->GetInputMethod() != adventure::InputMethod::KeyboardOrController) return;
        const engine::Vec2 c = world_->Shared<adventure::Cursor>().ControllerPosition();
        const engine::Vec2 p{std::round(c.x), std::round(c.y)};
        if (!engine::IsPointerOverUI(*world_, p)) return;
        pressingInterface_ = true;
        in.QueuePointerMove(p);
        in.QueuePointerButton(0, true);
        pointer_ = p;
        Record("press " + Num(p.x) + " " + Num(p.y));
    }

    void Stick(int axis, Sint16 value) {
        int& lean = stick_[axis];
        int next = value <= -kStickOn ? -1 : value >= kStickOn ? 1 : std::abs(value) < kStickOff ? 0 : lean;
        if (next == lean) return;
        if (next != 0) UseInput(adventure::InputMethod::KeyboardOrController, "controller");
        // SDL's stick is positive down and to the right.
        const char* names[2][2] = {{"CursorLeft", "CursorRight"}, {"CursorUp", "CursorDown"}};
        if (lean != 0) Hold(names[axis][lean > 0], FromStick, false);
        lean = next;
        if (lean != 0) Hold(names[axis][lean > 0], FromStick, true);
    }

    void ReleaseHeld() {
        std::vector<std::string> held;
        for (auto& [name, from] : holds_)
            if (from) held.push_back(name);
        for (auto& name : held) Hold(name, FromButton | FromStick, false);  // the keyboard's stay
        stick_[0] = stick_[1] = 0;
    }

    void Touches() {
        std::vector<engine::Vec2> pts;
        std::string line = "touches";
        for (auto& [id, p] : fingers_) {
            pts.push_back(p);
            line += " " + Num(p.x) + " " + Num(p.y);
        }
        world_->GetInput().QueueTouches(pts);
        Record(line);
        pointer_.reset();  // the first finger moves the pointer too
    }

    void Event(const SDL_Event& e) {
        engine::Input& in = world_->GetInput();
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                if (!opt_.scenarios.empty()) g_windowStop = SIGINT;  // ends the scenario between frames
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplySize();
                break;
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as touches
                engine::Vec2 p = ToGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                UseInput(adventure::InputMethod::MouseAndKeyboard, "mouse");
                in.QueuePointerMove(p);
                pointer_ = p;
                Record("move " + Num(p.x) + " " + Num(p.y));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button > SDL_BUTTON_RIGHT) break;  // the side buttons: the game has none
                int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                engine::Vec2 p = ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                UseInput(adventure::InputMethod::MouseAndKeyboard, "mouse");
                // A release is written without a place: where it differs, a move first.
                if (!down && pointer_ != p) Record("move " + Num(p.x) + " " + Num(p.y));
                in.QueuePointerMove(p);
                in.QueuePointerButton(button, down);
                pointer_ = p;
                if (down)
                    Record("press " + Num(p.x) + " " + Num(p.y) + PointerButtonWord(button));
                else
                    Record(std::string("release") + PointerButtonWord(button));
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                const double x = Hundredths(flip * e.wheel.preciseX), y = Hundredths(flip * e.wheel.preciseY);
                if (x == 0 && y == 0) break;
                UseInput(adventure::InputMethod::MouseAndKeyboard, "mouse");
                in.QueueScroll({static_cast<float>(x), static_cast<float>(y)});
                Record("scroll " + (x == 0 ? "" : Decimal(x) + " ") + Decimal(y));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                bool down = e.type == SDL_KEYDOWN;
                std::string button = KeyButtonName(e.key.keysym.sym);
                if (!button.empty() && down) UseInput(adventure::InputMethod::KeyboardOrController, "controller");
                if (std::string name = KeyName(e.key.keysym.sym); !name.empty()) {
                    in.QueueKey(name, down);
                    Record((down ? "keydown " : "keyup ") + name);
                }
                if (!button.empty()) Hold(button, FromKey, down);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.type == SDL_FINGERDOWN) UseInput(adventure::InputMethod::Touch, "touch");
                engine::Vec2 p = ToGameFromShare(e.tfinger.x, e.tfinger.y);
                if (e.type == SDL_FINGERUP)
                    fingers_.erase(e.tfinger.fingerId);
                else
                    fingers_[e.tfinger.fingerId] = p;
                Touches();
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                // What it held is let go, or the cursor would run on for good.
                SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
                if (gone) {
                    std::erase(controllers_, gone);
                    SDL_GameControllerClose(gone);
                }
                ReleaseHeld();
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                std::string name = ControllerButtonName(e.cbutton.button);
                if (name.empty()) break;
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (down && name != "Escape") UseInput(adventure::InputMethod::KeyboardOrController, "controller");
                if (name == "Escape") {
                    in.QueueKey(name, down);
                    Record((down ? "keydown " : "keyup ") + name);
                } else {
                    Hold(name, FromButton, down);
                }
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Stick(0, e.caxis.value);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) Stick(1, e.caxis.value);
                break;
            default: break;
        }
    }

    // A dialog is up: show it as the platform's message box, answer it.
    void Dialogs() {
        auto* svc = world_->FindShared<services::Services>();
        if (!svc) return;
        MessageBoxFn show = opt_.messageBox;
        if (!show) show = [this](const MessageBox& box) { return ShowSdlMessageBox(window_, box); };
        auto outcome = AnswerOpenDialog(svc->dialogs, show);
        if (!outcome) return;
        if (!outcome->shown)
            world_->GetLog().Warning(std::string("Window: cannot show the dialog, answered ") +
                                     services::DialogAnswerName(outcome->answer) + ": " + SDL_GetError());
        Record(std::string("dialog ") + services::DialogAnswerName(outcome->answer));
    }

    void EndOfFrame() {
        ++frames_;
        drawer_->Draw(renderer_, engine::BuildDrawList(*world_));
        SDL_RenderPresent(renderer_);
        if (sound_) sound_->Follow(engine::BuildSoundList(*world_));
        if (opt_.eachFrame) opt_.eachFrame(frames_);
        SDL_Event e;
        while (SDL_PollEvent(&e)) Event(e);
        Dialogs();
        // Each frame is a fixed step of game time; the window keeps it to the clock.
        auto period = std::chrono::duration<double>(1.0 / opt_.fps);
        auto now = std::chrono::steady_clock::now();
        if (next_.time_since_epoch().count() == 0 || now - next_ > std::chrono::milliseconds(250)) next_ = now;
        next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        if (next_ > now) std::this_thread::sleep_until(next_);
    }

    const WindowOptions& opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameDrawer> drawer_;
    std::unique_ptr<SoundOut> sound_;
    std::vector<SDL_GameController*> controllers_;
    std::map<SDL_FingerID, engine::Vec2> fingers_;
    std::map<std::string, unsigned> holds_;  // named buttons held, by what holds them
    int stick_[2] = {0, 0};                  // the left stick's lean on x and y: -1, 0, 1
    std::optional<engine::Vec2> pointer_;    // where the window last put the pointer
    engine::World* world_ = nullptr;
    uint64_t frames_ = 0, lastInputFrame_ = 0;
    bool quit_ = false;
    bool recording_ = false;
    bool pressingInterface_ = false;  // a confirm button holds the pointer down
    std::chrono::steady_clock::time_point next_{};
};

}  // namespace

int RunWindow(const WindowOptions& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "brambleon: cannot open a window: " << SDL_GetError() << "\n";
        return 2;
    }
    SDL_InitSubSystem(SDL_INIT_AUDIO);  // no sound card: the game plays on silently
    int status = 2;
    {
        Session session(o);
        if (!session.Open()) {
            std::cerr << "brambleon: cannot open a window: " << SDL_GetError() << "\n";
        } else {
            app::RunnerOptions ro;
            ro.content = o.content;
            ro.data = o.data ? *o.data : DefaultDataFolder();
            ro.screenshot = WriteScreenshot;
            ro.worldStarted = [&](engine::World& w) { session.Attach(w); };
            ro.playOn = [&] { return session.PlayOn(); };
            // Closing the window ends the run as a stop would, between frames.
            ro.stop = &g_windowStop;
            g_windowStop = 0;
            std::ostream& out = o.trace ? *o.trace : std::cout;
            std::string language = LanguageFromLocale(SystemLocale());
            std::string setup = "set fps " + std::to_string(static_cast<int>(o.fps)) + "\nset language " + language + "\n" + session.ScreenLine();
            if (o.scenarios.empty()) {
                status = app::RunScenarioText(ro, setup + o.start, "window", out, std::cerr);
            } else {
                status = app::RunScenarioFiles(ro, o.scenarios, out, std::cerr);
            }
            if (session.Quit() && status == 128 + SIGINT) status = 0;
            session.Detach();
            if (o.record) {
                std::ofstream out(*o.record);
                out << "# a window session, recorded\n" << setup << o.start;
                for (auto& l : session.recorded) out << l << "\n";
                if (session.Frames() > session.LastInputFrame())
                    out << "frames " << (session.Frames() - session.LastInputFrame()) << "\n";
            }
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace window
