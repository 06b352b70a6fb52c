#include "game/shell/LocalizationItem.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/shell/LocalizationManager.h"
#include "game/shell/PlayerSettings.h"

namespace game {

void LocalizationItem::Describe(engine::TypeBuilder<LocalizationItem>& d) {
    d.Field("useMyriadProFont", &LocalizationItem::useMyriadProFont)
        .Field("useCoinyRuFont", &LocalizationItem::useCoinyRuFont);
}

void LocalizationItem::OnStart() {
    data_ = Find<engine::Text>();
    if (auto* text = data_.Get()) buffer_ = text->GetText();
    // Only the manager of the scene this element started in is heard; an
    // element that outlives it catches up when it is shown again. The listener
    // goes with this component, so a later change never reaches a dead one.
    if (auto* manager = LocalizationManager::InstanceIfAny(GetWorld()))
        manager->onLocalizationChanged.Listen(this, [this]() { Translate(); });
    Translate();
}

void LocalizationItem::OnEnable() {
    // A hidden element may have missed a change of language.
    if (!buffer_.empty()) Translate();
}

void LocalizationItem::Translate() {
    auto* text = data_.Get();
    auto* manager = LocalizationManager::InstanceIfAny(GetWorld());
    if (!text || !manager) return;
    text->SetText(manager->GetLocalizedString(buffer_));
    text->SetFont(manager->GetFont(buffer_, settings::LanguageIndex(GetWorld()), useMyriadProFont, useCoinyRuFont));
}

}  // namespace game
