/*
 * Joins the parsed translation table, the player's language setting and the fonts. The table is
 * filled at creation, each lookup then reads the setting afresh, and raising the change event lets
 * listeners ask again. The language index ties the parts together: it selects both the field of a
 * table row and the font.
 */
#include "game/shell/LocalizationManager.h"

#include <map>

#include "engine/core/World.h"
#include "engine/media/TextResource.h"
#include "engine/ui/Font.h"
#include "game/shell/PlayerSettings.h"

namespace game {

void LocalizationManager::Describe(engine::TypeBuilder<LocalizationManager>& d) {
    d.Field("myriadProFont", &LocalizationManager::myriadProFont)
        .Field("aDayWithoutSunFont", &LocalizationManager::aDayWithoutSunFont)
        .Field("unPilgiaAsianFont", &LocalizationManager::unPilgiaAsianFont)
        .Field("adigianaFont", &LocalizationManager::adigianaFont)
        .Field("onLocalizationChanged", &LocalizationManager::onLocalizationChanged)
        .Handler("RaiseLocalizationChanged", &LocalizationManager::RaiseLocalizationChanged);
}

// Names must match exactly, case included: "Korean" gives 10, while "korean" is not found and
// gives 0.
int LocalizationManager::LanguageIndexFor(const std::string& systemLanguage) {
    // The system language names as the platform reports them. Chinese without
    // a script, English and everything unknown get English.
    static const std::map<std::string, int> table = {
        {"Ukrainian", 1},          {"Russian", 2},  {"German", 3}, {"Italian", 4},     {"French", 5},
        {"Spanish", 6},            {"ChineseSimplified", 7},       {"ChineseTraditional", 8},
        {"Japanese", 9},           {"Korean", 10},  {"Portuguese", 11}, {"Finnish", 12}, {"Czech", 13}};
    auto it = table.find(systemLanguage);
    return it == table.end() ? 0 : it->second;
}

int LocalizationManager::GetLanguageIndex(engine::World& world) {
    return LanguageIndexFor(world.GetPlatform().systemLanguage);
}

void LocalizationManager::OnCreate() {
    ClaimInstance();
    // Read once for the life of this manager; no resource means every lookup
    // gives its source back.
    if (auto* text = GetWorld().Assets().Find<engine::TextResource>("localization"))
        localization_ = LocalizationTable(text->text);
}

std::string LocalizationManager::GetLocalizedString(const std::string& source) const {
    return localization_.Lookup(source, settings::LanguageIndex(GetWorld()));
}

bool LocalizationManager::CompareLocalizedStrings(const std::string& s1, const std::string& s2) {
    return LocalizationTable::CompareLocalizedStrings(s1, s2);
}

const engine::Font* LocalizationManager::GetFont(const std::string&, int index, bool useMyriadProFont,
                                                 bool useCoinyRuFont) const {
    // The index is tested first, so neither flag has any effect for 7 to 10 or below 0. For the
    // other languages `useMyriadProFont` wins when both flags are set; index 2 with only
    // `useCoinyRuFont` gives `adigianaFont`.
    if (index < 0 || (index >= 7 && index <= 10)) return unPilgiaAsianFont;
    if (useMyriadProFont) return myriadProFont;
    if (useCoinyRuFont) return adigianaFont;
    return aDayWithoutSunFont;
}

// Changes no setting itself. The new language must be stored before this is raised, because
// listeners such as LocalizationItem look their text up again with the stored index.
void LocalizationManager::RaiseLocalizationChanged() { onLocalizationChanged.Raise(); }

}  // namespace game
