/*
 * Describes the image's sprite and uv fields and reports its source size: the texture's first,
 * else the sprite's, else zero.
 */
#include "engine/ui/RawImage.h"

#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

namespace engine {

void RawImage::Describe(TypeBuilder<RawImage>& d) {
    DescribeGraphic(d);
    d.Field("sprite", &RawImage::sprite_).Field("uvRect", &RawImage::uv_);
}

Vec2 RawImage::GetTextureSize() const {
    if (texture_) return {static_cast<float>(texture_->width), static_cast<float>(texture_->height)};
    if (sprite_) return sprite_->size;
    return {};
}

}  // namespace engine
