#include "LocalizationFixture.h"

using namespace loctest;

namespace {

// Rows placed so that every rule has a row that would win if the rule were
// broken: case and punctuation twins, a second key that reduces to nothing, a
// row with a blank language, and rows cut short.
std::string RulesTable() {
    return Row("hello world", "HW") + Row("hello", "H") + Row("Привет", "NA1") + Row("Вітаю", "NA2") +
           Row("Quit game", "Q", {11}) + Row("QUIT-GAME!", "Q2") + "Short;Short-en\n" + "KeyOnly\n" +
           "Blank English;;;ru-only\n";
}

TEST(LocalizationLookup, LooseKeysFirstMatchAndFallbacks) {
    LocWorld lw;
    lw.AddTable(RulesTable());
    auto& m = lw.AddManager();
    struct Case {
        std::string source;
        int language;
        std::string want;
    } cases[] = {
        {"Hello, World!", 3, "HW-3"},        // spacing, punctuation and case do not count
        {"Hello?", 3, "Hello?"},             // "?" does: no row, the source stays
        {"hello", 3, "H-3"},
        {"Добрий день", 5, "NA1-5"},         // reduces to nothing: the first such row
        {"...", 5, "NA1-5"},
        {"Quit game", 11, "Q-0"},            // blank translation: English
        {"Quit-Game!!", 4, "Q-4"},           // the twin further down never answers
        {"Hello, World!", -1, "hello world"},  // no language yet: the key as the table writes it
        {"Hello, World!", 13, "HW-13"},
        {"Hello, World!", 14, "HW-0"},       // no such column: English
        {"Hello, World!", -3, "HW-0"},
        {"Short", 6, "Short-en"},            // a short row gives English for what it lacks
        {"Short", -1, "Short"},
        {"key only", 2, "key only"},         // no English field at all: the source as given
        {"Blank English", 2, "ru-only"},
        {"Blank English", 1, ""},            // English itself blank: the row says nothing
        {"Missing", 2, "Missing"},
        {"", 2, ""},
    };
    for (const auto& c : cases) {
        lw.SetLanguage(c.language);
        EXPECT_EQ(m.GetLocalizedString(c.source), c.want) << "\"" << c.source << "\" in language " << c.language;
    }
}

TEST(LocalizationLookup, ReadsTheLanguageAtEveryCall) {
    LocWorld lw;
    lw.AddTable(Row("Continue", "C"));
    auto& m = lw.AddManager();
    lw.SetLanguage(2);
    EXPECT_EQ(m.GetLocalizedString("Continue"), "C-2");
    lw.SetLanguage(12);
    EXPECT_EQ(m.GetLocalizedString("Continue"), "C-12");
}

TEST(LocalizationLookup, CarriageReturnsBelongToTheLineEnd) {
    LocWorld lw;
    std::string a = Row("First", "A"), b = Row("Second", "B");
    a.insert(a.size() - 1, "\r");
    b.pop_back();  // the last row without a line end
    lw.AddTable(a + b + "\r");
    auto& m = lw.AddManager();
    lw.SetLanguage(13);
    EXPECT_EQ(m.GetLocalizedString("First"), "A-13");
    EXPECT_EQ(m.GetLocalizedString("Second"), "B-13");
}

TEST(LocalizationLookup, NoTableGivesEverySourceBack) {
    struct Case {
        const char* what;
        bool resource;
        std::string text;
    } cases[] = {{"missing resource", false, ""},
                 {"empty table", true, ""},
                 {"only line ends", true, "\n\n\r\n"},
                 {"one bare key", true, "Continue"}};
    for (const auto& c : cases) {
        LocWorld lw;
        if (c.resource) lw.AddTable(c.text);
        auto& m = lw.AddManager();
        for (int language : {-1, 0, 5}) {
            lw.SetLanguage(language);
            EXPECT_EQ(m.GetLocalizedString("Continue"), "Continue") << c.what;
            EXPECT_EQ(m.GetLocalizedString("!!!"), "!!!") << c.what;
        }
    }
}

TEST(LocalizationLookup, ManagerIsTheInstanceOfItsWorldUntilItGoes) {
    LocWorld lw;
    auto& first = lw.AddManager("First");
    {
        LocWorld other;  // a world of its own starts without one
        EXPECT_EQ(game::LocalizationManager::InstanceIfAny(other.w), nullptr);
    }
    EXPECT_EQ(game::LocalizationManager::InstanceIfAny(lw.w), &first);
    auto& second = lw.AddManager("Second");
    EXPECT_EQ(game::LocalizationManager::InstanceIfAny(lw.w), &second);
    lw.w.Destroy(second.GetObject());
    EXPECT_EQ(game::LocalizationManager::InstanceIfAny(lw.w), nullptr);  // never falls back to an older one
}

TEST(LocalizationFonts, EveryLanguageAndFlag) {
    LocWorld lw;
    auto& m = lw.AddManager();
    // Indices 7..10 and every negative one draw with the Asian font whatever
    // the flags; the plain-font flag wins over the alternative-font flag.
    for (int index = -2; index <= 14; ++index) {
        bool asianScript = index < 0 || (index >= 7 && index <= 10);
        struct Flags {
            bool myriad, coiny;
            const Font* latin;
        } flags[] = {
            {false, false, lw.sun}, {true, false, lw.myriad}, {false, true, lw.adigiana}, {true, true, lw.myriad}};
        for (const auto& f : flags) {
            const Font* want = asianScript ? lw.asian : f.latin;
            EXPECT_EQ(m.GetFont("Goal3", index, f.myriad, f.coiny), want)
                << "index " << index << " myriad " << f.myriad << " coiny " << f.coiny;
        }
    }
    // The key plays no part.
    EXPECT_EQ(m.GetFont("", 3, false, true), m.GetFont("Subtitles1", 3, false, true));
}

}  // namespace
