#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the last frame
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

// Per-frame input. Events are queued from outside (the runner, a front end)
// and take effect when the next frame reads them, so a replay is exact.
class Input {
public:
    // Queued; applied by BeginFrame in the order given.
    void QueueKey(const std::string& key, bool down) { queue_.push_back({Ev::Key, key, down, {}, 0, {}}); }
    void QueueButton(const std::string& name, bool down) { queue_.push_back({Ev::Button, name, down, {}, 0, {}}); }
    void QueuePointerButton(int button, bool down) { queue_.push_back({Ev::Pointer, {}, down, {}, button, {}}); }
    void QueuePointerMove(Vec2 pos) { queue_.push_back({Ev::Move, {}, false, pos, 0, {}}); }
    void QueueTouches(std::vector<Vec2> touches) { queue_.push_back({Ev::Touches, {}, false, {}, 0, std::move(touches)}); }
    // The wheel, in notches: y up is away from the player, x right is to the
    // right. What one frame gets is summed.
    void QueueScroll(Vec2 notches) { queue_.push_back({Ev::Scroll, {}, false, notches, 0, {}}); }
    // A press now and its release one frame later.
    void QueueKeyTap(const std::string& key);
    bool HasQueued() const { return !queue_.empty() || !later_.empty(); }

    void BeginFrame();

    // While something modal of the platform's own (a native dialog) is up,
    // it has the keys, the pointer and the touches: the game reads no input
    // at all, from the moment it is held. Events still arrive and keep track
    // of what is down, but a press made meanwhile is never seen as a press:
    // a key still held when the hold ends reads as held, not as pressed.
    // Whoever owns the modal thing sets this; the engine knows nothing of it.
    void SetHeldByModal(bool held);
    bool HeldByModal() const { return heldByModal_; }

    bool KeyHeld(std::string_view key) const { return Open() && Has(held_, key); }
    bool KeyPressed(std::string_view key) const { return Open() && Has(down_, key); }
    bool KeyReleased(std::string_view key) const { return Open() && Has(up_, key); }
    bool ButtonHeld(std::string_view name) const { return Open() && Has(heldButtons_, name); }
    bool ButtonPressed(std::string_view name) const { return Open() && Has(downButtons_, name); }
    bool ButtonReleased(std::string_view name) const { return Open() && Has(upButtons_, name); }
    bool PointerHeld(int b) const { return Open() && b >= 0 && b < 3 && mouseHeld_[b]; }
    bool PointerPressed(int b) const { return Open() && b >= 0 && b < 3 && mouseDown_[b]; }
    bool PointerReleased(int b) const { return Open() && b >= 0 && b < 3 && mouseUp_[b]; }
    bool AnyKeyDown() const {
        return Open() && (!down_.empty() || !downButtons_.empty() || mouseDown_[0] || mouseDown_[1] || mouseDown_[2]);
    }
    // The wheel's turn in this frame (zero in a frame without one).
    Vec2 ScrollDelta() const { return Open() ? scroll_ : Vec2{}; }
    // Held, the pointer stays where the game last saw it.
    Vec2 MousePosition() const { return Open() ? mouse_ : heldMouse_; }
    const std::vector<Touch>& Touches() const { return Open() ? touches_ : noTouches_; }
    int TouchCount() const { return static_cast<int>(Touches().size()); }

    // The system pointer cursor as the game wants it; a window front end shows
    // and confines its real cursor accordingly.
    enum class CursorLock { None, Locked, Confined };
    bool CursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool on) { cursorVisible_ = on; }
    CursorLock GetCursorLock() const { return cursorLock_; }
    void SetCursorLock(CursorLock mode) { cursorLock_ = mode; }

    // Events for the frame after this one (a tap's release).
    void QueueLater(const std::string& key, bool down, bool isButton);
    void QueuePointerLater(int button, bool down);

private:
    enum class Ev { Key, Button, Pointer, Move, Touches, Scroll };
    struct Event {
        Ev kind;
        std::string name;
        bool down;
        Vec2 pos;
        int button;
        std::vector<Vec2> touches;
    };
    void PressPrimaryButtonByTouch();
    bool Open() const { return !heldByModal_; }
    // By view: asked every frame with a literal, so no text is made for it.
    static bool Has(const std::vector<std::string>& v, std::string_view k);
    static void Put(std::vector<std::string>& v, const std::string& k);
    static void Drop(std::vector<std::string>& v, const std::string& k);

    std::vector<Event> queue_, later_;
    std::vector<std::string> held_, down_, up_;
    std::vector<std::string> heldButtons_, downButtons_, upButtons_;
    bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
    Vec2 mouse_;
    Vec2 scroll_;
    std::vector<Touch> touches_;
    bool touchHoldsButton_ = false;  // button 0 is down because a finger is
    bool heldByModal_ = false;
    // The last BeginFrame left nothing that the next one would change: no
    // press, release or turn of the wheel, every touch standing still.
    bool settled_ = false;
    Vec2 heldMouse_;
    std::vector<Touch> noTouches_;
    bool cursorVisible_ = true;
    CursorLock cursorLock_ = CursorLock::None;
};

enum class Platform { Desktop, Android, IPhone };
enum class Orientation { LandscapeLeft, LandscapeRight, Portrait };

struct Screen {
    int width = 1920;
    int height = 1080;
    Rect safeArea{0, 0, 1920, 1080};
    Orientation orientation = Orientation::LandscapeLeft;
    float dpi = 96;
};

struct PlatformInfo {
    Platform platform = Platform::Desktop;
    std::string operatingSystem = "Linux";
    std::string systemLanguage = "English";
    bool isEditor = false;
    bool IsMobile() const { return platform != Platform::Desktop; }
};

}  // namespace engine
