/*
 * Tests how text elements and sprite labels get their text, font and draw order in a running
 * world. An element starts in a frame step, translates its authored key through the manager and
 * then answers that manager's language event. The tests change the language, raise the event and
 * read the texts at once. The table goes in before the manager, which reads it on being made.
 */
#include "LocalizationFixture.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/ui/WorldText.h"
#include "game/shell/SpriteText.h"

using namespace loctest;

namespace {

// Languages count from 0 after the key, so in the first row 3 is "Weiter", 5 "Continuer" and 9
// "つづける".
const char* kCaptions =
    "Continue;Continue;Продовжити;Продолжить;Weiter;Continua;Continuer;Continuar;继续;繼續;つづける;계속하기;Continuar;"
    "Jatka;Pokračovat\n"
    "Settings;Settings;Налаштування;Настройки;Einstellungen;Impostazioni;Paramètres;Ajustes;设置;設定;設定;설정;"
    "Configurações;Asetukset;Nastavení\n";

TEST(LocalizationItem, EveryElementFollowsALanguageChangeAtOnce) {
    LocWorld lw;
    lw.AddTable(kCaptions);
    auto& m = lw.AddManager();
    lw.SetLanguage(5);
    Object& page = lw.w.CreateObject("page");
    auto plain = lw.AddItem("plain", "Continue");
    auto myriad = lw.AddItem("myriad", "Settings", nullptr, true, false);
    // Differs from the table's key in case and punctuation, so it finds its row by the loose
    // comparison. Its buffer must keep this authored form, as later translations start from it.
    auto coiny = lw.AddItem("coiny", "CONTINUE!", nullptr, false, true);
    auto hidden = lw.AddItem("hidden", "Settings", &page);
    lw.w.Step();
    EXPECT_EQ(plain.text->GetText(), "Continuer");
    EXPECT_EQ(plain.text->GetFont(), lw.sun);
    EXPECT_EQ(myriad.text->GetFont(), lw.myriad);
    EXPECT_EQ(coiny.text->GetText(), "Continuer");
    EXPECT_EQ(coiny.text->GetFont(), lw.adigiana);
    EXPECT_EQ(coiny.item->Buffer(), "CONTINUE!");

    // The menu panel turns the language and raises the event: each element
    // translates its key again (never its French text), the hidden one too.
    page.SetLive(false);
    // Setting the language alone is not the signal; the event is. No frame is stepped before the
    // checks, so the texts must change within the raise itself.
    lw.SetLanguage(3);
    m.onLocalizationChanged.Raise();
    EXPECT_EQ(plain.text->GetText(), "Weiter");
    EXPECT_EQ(myriad.text->GetText(), "Einstellungen");
    EXPECT_EQ(coiny.text->GetText(), "Weiter");
    EXPECT_EQ(hidden.text->GetText(), "Einstellungen");

    lw.SetLanguage(9);
    m.RaiseLocalizationChanged();
    // In this language the Asian font wins over both font flags, so elements that differed before
    // now share one font.
    for (auto* t : {plain.text, myriad.text, coiny.text, hidden.text}) EXPECT_EQ(t->GetFont(), lw.asian);
    EXPECT_EQ(plain.text->GetText(), "つづける");
}

TEST(LocalizationItem, ElementThatOutlivesItsManagerCatchesUpWhenShownAgain) {
    LocWorld lw;
    lw.AddTable(kCaptions);
    // Written as scene data so that loading A and then B makes a manager for each, the first going
    // away with its scene.
    const char* manager = R"({"name": "LocalizationManager", "components": [{"type": "LocalizationManager",
        "myriadProFont": "MyriadPro", "aDayWithoutSunFont": "ADayWithoutSun", "unPilgiaAsianFont": "UnPilgia",
        "adigianaFont": "Adigiana"}]})";
    lw.w.AddSceneDef({"A", 0, "a.json", Json::parse(std::string(R"({"name": "A", "objects": [)") + manager + "]}")});
    lw.w.AddSceneDef({"B", 1, "b.json", Json::parse(std::string(R"({"name": "B", "objects": [)") + manager + "]}")});
    lw.SetLanguage(1);
    lw.w.LoadScene("A");
    lw.w.Step();
    auto panel = lw.AddItem("languageLabel", "Settings");
    // Without this the label would go with scene A, and there would be no element left from before
    // the second manager.
    lw.w.KeepAcrossScenes(*panel.object);
    lw.w.Step();
    ASSERT_EQ(panel.text->GetText(), "Налаштування");

    lw.w.LoadScene("B");
    lw.w.Step();
    lw.SetLanguage(4);
    auto* next = game::LocalizationManager::InstanceIfAny(lw.w);
    ASSERT_NE(next, nullptr);
    next->RaiseLocalizationChanged();
    EXPECT_EQ(panel.text->GetText(), "Налаштування");  // it listens to the manager of scene A only

    panel.object->SetLive(false);
    // Showing the element again makes it look up the current manager, so it jumps from language 1
    // straight to 4 although it missed the event.
    panel.object->SetLive(true);
    EXPECT_EQ(panel.text->GetText(), "Impostazioni");
}

