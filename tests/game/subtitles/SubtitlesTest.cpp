#include "../localization/LocalizationFixture.h"
#include "game/media/SubtitlesController.h"

using namespace loctest;

namespace {

// The lines of the table, all but the third, which stays missing.
std::string Lines() {
    std::string t;
    for (int n : {1, 2, 4, 5, 6, 7}) t += Row("Subtitles" + std::to_string(n), "S" + std::to_string(n));
    return t;
}

// A scene with the manager and the subtitles; times are counted from the
// frame in which the controller starts.
struct Subtitled {
    LocWorld lw;
    Text* text = nullptr;
    game::SubtitlesController* controller = nullptr;
    double t0 = 0;

    explicit Subtitled(int language, bool withManager = true) {
        lw.AddTable(Lines());
        lw.w.AddSceneDef({"Prologue", 0, "prologue.json", Json::parse(R"({"name": "Prologue", "objects": []})")});
        lw.w.AddSceneDef({"Next", 1, "next.json", Json::parse(R"({"name": "Next", "objects": []})")});
        lw.w.LoadScene("Prologue");
        lw.w.Step();
        lw.SetLanguage(language);
        if (withManager) lw.AddManager();
        Object& canvas = lw.w.CreateObject("Subtitles");
        controller = &canvas.Attach<game::SubtitlesController>();
        text = &lw.w.CreateObject("text", &canvas).Attach<Text>();
        text->SetFont(lw.sun);
        controller->text = text;
        lw.w.Step();
        t0 = lw.w.GetTime().time;
    }
    // Runs to the frame at `at` seconds after the start.
    void RunTo(double at) {
        while (lw.w.GetTime().time < t0 + at - 1e-9) lw.w.Step();
    }
};

TEST(Subtitles, EachLineAtItsTimeThenCleared) {
    Subtitled s(0);
    EXPECT_EQ(s.text->GetFont(), s.lw.myriad);
    const double frame = 1.0 / 60;
    struct Mark {
        double at;
        const char* want;
    } marks[] = {
        {5 - frame, ""},        {5, "S1-0"},       {13 - frame, "S1-0"},  {13, "S2-0"},
        {16.5 - frame, "S2-0"}, {16.5, "Subtitles3"},  // missing from the table: the key itself
        {20.5 - frame, "Subtitles3"}, {20.5, "S4-0"}, {24.5, "S5-0"}, {27.5, "S6-0"},
        {34.5 - frame, "S6-0"}, {34.5, "S7-0"},    {44.5 - frame, "S7-0"}, {44.5, ""},
        {60, ""},
    };
    for (const auto& m : marks) {
        s.RunTo(m.at);
        EXPECT_EQ(s.text->GetText(), m.want) << "at " << m.at << " s";
    }
}

TEST(Subtitles, FontChosenOnceLinesLookedUpWhenShown) {
    struct Case {
        int startLanguage;
        bool asianFont;
    } cases[] = {{-1, true}, {0, false}, {8, true}, {12, false}};
    for (const auto& c : cases) {
        Subtitled s(c.startLanguage);
        const Font* font = c.asianFont ? s.lw.asian : s.lw.myriad;
        EXPECT_EQ(s.text->GetFont(), font) << "language " << c.startLanguage;
        s.RunTo(5);
        EXPECT_EQ(s.text->GetText(), c.startLanguage < 0 ? "Subtitles1" : "S1-" + std::to_string(c.startLanguage));
        // A change of language in the middle: the next lines follow it, the
        // letters stay those chosen at the start.
        s.lw.SetLanguage(9);
        s.RunTo(13);
        EXPECT_EQ(s.text->GetText(), "S2-9");
        s.lw.SetLanguage(4);
        s.RunTo(20.5);
        EXPECT_EQ(s.text->GetText(), "S4-4");
        EXPECT_EQ(s.text->GetFont(), font) << "language " << c.startLanguage;
    }
}

TEST(Subtitles, LeavingTheSceneEndsTheSequence) {
    Subtitled s(0);
    // The text lives on past the scene, so a routine that kept running would show.
    s.lw.w.KeepAcrossScenes(s.text->GetObject());
    s.RunTo(10);
    ASSERT_EQ(s.text->GetText(), "S1-0");
    s.lw.w.LoadScene("Next");
    s.RunTo(50);
    EXPECT_EQ(s.text->GetText(), "S1-0");
    EXPECT_FALSE(s.lw.LoggedAtLeast(LogLevel::Warning));
}

TEST(Subtitles, WithoutAManagerNothingIsShown) {
    Subtitled s(0, false);
    EXPECT_EQ(s.text->GetFont(), s.lw.sun);
    s.RunTo(20);
    EXPECT_EQ(s.text->GetText(), "");
    s.RunTo(44.5);
    EXPECT_EQ(s.text->GetText(), "");
    EXPECT_FALSE(s.lw.LoggedAtLeast(LogLevel::Warning));
}

}  // namespace
