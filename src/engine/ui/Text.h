/*
 * Holds what a text element shows: the string, its font, size and alignment. The setters only
 * store; nothing here measures or draws. Describe exposes the same four members as named fields.
 */
#pragma once
#include <string>
#include <utility>

#include "engine/ui/Visual.h"

namespace engine {

struct Font;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// Pairs each anchor with its name; a new enumerator needs an entry here too.
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> values[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};

// An interface text element. The text is kept exactly as set; a layer above
// that translates finds every element with world.FindAll<Text>(true), hidden
// ones included, and sets them.
class Text : public Visual {
public:
    static void Describe(TypeBuilder<Text>& d);

    // Returns a reference to the member, so copy it if it must outlast a later SetText.
    const std::string& GetText() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    const Font* GetFont() const { return font_; }
    void SetFont(const Font* f) { font_ = f; }
    int GetFontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s; }
    TextAnchor GetAlignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }

private:
    std::string text_;
    // A plain pointer that this class never frees: the font must outlive its use here. Null until
    // one is set.
    const Font* font_ = nullptr;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace engine
