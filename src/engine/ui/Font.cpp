/*
 * Teaches the content loader to read one entry of the "fonts" manifest kind: it checks the keys,
 * refuses a missing, empty or repeated name, and hands ownership of the font to the world's
 * assets.
 */
#include "engine/ui/Font.h"

#include "engine/core/World.h"

namespace engine {

void Font::RegisterKind(World& world) {
    world.Kinds().AddAssetKind("fonts", [](World& w, const Json& e, FieldContext& ctx) {
        if (!e.is_object()) ctx.Fail("a font is written as {\"name\": ...}, got " + JsonKind(e));
        auto font = std::make_unique<Font>();
        bool named = false;
        for (auto it = e.begin(); it != e.end(); ++it) {
            // Says which key is being read while its value is parsed; it is cleared before
            // failures that concern the entry as a whole.
            ctx.field = it.key();
            if (it.key() == "name") {
                ReadField(font->name, it.value(), ctx);
                named = true;
            } else if (it.key() == "file") {
                ReadField(font->file, it.value(), ctx);
            } else {
                ctx.field.clear();
                ctx.Fail("unknown key \"" + it.key() + "\" (name, file)");
            }
        }
        ctx.field.clear();
        if (!named || font->name.empty()) ctx.Fail("a font needs a \"name\"");
        if (w.Assets().Find<Font>(font->name)) ctx.Fail("font \"" + font->name + "\" is declared twice");
        w.Assets().Add(std::move(font));
    });
}

}  // namespace engine
