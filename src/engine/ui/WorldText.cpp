/*
 * Ties the fields of a world text to the names content uses for them, covering its wording,
 * colour, font, sizes, anchor and drawing order.
 */
#include "engine/ui/WorldText.h"

#include "engine/ui/Font.h"

namespace engine {

void WorldText::Describe(TypeBuilder<WorldText>& d) {
    d.Field("text", &WorldText::text_)
        .Field("color", &WorldText::color_)
        .Field("font", &WorldText::font_)
        .Field("fontSize", &WorldText::fontSize_)
        .Field("characterSize", &WorldText::characterSize_)
        .Field("anchor", &WorldText::anchor_)
        .Field("drawLayer", &WorldText::drawLayer_)
        .Field("drawOrder", &WorldText::drawOrder_);
}

}  // namespace engine
