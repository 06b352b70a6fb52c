#pragma once
#include <cctype>
#include <string>
#include <string_view>

#include "adventure/Cursor.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace game {

// Item labels and picture names are plain ASCII in the content.
inline std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// LowerCase(a) == LowerCase(b), asked every frame: without making either.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Both highlighters have their say on the custom cursor in every frame, the
// hotspot highlighter last; the cursor takes the last word once, after the
// frame, so it never flickers between the two (nor fills the trace with it).
class CursorVerdict {
public:
    explicit CursorVerdict(engine::World& world) : world_(world) {}
    static CursorVerdict& Of(engine::World& world) { return world.Shared<CursorVerdict>(); }

    void Set(const std::string& picture, engine::Vec2 clickOffset) {
        picture_ = picture;
        offset_ = clickOffset;
        pending_ = true;
    }
    void Clear() {
        // Said most frames: no text made for it.
        picture_.clear();
        offset_ = {};
        pending_ = true;
    }

    // Called after the frame by each highlighter; the first call applies it.
    void Apply() {
        if (!pending_) return;
        pending_ = false;
        auto& cursor = world_.Shared<adventure::Cursor>();
        cursor.SetCustomPicture(picture_);
        if (!picture_.empty()) cursor.SetCustomClickOffset(offset_);
    }

private:
    engine::World& world_;
    std::string picture_;
    engine::Vec2 offset_;
    bool pending_ = false;
};

}  // namespace game
