/*
 * Registers the sprite and UV fields and reports the picture's size; the texture is not
 * registered, being set from code.
 */
#include "engine/ui/TextureImage.h"

#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

namespace engine {

void TextureImage::Describe(TypeBuilder<TextureImage>& d) {
    DescribeVisual(d);
    d.Field("sprite", &TextureImage::sprite_).Field("uvRect", &TextureImage::uv_);
}

Vec2 TextureImage::GetTextureSize() const {
    // Same precedence as drawing: texture before sprite.
    if (texture_) return {static_cast<float>(texture_->width), static_cast<float>(texture_->height)};
    if (sprite_) return sprite_->size;
    return {};
}

}  // namespace engine
