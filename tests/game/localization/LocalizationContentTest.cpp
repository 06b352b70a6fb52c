/*
 * Checks the bundled translations, first as raw rows and then in a running scene. The first test
 * walks the lines of the text file beside a LocalizationTable built from the same text, so the row
 * numbers agree on both sides. The second registers the component types, loads the content, sets
 * the language, loads the Prologue and then looks at its fonts and texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "adventure/Content.h"
#include "adventure/Register.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQueries.h"
#include "game/Register.h"
#include "game/media/SubtitlesController.h"
#include "game/shell/LocalizationManager.h"
#include "game/shell/LocalizationTable.h"
#include "game/shell/PlayerSettings.h"

namespace game {
void RegisterLocalization(engine::World& world);
void RegisterSubtitles(engine::World& world);
}  // namespace game

namespace {

// Binary mode keeps carriage returns on platforms that convert line ends, so the check for them
// sees the real bytes. A file that can't be opened gives an empty text, which the caller asserts
// against.
std::string ReadTable() {
    std::ifstream in(std::filesystem::path(BRAMBLEON_CONTENT_DIR) / "texts" / "localization.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stray ";" in a translation shifts every column after it, and a second row
// with the same loose key is dead: both are easy to write and hard to see.
TEST(LocalizationContent, EveryRowIsWholeAndEveryKeyAnswers) {
    std::string text = ReadTable();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    game::LocalizationTable table(text);
    std::map<std::string, size_t> rowOfKey;
    std::istringstream lines(text);
    std::string line;
    for (size_t row = 0; std::getline(lines, line); ++row) {
        // The key and 14 languages make 15 fields. The test stops at a wrong count, because the
        // columns after it can't be trusted to match their language.
        ASSERT_EQ(table.FieldCount(row), 15u) << "row " << row + 1 << ": " << line;
        std::string key = line.substr(0, line.find(';'));
        // Keeps the first row of a loose key and refuses later ones, just as the first row is the
        // one that answers. "Hello, World!" and "helloworld" would collide, as case, spaces and
        // such punctuation don't count.
        auto [it, fresh] = rowOfKey.emplace(game::LocalizationTable::LooseKey(key), row);
        EXPECT_TRUE(fresh) << "row " << row + 1 << " \"" << key << "\" is shadowed by row " << it->second + 1;
        for (int language = 0; language < game::LanguageCount; ++language)
            EXPECT_FALSE(table.Lookup(key, language).empty()) << key << " in " << game::LanguageName(language);
    }
    std::vector<std::string> named;
    for (int g = 0; g <= 11; ++g) named.push_back("Goal" + std::to_string(g));
    for (int s = 1; s <= 7; ++s) named.push_back("Subtitles" + std::to_string(s));
    // Compares with the key itself, since a lookup that merely hands its key back would pass as
    // non-empty text.
    for (const auto& key : named)
        for (int language = 0; language < game::LanguageCount; ++language)
            EXPECT_NE(table.Lookup(key, language), key) << key << " in " << game::LanguageName(language);
}

TEST(LocalizationContent, PrologueSceneDressesItsTextsFromTheBundledContent) {
    engine::World w;
    adventure::RegisterAdventure(w);
    game::RegisterGame(w);
    game::RegisterLocalization(w);
    game::RegisterSubtitles(w);
    w.LoadContent(BRAMBLEON_CONTENT_DIR);
    adventure::CheckContent(w);
    // Set before the scene loads, so the texts start in German, index 3, with no change event.
    game::settings::SetLanguageIndex(w, 3);
    ASSERT_TRUE(w.LoadScene("Prologue"));
    w.Step();
    auto* m = game::LocalizationManager::InstanceIfAny(w);
    ASSERT_NE(m, nullptr);
    std::set<const engine::Font*> fonts = {m->myriadProFont, m->aDayWithoutSunFont, m->unPilgiaAsianFont,
                                           m->adigianaFont};
    // Four distinct entries and no null among them mean that each of the four fonts is assigned
    // and none is used twice.
    EXPECT_EQ(fonts.size(), 4u);
    EXPECT_FALSE(fonts.count(nullptr));

    auto* title = w.FindObject("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(engine::TextOf(*title), "Prolog");
    EXPECT_EQ(title->Find<engine::Text>()->GetFont(), m->adigianaFont);

    auto* subtitles = w.FindFirst<game::SubtitlesController>();
    ASSERT_NE(subtitles, nullptr);
    ASSERT_NE(subtitles->text.Get(), nullptr);
    EXPECT_EQ(subtitles->text->GetFont(), m->myriadProFont);
    w.Run(5);
    EXPECT_EQ(subtitles->text->GetText(), m->GetLocalizedString("Subtitles1"));
    // Without this, the line above would also hold if both sides showed the untranslated key.
    EXPECT_NE(subtitles->text->GetText(), "Subtitles1");
}

}  // namespace
