/*
 * Registers the text element's own four fields, after those that DescribeVisual adds for its base.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Font.h"

namespace engine {

void Text::Describe(TypeBuilder<Text>& d) {
    DescribeVisual(d);
    d.Field("text", &Text::text_)
        .Field("font", &Text::font_)
        .Field("fontSize", &Text::fontSize_)
        .Field("alignment", &Text::alignment_);
}

}  // namespace engine
