#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"
#include "game/shell/LocalizationTable.h"
#include "game/shell/Singleton.h"

namespace engine {
struct Font;
}

namespace game {

// The localization component of a scene: loads the table "localization" when
// it is created, answers lookups in the current language and hands out the
// font that can draw it. The menu panel raises `onLocalizationChanged` after
// it changed the language; the text elements of the scene listen to it.
//
// Its `instance` is the manager of the current scene: the last one created in
// the world, absent once it is destroyed.
class LocalizationManager : public Singleton<LocalizationManager, InstanceRule::LastCreated> {
public:
    static void Describe(engine::TypeBuilder<LocalizationManager>& d);

    // The language index (0..13) for the device's reported system language.
    // Needs no instance.
    static int GetLanguageIndex(engine::World& world);
    static int LanguageIndexFor(const std::string& systemLanguage);

    // The translation of `source` in the current language (`LanguageIndex` of
    // its world, read at every call): the first row whose key matches loosely, its
    // language field, English when that is empty; `source` itself when
    // nothing matches or there is no table.
    std::string GetLocalizedString(const std::string& source) const;
    // Loose equality: only ASCII letters (in any case), digits and "?" count.
    static bool CompareLocalizedStrings(const std::string& s1, const std::string& s2);
    // The font for language `index`; `key` plays no part in the choice.
    // Indices 7 to 10 and every negative index (no language chosen yet) take
    // the Asian font; otherwise the plain font when asked for, then the
    // alternative decorative font when asked for, else the default one.
    const engine::Font* GetFont(const std::string& key, int index, bool useMyriadProFont, bool useCoinyRuFont) const;

    // Raises `onLocalizationChanged`; also a by-name handler, so content and
    // scenarios can announce a language change the way the menu panel does.
    void RaiseLocalizationChanged();

    // The whole table as read at creation.
    const std::string& Localization() const { return localization_.Text(); }

    void OnCreate() override;

    const engine::Font* myriadProFont = nullptr;       // plain, for elements that ask for it
    const engine::Font* aDayWithoutSunFont = nullptr;  // the default decorative font
    const engine::Font* unPilgiaAsianFont = nullptr;   // Chinese, Japanese, Korean
    const engine::Font* adigianaFont = nullptr;        // the alternative decorative font
    engine::UiEvent<> onLocalizationChanged;

private:
    LocalizationTable localization_;
};

}  // namespace game
