/*
 * Turns events queued from outside into one frame's state of keys, buttons, pointer, wheel and
 * touches. The queueing calls just append to queue_ or later_; BeginFrame takes the first,
 * promotes the second and replays the events in order. Keys, buttons and pointer buttons keep a
 * lasting held state, while the pressed and released marks come from changes to it and wear off at
 * the next frame. After the replay the first finger is mapped onto pointer button 0, and the modal
 * filter runs last.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

bool Input::Has(const std::vector<std::string>& v, std::string_view k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}
void Input::Put(std::vector<std::string>& v, const std::string& k) {
    if (!Has(v, k)) v.push_back(k);
}
void Input::Drop(std::vector<std::string>& v, const std::string& k) { std::erase(v, k); }

void Input::QueueKeyTap(const std::string& key) {
    QueueKey(key, true);
    QueueLater(key, false, false);
}

void Input::QueueLater(const std::string& key, bool down, bool isButton) {
    later_.push_back({isButton ? Ev::Button : Ev::Key, key, down, {}, 0, {}});
}
void Input::QueuePointerLater(int button, bool down) { later_.push_back({Ev::Pointer, {}, down, {}, button, {}}); }

void Input::SetHeldByModal(bool held) {
    // The snapshot is taken on the change from free to held; a repeated true would otherwise
    // overwrite it with a position moved under the modal.
    if (held && !heldByModal_) heldMouse_ = mouse_;
    heldByModal_ = held;
}

void Input::BeginFrame() {
    // Nothing queued and nothing of the last frame's to wear off: this frame
    // reads as the last one did.
    if (settled_ && queue_.empty() && later_.empty()) return;
    down_.clear();
    up_.clear();
    downButtons_.clear();
    upButtons_.clear();
    for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
    scroll_ = {};
    // Touches that ended last frame are gone; the rest stand still unless moved.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = {};
    }
    std::vector<Event> events;
    // events starts empty, so the two swaps leave queue_ holding what later_ had, and later_
    // empty. A tap read in frame 5 is thus down in frame 5 and up in frame 6.
    events.swap(queue_);
    queue_.swap(later_);
    for (auto& e : events) {
        switch (e.kind) {
            case Ev::Key:
                if (e.down) {
                    // A repeated down for a held key marks no new press. Down and up in one frame
                    // set both marks and leave the key not held.
                    if (!Has(held_, e.name)) Put(down_, e.name);
                    Put(held_, e.name);
                } else if (Has(held_, e.name)) {
                    Drop(held_, e.name);
                    Put(up_, e.name);
                }
                break;
            case Ev::Button:
                if (e.down) {
                    if (!Has(heldButtons_, e.name)) Put(downButtons_, e.name);
                    Put(heldButtons_, e.name);
                } else if (Has(heldButtons_, e.name)) {
                    Drop(heldButtons_, e.name);
                    Put(upButtons_, e.name);
                }
                break;
            case Ev::Pointer:
                // The pointer arrays have three slots, so other button numbers are dropped before
                // they index anything.
                if (e.button < 0 || e.button > 2) break;
                if (e.down) {
                    if (!mouseHeld_[e.button]) mouseDown_[e.button] = true;
                    mouseHeld_[e.button] = true;
                } else if (mouseHeld_[e.button]) {
                    mouseHeld_[e.button] = false;
                    mouseUp_[e.button] = true;
                }
                break;
            case Ev::Move: mouse_ = e.pos; break;
            case Ev::Scroll: scroll_ = scroll_ + e.pos; break;
            case Ev::Touches: {
                // Fingers are matched by order: finger i keeps its id while down.
                std::vector<Touch> next;
                for (size_t i = 0; i < e.touches.size(); ++i) {
                    Touch t;
                    t.fingerId = static_cast<int>(i);
                    t.position = e.touches[i];
                    // Without a live predecessor the touch keeps its default phase, Began. With
                    // fingers at A and B, a new list of just B makes finger 0 move from A to B and
                    // finger 1 end.
                    if (i < touches_.size() && touches_[i].phase != Touch::Phase::Ended) {
                        t.deltaPosition = e.touches[i] - touches_[i].position;
                        t.phase = (t.deltaPosition == Vec2{}) ? Touch::Phase::Stationary : Touch::Phase::Moved;
                    }
                    next.push_back(t);
                }
                for (size_t i = e.touches.size(); i < touches_.size(); ++i) {
                    Touch t = touches_[i];
                    t.phase = Touch::Phase::Ended;
                    t.deltaPosition = {};
                    next.push_back(t);
                }
                touches_ = std::move(next);
                break;
            }
        }
    }
    // Needs the final touches_, and must precede the modal filter so that the marks it sets are
    // cleared too.
    PressPrimaryButtonByTouch();
    if (heldByModal_) {
        // What went down or up under the modal was the modal's: should the
        // hold end within this frame, none of it reaches the game.
        down_.clear();
        up_.clear();
        downButtons_.clear();
        upButtons_.clear();
        for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
        scroll_ = {};
        for (auto& t : touches_)
            if (t.phase == Touch::Phase::Began) t.phase = Touch::Phase::Stationary;
    }
    // A key pressed in frame 1 leaves this false; frame 2 wears the mark off and sets it, so frame
    // 3 can return early.
    settled_ = down_.empty() && up_.empty() && downButtons_.empty() && upButtons_.empty() && scroll_ == Vec2{} &&
               std::none_of(std::begin(mouseDown_), std::end(mouseDown_), [](bool b) { return b; }) &&
               std::none_of(std::begin(mouseUp_), std::end(mouseUp_), [](bool b) { return b; }) &&
               std::all_of(touches_.begin(), touches_.end(), [](const Touch& t) {
                   return t.phase == Touch::Phase::Stationary && t.deltaPosition == Vec2{};
               });
}

// The first finger also works the primary pointer button, where it is, as a
// phone's mouse emulation does: code that asks for "button 0" hears taps.
void Input::PressPrimaryButtonByTouch() {
    // Live fingers stand before ended ones in touches_, so an ended front means that no finger is
    // left down.
    const Touch* first = touches_.empty() ? nullptr : &touches_.front();
    if (first && first->phase != Touch::Phase::Ended) {
        mouse_ = first->position;
        if (!touchHoldsButton_) {
            touchHoldsButton_ = true;
            if (!mouseHeld_[0]) mouseDown_[0] = true;
            mouseHeld_[0] = true;
        }
        return;
    }
    if (first) mouse_ = first->position;
    if (touchHoldsButton_) {
        touchHoldsButton_ = false;
        // A pointer release event may already have let go of the button; then no second release is
        // marked.
        if (mouseHeld_[0]) {
            mouseHeld_[0] = false;
            mouseUp_[0] = true;
        }
    }
}

}  // namespace engine
