#include "game/media/SubtitlesController.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/shell/LocalizationManager.h"
#include "game/shell/PlayerSettings.h"

namespace game {

void SubtitlesController::Describe(engine::TypeBuilder<SubtitlesController>& d) {
    d.Field("text", &SubtitlesController::text);
}

void SubtitlesController::OnStart() { StartRoutine(ShowSubtitles()); }

engine::Routine SubtitlesController::ShowSubtitles() {
    // The plain font (or the Asian one), once: a later change of language
    // changes the words, not the letters.
    if (auto* manager = LocalizationManager::InstanceIfAny(GetWorld()))
        if (auto* t = text.Get())
            t->SetFont(manager->GetFont(Steps[0].key, settings::LanguageIndex(GetWorld()), true, false));
    co_await engine::Seconds(FirstLineAt);
    for (const Step& step : Steps) {
        ShowLine(step.key);
        co_await engine::Seconds(step.duration);
    }
    if (auto* t = text.Get()) t->SetText("");
}

void SubtitlesController::ShowLine(const char* key) {
    // Looked up now, so the line is in the language of this moment.
    auto* t = text.Get();
    auto* manager = LocalizationManager::InstanceIfAny(GetWorld());
    if (t && manager) t->SetText(manager->GetLocalizedString(key));
}

}  // namespace game
