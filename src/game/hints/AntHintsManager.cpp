/*
 * Answers a request with a hint picture, or with a countdown once the front hint is solved and the
 * wait is not yet over. ShowHint starts ShowHintCoroutine, which applies the timing rule and then
 * takes the front of the list on offer. Solving runs the other way: RemoveHint makes an entry
 * pending, InitAvailableHint rebuilds the list without it, and OnPauseEvent writes it to the
 * preference store. Both lists live in the world's shared HintBook and so pass from one scene's
 * manager to the next; a serial tells whose entries they are.
 */
#include "game/hints/AntHintsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/Sequence.h"
#include "engine/core/World.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/WorldText.h"
#include "game/expressions/AntBubble.h"
#include "game/expressions/AntSpeech.h"
#include "game/platform/SteamBrambleon.h"
#include "game/shell/CustomEventManager.h"
#include "game/shell/GameEvents.h"
#include "game/shell/PausePanel.h"
#include "game/shell/SpriteText.h"
#include "game/shell/Vocabulary.h"

namespace game {

void Hint::DescribeRecord(engine::RecordBuilder<Hint>& r) {
    r.Field("hintSprite", &Hint::hintSprite).Field("locationIndex", &Hint::locationIndex);
}

// RemoveHint hands the text "TryToSaveGame" to CallLater, so a handler renamed here has to be
// renamed there too.
void AntHintsManager::Describe(engine::TypeBuilder<AntHintsManager>& d) {
    d.Field("antTransform", &AntHintsManager::antTransform)
        .Field("hintParent", &AntHintsManager::hintParent)
        .Field("hintContent", &AntHintsManager::hintContent)
        .Field("hintHotspot", &AntHintsManager::hintHotspot)
        .Field("allHints", &AntHintsManager::allHints)
        .Field("hintAnimator", &AntHintsManager::hintAnimator)
        .Field("hintAnimatorController", &AntHintsManager::hintAnimatorController)
        .Field("hintTimeAnimatorController", &AntHintsManager::hintTimeAnimatorController)
        .Field("timeBackground", &AntHintsManager::timeBackground)
        .Field("timeBeforeNextHint", &AntHintsManager::timeBeforeNextHint)
        .Field("spriteText", &AntHintsManager::spriteText)
        .Field("audioSource", &AntHintsManager::audioSource)
        .Field("startAudioClip", &AntHintsManager::startAudioClip)
        .Field("stopAudioClip", &AntHintsManager::stopAudioClip)
        .Field("antReactions", &AntHintsManager::antReactions)
        .Field("antSpeech", &AntHintsManager::antSpeech)
        .Field("antBubble", &AntHintsManager::antBubble)
        // Working value, described so that scenarios can read it.
        .Field("gameSaved", &AntHintsManager::gameSaved)
        .Handler("ShowHint", &AntHintsManager::ShowHint)
        .Handler("StopHint", &AntHintsManager::StopHint)
        .Handler("OnPauseEvent", &AntHintsManager::OnPauseEvent)
        .Handler("RemoveHint", &AntHintsManager::RemoveHint)
        .Handler("RemoveKuchkaHint", &AntHintsManager::RemoveKuchkaHint)
        .Handler("ClearDisabledHints", &AntHintsManager::ClearDisabledHints)
        .Handler("TryToSaveGame", &AntHintsManager::TryToSaveGame)
        .Handler("InitAvailableHint", &AntHintsManager::InitAvailableHint);
}

// ---------------------------------------------------------------- stored state

HintBook& AntHintsManager::Book(engine::World& world) {
    HintBook& book = world.Shared<HintBook>();
    if (!book.sceneListenerOn) {
        book.sceneListenerOn = true;
        engine::World* w = &world;
        // Put on once per run and kept: it uses no manager, so it also sees
        // the arrival in "Titles", where there is none.
        world.ActiveSceneChanged().Add(
            [w](const engine::SceneRef&, const engine::SceneRef& now) { OnSceneChanged(*w, now.name); });
    }
    return book;
}

// Gives 0 both when nothing is stored and when the stored text does not parse. A caller that must
// tell the two apart has to look at the key itself, as OnSceneChanged and ApplyTimingRule do.
int64_t AntHintsManager::HintWillBeAvailableAt(engine::World& world) {
    const engine::PreferenceStore& prefs = world.Prefs();
    if (!prefs.HasKey(AvailableAtKey)) return 0;
    const std::optional<engine::DateTime> at = engine::DateTime::ParseIso(prefs.GetString(AvailableAtKey, ""));
    return at ? at->ToSeconds() : 0;
}

void AntHintsManager::SetHintWillBeAvailableAt(engine::World& world, int64_t seconds) {
    world.Prefs().SetString(AvailableAtKey, engine::DateTime::FromSeconds(seconds).ToIso());
}

// With nothing stored the answer is yes, so the very first request leads to a picture and not to
// the countdown.
bool AntHintsManager::ShouldShowNextHint(engine::World& world) { return world.Prefs().GetInt(ShowNextKey, 1) == 1; }

void AntHintsManager::SetShouldShowNextHint(engine::World& world, bool value) {
    world.Prefs().SetInt(ShowNextKey, value ? 1 : 0);
}

// Drops the fraction and pads the seconds: 125.9 becomes 125 and reads "2:05". The negated test
// sends a NaN to "0:00" as well, along with zero and a time already past.
std::string AntHintsManager::CountdownText(double secondsLeft) {
    if (!(secondsLeft > 0)) return "0:00";
    const int64_t whole = static_cast<int64_t>(std::floor(secondsLeft));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>((whole / 60) % 60), static_cast<int>(whole % 60));
    return text;
}

