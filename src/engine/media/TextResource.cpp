/*
 * Turns one manifest record into a TextResource, taking the text from the record itself or from a
 * file under the content folder.
 */
#include "engine/media/TextResource.h"

#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/media/ManifestEntry.h"

namespace engine {

void TextResource::ReadEntry(World& world, const Json& entry, FieldContext& ctx) {
    ManifestEntry e(entry, ctx);
    auto t = std::make_unique<TextResource>();
    t->name = e.RequireNewName<TextResource>();
    bool inline_ = e.Read("text", t->text);
    bool fromFile = e.Read("file", t->file);
    // Equal flags mean both keys or neither.
    if (inline_ == fromFile) e.FailHere("a text gives either \"file\" or \"text\"");
    if (fromFile) {
        std::filesystem::path path = world.ContentDir() / t->file;
        // Binary mode keeps line endings as they are in the file.
        std::ifstream in(path, std::ios::binary);
        // On some platforms a directory opens as a stream too, hence the first test.
        if (!std::filesystem::is_regular_file(path) || !in) e.Fail("file", "cannot read " + path.string());
        std::ostringstream all;
        all << in.rdbuf();
        t->text = all.str();
    }
    e.Finish();
    world.Assets().Add(std::move(t));
}

}  // namespace engine