TEST(LocalizationItem, GoneOrMissingPartsAreSkipped) {
    LocWorld lw;
    lw.AddTable(kCaptions);
    lw.SetLanguage(2);
    // No manager yet: the element keeps what it was authored with.
    auto early = lw.AddItem("early", "Continue");
    lw.w.Step();
    EXPECT_EQ(early.text->GetText(), "Continue");

    // Comes after the early element's first frame, so that one has no manager to listen to and
    // still reads "Continue" at the end.
    auto& m = lw.AddManager();
    auto doomed = lw.AddItem("doomed", "Continue");
    Object& bare = lw.w.CreateObject("bare");
    bare.Attach<game::LocalizationItem>();  // no text element to translate
    auto kept = lw.AddItem("kept", "Settings");
    lw.w.Step();
    EXPECT_EQ(doomed.text->GetText(), "Продолжить");

    // A destroyed element is no longer called when the language changes.
    lw.w.Destroy(*doomed.object);
    // Stepping lets the removal finish before the event is raised.
    lw.w.Step();
    lw.SetLanguage(6);
    m.RaiseLocalizationChanged();
    EXPECT_EQ(kept.text->GetText(), "Ajustes");
    EXPECT_EQ(early.text->GetText(), "Continue");
    // Skipping has to be silent: neither the bare element nor the destroyed one may leave a
    // warning or anything graver.
    EXPECT_FALSE(lw.LoggedAtLeast(LogLevel::Warning));
}

TEST(SpriteText, SortsRightAboveItsSpriteAndSetsItsMesh) {
    LocWorld lw;
    Object& bubble = lw.w.CreateObject("hintContent");
    auto& sprite = bubble.Attach<SpriteRenderer>();
    sprite.drawLayer = "Bubbles";
    sprite.drawOrder = 7;
    Object& label = lw.w.CreateObject("spriteText", &bubble);
    auto& mesh = label.Attach<WorldText>();
    auto& st = label.Attach<game::SpriteText>();
    st.textMesh = &mesh;
    lw.w.Step();
    EXPECT_EQ(mesh.GetDrawLayer(), "Bubbles");
    // One above the sprite's order of 7, on the same layer, so the text is drawn over its bubble.
    EXPECT_EQ(mesh.GetDrawOrder(), 8);
    st.SetText("4:07");
    EXPECT_EQ(mesh.GetText(), "4:07");

    // Without a parent sprite or a mesh nothing happens.
    Object& loose = lw.w.CreateObject("loose");
    // Has neither a mesh nor a parent, so both the start in the next step and the SetText after it
    // must do nothing, without a warning.
    auto& alone = loose.Attach<game::SpriteText>();
    lw.w.Step();
    alone.SetText("0:00");
    EXPECT_FALSE(lw.LoggedAtLeast(LogLevel::Warning));
}

}  // namespace