// "Hint07" gives "07". The leading zero stays, because RemoveHint compares this text with its own
// number padded to two digits.
std::string AntHintsManager::NumberOf(const std::string& picture) {
    std::string n = picture;
    for (size_t at = n.find("Hint"); at != std::string::npos; at = n.find("Hint")) n.erase(at, 4);
    return n;
}

// Needs "Hint" and at least two characters after it, all of them digits: "Hint07" passes, "Hint7"
// is too short with its five characters.
bool AntHintsManager::InScheme(const std::string& picture) {
    if (picture.size() < 6 || picture.compare(0, 4, "Hint") != 0) return false;
    return std::all_of(picture.begin() + 4, picture.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---------------------------------------------------------------- life

void AntHintsManager::Warn(const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    GetLog().Warning("AntHintsManager on " + GetObject().Name() + ": " + text);
}

// The position is not checked here, so callers keep it below allHints.size(). An entry without a
// sprite gets an empty picture name, which the other methods take as "not a hint".
HintEntry AntHintsManager::EntryAt(size_t position) const {
    const engine::Sprite* s = allHints[position].hintSprite;
    return HintEntry{serial_, position, s ? s->name : std::string()};
}

void AntHintsManager::OnCreate() {
    engine::World& world = GetWorld();
    HintBook& book = Book(world);
    // A fresh serial for each manager. Entries carry it, which is how a list left by an earlier
    // manager is recognised later.
    serial_ = ++book.lastSerial;

    if (allHints.empty()) Warn("allHints is empty: no hint can be shown");
    for (size_t i = 0; i < allHints.size(); ++i) {
        const engine::Sprite* s = allHints[i].hintSprite;
        if (!s)
            Warn("the hint at position " + std::to_string(i) + " has no picture and is never offered");
        else if (!InScheme(s->name))
            Warn("the hint picture \"" + s->name + "\" at position " + std::to_string(i) +
                 " is not \"Hint\" and two digits: RemoveHint cannot name it");
    }
    if (!hintContent) Warn("hintContent is not set: no hint is shown");
    if (antReactions.empty()) Warn("antReactions is empty: a request plays no reaction");

    // Pending hints of the previous scene's manager find their entries here
    // by picture; entries already taken are skipped, so several pending
    // hints of one picture go to successive entries of it.
    std::vector<HintEntry>& pending = book.hintsToRemove;
    for (size_t i = 0; i < pending.size(); ++i) {
        for (size_t j = 0; j < allHints.size(); ++j) {
            const HintEntry mine = EntryAt(j);
            if (std::find(pending.begin(), pending.end(), mine) != pending.end()) continue;
            // An entry without a picture matches nothing. A pending hint whose picture this scene
            // lacks stays in the list unchanged, still to be written by OnPauseEvent.
            if (!mine.picture.empty() && mine.picture == pending[i].picture) {
                pending[i] = mine;
                break;
            }
        }
    }
    // Comes after the loop above: the rebuild leaves out pending hints by comparing whole entries,
    // so these must first have been turned into this manager's own.
    InitAvailableHint();

    GameEvents& events = GameEvents::Of(world);
    // A save about to happen writes the pending hints to the preference store, just as a pause
    // does.
    events.savingSoon.Subscribe(*this, [this] { OnPauseEvent(); });
    events.thoughtOrSpeechStarting.Subscribe(*this, [this] { StopHint(); });
    // The touch controls' hint button.
    events.hintWanted.Subscribe(*this, [this] { ShowHint(); });
}

void AntHintsManager::OnEnable() {
    // Takes off a listener still held before adding the new one, so that enabling twice does not
    // leave two. An id of 0 means that none is held.
    if (pauseListener_) CustomEventManager::OnPause(GetWorld()).Remove(pauseListener_);
    pauseListener_ = CustomEventManager::OnPause(GetWorld()).Subscribe(*this, [this] { OnPauseEvent(); });
}

void AntHintsManager::OnDisable() {
    if (pauseListener_) CustomEventManager::OnPause(GetWorld()).Remove(pauseListener_);
    pauseListener_ = 0;
}

// Rebuilds the list on offer from allHints in its order, so the front is the earliest hint still
// unsolved. Left out are entries without a picture, pending ones, and those whose stored mark is
// anything but 0.
void AntHintsManager::InitAvailableHint() {
    engine::World& world = GetWorld();
    HintBook& book = Book(world);
    std::vector<HintEntry> list;
    for (size_t j = 0; j < allHints.size(); ++j) {
        const HintEntry e = EntryAt(j);
        if (e.picture.empty()) continue;
        if (std::find(book.hintsToRemove.begin(), book.hintsToRemove.end(), e) != book.hintsToRemove.end()) continue;
        if (world.Prefs().GetInt(e.Key(), 0) != 0) continue;
        list.push_back(e);
    }
    book.availableHints = std::move(list);
}

void AntHintsManager::OnSceneChanged(engine::World& world, const std::string& scene) {
    // The coroutine clears this flag at its start and sets it at its end. One that is cut off by
    // the scene change would leave it cleared, so every arrival sets it again.
    world.Shared<HintBook>().canShowHint = true;
    if (scene != scenes::Titles) return;
    // A time of 0 alone is not enough, since unreadable text gives 0 too. Such text shows that
    // something was once stored, so it does not count as "no hint handed out".
    const bool none = HintWillBeAvailableAt(world) == 0 && (!world.Prefs().HasKey(AvailableAtKey) ||
                                                            engine::DateTime::ParseIso(world.Prefs().GetString(AvailableAtKey, "")));
    SteamBrambleon* steam = SteamBrambleon::InstanceIfAny(world);
    if (none && steam) steam->UnlockSmart(true);
    world.GetTrace().Add(std::string("hint check in Titles: ") +
                         (none ? (steam ? "no hint handed out, smart" : "no hint handed out, no achievements")
                               : "hints were handed out"));
}

// ---------------------------------------------------------------- every frame

void AntHintsManager::OnFrame() {
    // The rotation is copied every frame, whether or not a hint is on display.
    engine::Object* from = antTransform.Get();
    engine::Object* parent = hintParent.Get();
    if (from && parent) parent->transform.SetRotation(from->transform.Rotation());

    engine::SpriteRenderer* display = hintContent.Get();
    if (!display || !display->GetObject().LiveInTree()) return;
    engine::World& world = GetWorld();
    // Runs while a picture is shown as well; the text then changes unseen, because its alpha is 0
    // outside the countdown.
    const double left = static_cast<double>(HintWillBeAvailableAt(world)) - world.NowExact();
    if (SpriteText* text = spriteText.Get()) text->SetText(CountdownText(left));
}

// ---------------------------------------------------------------- requests

std::optional<std::string> AntHintsManager::RefusedBecause() {
    engine::World& world = GetWorld();
    const adventure::Framework& fw = adventure::Framework::Of(world);
    if (world.ActiveSceneName() == scenes::FirstLocation &&
        !fw.GetLocal(locals::FirstLocationOpeningOver).value_or(false))
        return std::string("the opening of 1_LOCATION is not over");
    const adventure::Hotspot* hotspot = hintHotspot.Get();
    if (!hotspot) {
        Warn("hintHotspot is not set: hints are never given");
        return std::string("no hintHotspot");
    }
    if (!hotspot->IsOn()) return std::string("hintHotspot is off");
    if (fw.GetGameState() == adventure::GameState::Cutscene) return std::string("cutscene");
    PausePanel* panel = PausePanel::InstanceIfAny(world);
    if (panel && panel->PanelEnabled()) return std::string("the menu panel is open");
    return std::nullopt;
}

void AntHintsManager::ShowHint() {
    if (const std::optional<std::string> why = RefusedBecause()) {
        GetWorld().GetTrace().Add("hint request refused: " + *why);
        return;
    }
    // Must come before the new routine starts: StopHint sets canShowHint and hides the display,
    // which would undo what the coroutine does in its first step.
    StopHint();
    if (AntSpeech* speech = antSpeech.Get()) speech->StopSpeech();
    if (AntBubble* bubble = antBubble.Get()) bubble->StopThought();
    const engine::RoutineHandle h = StartRoutine(ShowHintCoroutine());
    // Keeps the handle only while the routine is still running, so StopHint has nothing stale to
    // stop.
    routine_ = IsRoutineRunning(h) ? h : engine::RoutineHandle{};
}

// Does the clean-up that the coroutine would have done at its own end, for a routine stopped
// halfway. It may be called with nothing on show; the trace line then stays out.
void AntHintsManager::StopHint() {
    if (IsRoutineRunning(routine_)) StopRoutine(routine_);
    routine_ = {};
    if (!showing_.empty()) GetWorld().GetTrace().Add("hint cut short");
    showing_.clear();
    HideDisplay();
    Book(GetWorld()).canShowHint = true;
    SetTextAlpha(0);
}

// Starts a new waiting period when the last one is over, and otherwise changes nothing. With
// timeBeforeNextHint 10 and a request at 1000.5, the stored time becomes floor(1600.5) = 1600 and
// the next hint is allowed. A request at 1300 leaves both as they are, so the same hint can be
// seen again until it is solved; one at 1600.2 starts the next period.
void AntHintsManager::ApplyTimingRule() {
    engine::World& world = GetWorld();
    const double now = world.NowExact();
    const double wait = static_cast<double>(timeBeforeNextHint) * 60.0;
    const int64_t at = HintWillBeAvailableAt(world);
    if (world.Prefs().HasKey(AvailableAtKey) && at == 0 &&
        !engine::DateTime::ParseIso(world.Prefs().GetString(AvailableAtKey, "")))
        GetLog().Warning(std::string(AvailableAtKey) + " \"" + world.Prefs().GetString(AvailableAtKey, "") +
                         "\" does not read back as a date; taken as long past");
    if (now > static_cast<double>(at)) {
        // The stored text holds whole seconds: the fraction is dropped there.
        SetHintWillBeAvailableAt(world, static_cast<int64_t>(std::floor(now + wait)));
        SetShouldShowNextHint(world, true);
    }
}

// There is one source for both sounds, so the stop clip takes the place of the start clip. A
// missing source or clip means silence.
void AntHintsManager::Play(const engine::AudioClip* clip) {
    engine::AudioSource* src = audioSource.Get();
    if (!src || !clip) return;
    src->SetClip(clip);
    src->Play();
}

void AntHintsManager::SetTextAlpha(float alpha) {
    SpriteText* text = spriteText.Get();
    engine::WorldText* mesh = text ? text->textMesh.Get() : nullptr;
    if (mesh) mesh->SetColor(engine::Color{1, 1, 1, alpha});
}

void AntHintsManager::HideDisplay() {
    if (engine::SpriteRenderer* display = hintContent.Get()) display->GetObject().SetLive(false);
}

// Picture, scale and controller are set while the object is about to go live, so that its first
// frame already belongs to the new hint.
void AntHintsManager::ShowDisplay(const engine::Sprite* picture, const engine::AnimationController* controller) {
    engine::SpriteRenderer* display = hintContent.Get();
    if (!display) return;
    display->sprite = picture;
    // The display's animation grows it from nothing.
    display->GetObject().transform.SetScale(engine::Vec3{0, 0, 0});
    if (engine::AnimationPlayer* anim = hintAnimator.Get()) anim->SetController(controller);
    display->GetObject().SetLive(true);
    Play(startAudioClip);
}

engine::Routine AntHintsManager::ShowHintCoroutine() {
    engine::World& world = GetWorld();
    // Every way out of this coroutine has to set the flag again; StopHint does it for a routine
    // that is stopped.
    Book(world).canShowHint = false;
    if (!antReactions.empty()) {
        const auto pick = static_cast<size_t>(world.Rng().RangeInt(0, static_cast<int>(antReactions.size())));
        if (const adventure::Sequence* reaction = antReactions[pick]) {
            world.GetTrace().Add("hint reaction " + reaction->name);
            adventure::Framework::Of(world).RunSequence(*reaction);
        }
    }
    // Has to run before the flag is read below, as it may set it. It also counts the wait from the
    // request, not from the moment the picture appears.
    ApplyTimingRule();

    if (ShouldShowNextHint(world)) {
        co_await engine::Seconds(PictureDelay);

        HideDisplay();
        HintBook& book = Book(world);
        // The list on offer is the last manager's to rebuild it; ours again if not.
        if (!book.availableHints.empty() && book.availableHints.front().manager != serial_) InitAvailableHint();
        // The waiting period has already been started by now, even though nothing is shown.
        if (book.availableHints.empty()) {
            Warn("no hint is left on offer: nothing is shown");
            book.canShowHint = true;
            co_return;
        }
        const HintEntry first = book.availableHints.front();
        // The position fits this manager's allHints only because a list with another serial was
        // rebuilt above.
        ShowDisplay(allHints[first.position].hintSprite, hintAnimatorController);
        // A text here marks something as on show; StopHint reads it to decide whether a hint was
        // cut short.
        showing_ = first.picture;
        world.GetTrace().Add("hint shown " + first.picture + " (hint " + NumberOf(first.picture) + " at " +
                             std::to_string(first.position) + ")");
        co_await engine::Seconds(PictureTime);

        Play(stopAudioClip);
        co_await engine::Seconds(GoTime);

        HideDisplay();
        showing_.clear();
        world.GetTrace().Add("hint hidden");
        Book(world).canShowHint = true;
        co_return;
    }

    // Reached when RemoveHint has cleared the flag for the front hint and the waiting period is
    // not over.
    ShowDisplay(timeBackground, hintTimeAnimatorController);
    const std::string text =
        CountdownText(static_cast<double>(HintWillBeAvailableAt(world)) - world.NowExact());
    // The text is set before it becomes visible, so no old time shows up. From then on OnFrame
    // keeps it current.
    if (SpriteText* st = spriteText.Get()) st->SetText(text);
    SetTextAlpha(1);
    showing_ = "countdown";
    world.GetTrace().Add("hint countdown shown \"" + text + "\"");
    co_await engine::Seconds(CountdownTime);

    Play(stopAudioClip);
    co_await engine::Seconds(GoTime);

    SetTextAlpha(0);
    HideDisplay();
    showing_.clear();
    world.GetTrace().Add("hint countdown hidden");
    Book(world).canShowHint = true;
}

// ---------------------------------------------------------------- solved hints

void AntHintsManager::RemoveHint(int index) {
    engine::World& world = GetWorld();
    HintBook& book = Book(world);
    // Entries made by another manager would not compare equal to this one's, so the list is
    // rebuilt before it is searched.
    if (!book.availableHints.empty() && book.availableHints.front().manager != serial_) InitAvailableHint();
    char n[16];
    // Pads to two digits to match NumberOf: 7 becomes "07" and finds "Hint07", while 12 stays
    // "12".
    std::snprintf(n, sizeof n, "%02d", index);
    // The first entry of that number ends the walk, even one already solved
    // (a repair or a heap hint not yet rebuilt away): its second entry waits
    // for another call.
    bool found = false;
    for (size_t i = 0; i < book.availableHints.size(); ++i) {
        const HintEntry e = book.availableHints[i];
        if (NumberOf(e.picture) != n) continue;
        const bool pending =
            std::find(book.hintsToRemove.begin(), book.hintsToRemove.end(), e) != book.hintsToRemove.end();
        if (world.Prefs().GetInt(e.Key(), 0) == 0 && !pending) {
            book.hintsToRemove.push_back(e);
            world.GetTrace().Add("hint solved " + e.picture + " at " + std::to_string(e.position));
        } else {
            world.GetTrace().Add("hint already solved " + e.picture + " at " + std::to_string(e.position));
        }
        // Only the front hint is the one being given out. Once it is solved, the next one has to
        // wait for its time, and requests until then get the countdown; solving a later hint
        // leaves the flag alone.
        if (i == 0) SetShouldShowNextHint(world, false);
        found = true;
        break;
    }
    if (!found) world.GetTrace().Add(std::string("hint solved: none on offer is hint ") + n);
    InitAvailableHint();
    // Opens a new round of two attempts. Whichever succeeds first sets gameSaved, and the other
    // then returns at once.
    gameSaved = false;
    CallLater("TryToSaveGame", FirstSaveDelay);
    CallLater("TryToSaveGame", SecondSaveDelay);
}

// Takes 1 to 3 and marks a fixed position in allHints: 1 gives 17, 2 gives 18, 3 gives 20. Any
// other number is ignored. The list on offer is not rebuilt here, so the entry stays in it until
// the next InitAvailableHint.
void AntHintsManager::RemoveKuchkaHint(int index) {
    static constexpr size_t Positions[] = {17, 18, 20};
    if (index < 1 || index > 3) return;
    const size_t position = Positions[index - 1];
    if (position >= allHints.size()) {
        Warn("RemoveKuchkaHint " + std::to_string(index) + ": allHints has no position " + std::to_string(position));
        return;
    }
    const HintEntry e = EntryAt(position);
    Book(GetWorld()).hintsToRemove.push_back(e);
    GetWorld().GetTrace().Add("hint solved " + e.picture + " at " + std::to_string(position));
}

void AntHintsManager::ClearDisabledHints() {
    engine::World& world = GetWorld();
    for (size_t j = 0; j < allHints.size(); ++j) {
        const HintEntry e = EntryAt(j);
        if (!e.picture.empty()) world.Prefs().DeleteKey(e.Key());
    }
    // Without a stored time HintWillBeAvailableAt gives 0 again, so the next request starts a new
    // waiting period.
    world.Prefs().DeleteKey(AvailableAtKey);
    Book(world).hintsToRemove.clear();
}

// Turns pending hints into stored marks, which InitAvailableHint reads from then on. The list is
// emptied afterwards, so a second call with nothing new writes nothing.
void AntHintsManager::OnPauseEvent() {
    engine::World& world = GetWorld();
    HintBook& book = Book(world);
    for (const HintEntry& e : book.hintsToRemove) world.Prefs().SetInt(e.Key(), 1);
    book.hintsToRemove.clear();
}

void AntHintsManager::TryToSaveGame() {
    if (gameSaved) return;
    PausePanel* panel = PausePanel::InstanceIfAny(GetWorld());
    // No panel or a refused save leaves gameSaved false, so the later attempt tries again. Only
    // after a successful save are the pending marks written here.
    if (!panel || !panel->TryToSaveGame()) return;
    gameSaved = true;
    OnPauseEvent();
}

}  // namespace game
