#include "game/shell/LocalizationManager.h"

#include <map>

#include "engine/core/World.h"

namespace game {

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

int LocalizationManager::GetLanguageIndex() {
    engine::World* w = engine::World::Current();
    return w ? LanguageIndexFor(w->GetPlatform().systemLanguage) : 0;
}

}  // namespace game
