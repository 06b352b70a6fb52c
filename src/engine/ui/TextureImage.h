#pragma once
#include "engine/ui/Visual.h"

namespace engine {

struct Sprite;
struct Texture;

// The part of the picture shown, in fractions: {"x": 0, "y": 0, "width": 1, "height": 1}.
struct UvRect {
    float x = 0, y = 0, width = 1, height = 1;
    template <class B>
    static void DescribeRecord(B& b) {
        b.Field("x", &UvRect::x).Field("y", &UvRect::y).Field("width", &UvRect::width).Field("height", &UvRect::height);
    }
};

// A whole picture drawn in a layout rectangle: a texture (a video player's
// picture, given at run time) or, from content, a sprite. A texture given
// takes precedence over the sprite.
class TextureImage : public Visual {
public:
    static void Describe(TypeBuilder<TextureImage>& d);

    const Texture* GetTexture() const { return texture_; }
    void SetTexture(const Texture* t) { texture_ = t; }
    const Sprite* GetSprite() const { return sprite_; }
    void SetSprite(const Sprite* s) { sprite_ = s; }
    bool HasTexture() const { return texture_ || sprite_; }
    // Of what is shown, in pixels; zero without a picture.
    Vec2 GetTextureSize() const;

    Rect GetUvRect() const { return {uv_.x, uv_.y, uv_.width, uv_.height}; }
    void SetUvRect(Rect r) { uv_ = {r.x, r.y, r.width, r.height}; }

private:
    const Texture* texture_ = nullptr;
    const Sprite* sprite_ = nullptr;
    UvRect uv_;
};

}  // namespace engine
