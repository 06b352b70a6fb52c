#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// The localization component of a scene. This first cut holds only the
// default-language choice; the table, the fonts and the text elements that
// follow the language come with the rest of localization.
class LocalizationManager : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<LocalizationManager>&) {}

    // The language index (0..13) for the device's reported system language.
    // Needs no instance.
    static int GetLanguageIndex();
    static int LanguageIndexFor(const std::string& systemLanguage);
};

}  // namespace game
