#pragma once
#include <string>

#include "engine/ui/Text.h"

namespace engine {

struct Font;

// A text drawn in the game world on a scene object (not in a canvas), sorted
// with the sprites: by sorting layer, then order. It takes no pointer hits.
class WorldText : public Component {
public:
    static void Describe(TypeBuilder<WorldText>& d);

    const std::string& GetText() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    const Font* GetFont() const { return font_; }
    void SetFont(const Font* f) { font_ = f; }
    int GetFontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s; }
    float GetCharacterSize() const { return characterSize_; }
    void SetCharacterSize(float s) { characterSize_ = s; }
    TextAnchor GetAnchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    const std::string& GetDrawLayer() const { return drawLayer_; }
    void SetDrawLayer(std::string l) { drawLayer_ = std::move(l); }
    int GetDrawOrder() const { return drawOrder_; }
    void SetDrawOrder(int o) { drawOrder_ = o; }

private:
    std::string text_;
    Color color_;
    const Font* font_ = nullptr;
    int fontSize_ = 0;  // 0: the font's own size
    float characterSize_ = 1;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    std::string drawLayer_ = "Default";
    int drawOrder_ = 0;
};

}  // namespace engine
