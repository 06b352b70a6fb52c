/*
 * Registers the image's own fields by name, on top of what DescribeVisual adds for the base.
 */
#include "engine/ui/Image.h"

#include "engine/media/Sprite.h"

namespace engine {

void Image::Describe(TypeBuilder<Image>& d) {
    DescribeVisual(d);
    // Bound by member pointer, so access here does not go through the setters.
    d.Field("sprite", &Image::sprite_)
        .Field("imageType", &Image::type_)  // "type" names the component itself
        .Field("fillMethod", &Image::fillMethod_)
        .Field("fillOrigin", &Image::fillOrigin_)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillClockwise", &Image::fillClockwise_)
        .Field("preserveAspect", &Image::preserveAspect_);
}

}  // namespace engine
