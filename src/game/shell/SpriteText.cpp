/*
 * Copies the parent sprite's draw layer and order once at start, so later changes to the sprite
 * are not followed.
 */
#include "game/shell/SpriteText.h"

#include "engine/core/World.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/ui/WorldText.h"

namespace game {

void SpriteText::Describe(engine::TypeBuilder<SpriteText>& d) {
    d.Field("textMesh", &SpriteText::textMesh);
}

void SpriteText::OnStart() {
    auto* own = Find<engine::WorldText>();
    engine::Object* parent = GetObject().Parent();
    auto* below = parent ? parent->Find<engine::SpriteRenderer>() : nullptr;
    if (!own || !below) return;
    own->SetDrawLayer(below->drawLayer);
    // A sprite at order 5 puts its text at 6, in the same layer.
    own->SetDrawOrder(below->drawOrder + 1);
}

void SpriteText::SetText(const std::string& text) {
    if (auto* mesh = textMesh.Get()) mesh->SetText(text);
}

}  // namespace game
