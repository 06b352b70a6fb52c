#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/media/TextResource.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "game/shell/LocalizationItem.h"
#include "game/shell/LocalizationManager.h"
#include "game/shell/PlayerSettings.h"

namespace game {
void RegisterLocalization(engine::World& world);
void RegisterSubtitles(engine::World& world);
}  // namespace game

namespace loctest {

using namespace engine;

// One table row: `key`, then PREFIX-0 … PREFIX-13 in the language fields, so
// that language i reads "PREFIX-i"; `empty` lists languages left blank.
inline std::string Row(const std::string& key, const std::string& prefix, std::initializer_list<int> empty = {}) {
    std::string r = key;
    for (int i = 0; i < game::LanguageCount; ++i) {
        bool blank = false;
        for (int e : empty) blank = blank || e == i;
        r += ";" + (blank ? std::string() : prefix + "-" + std::to_string(i));
    }
    return r + "\n";
}

// A world with the four fonts, the localization types and, when asked, the
// text resource "localization".
struct LocWorld {
    World w;
    const Font* myriad = nullptr;
    const Font* sun = nullptr;
    const Font* asian = nullptr;
    const Font* adigiana = nullptr;

    LocWorld() {
        myriad = &AddFont("MyriadPro");
        sun = &AddFont("ADayWithoutSun");
        asian = &AddFont("UnPilgia");
        adigiana = &AddFont("Adigiana");
        game::RegisterLocalization(w);
        game::RegisterSubtitles(w);
    }

    const Font& AddFont(const std::string& name) {
        auto f = std::make_unique<Font>();
        f->name = name;
        return w.Assets().Add(std::move(f));
    }
    void AddTable(std::string text) {
        auto t = std::make_unique<TextResource>();
        t->name = "localization";
        t->text = std::move(text);
        w.Assets().Add(std::move(t));
    }
    // The manager reads the table the moment it is made, as at a scene's load.
    game::LocalizationManager& AddManager(const std::string& name = "LocalizationManager") {
        auto& m = w.CreateObject(name).Attach<game::LocalizationManager>();
        m.myriadProFont = myriad;
        m.aDayWithoutSunFont = sun;
        m.unPilgiaAsianFont = asian;
        m.adigianaFont = adigiana;
        return m;
    }
    struct Item {
        Object* object;
        Text* text;
        game::LocalizationItem* item;
    };
    // An element authored with `key`; it starts in the next frame.
    Item AddItem(const std::string& name, const std::string& key, Object* parent = nullptr, bool myriadFlag = false,
                 bool coinyFlag = false) {
        Object& o = w.CreateObject(name, parent);
        auto& t = o.Attach<Text>();
        t.SetText(key);
        auto& i = o.Attach<game::LocalizationItem>();
        i.useMyriadProFont = myriadFlag;
        i.useCoinyRuFont = coinyFlag;
        return {&o, &t, &i};
    }
    void SetLanguage(int index) { game::settings::SetLanguageIndex(w, index); }
    bool LoggedAtLeast(LogLevel level) {
        for (auto& l : w.GetLog().Lines())
            if (l.level >= level) return true;
        return false;
    }
};

}  // namespace loctest
