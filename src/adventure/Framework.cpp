/*
 * Ties the adventure layer together for one world: game state, variables, sequences, scene changes
 * and what a click on a hotspot does. Install subscribes to scene changes; that handler stops
 * sequences, drops what belonged to the old scene, restores stored object state and sets a flag,
 * and OnDriverFrame later starts the opening sequences. Sequences run on a driver object that is
 * made in a scene and kept across later ones. Lookups under the pointer are cached against a
 * PointerStamp, so unchanged frames need no new search.
 */
#include "adventure/Framework.h"

#include "adventure/Content.h"
#include "adventure/Cursor.h"
#include "adventure/FrameworkDriver.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "adventure/PlayerControl.h"
#include "adventure/SaveSlot.h"
#include "adventure/Sequence.h"
#include "adventure/TriggerArea.h"
#include "adventure/Variables.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/ui/LayoutRect.h"

namespace adventure {

const char* GameStateName(GameState s) {
    switch (s) {
        case GameState::Normal: return "normal";
        case GameState::Cutscene: return "cutscene";
        case GameState::DialogOptions: return "dialogoptions";
        case GameState::Paused: return "paused";
    }
    // Reached only by a value outside the enumerators above.
    return "normal";
}

Framework::Framework(engine::World& world) : world_(world), player_(MakeStandardPlayerControl(world)) {}
Framework::~Framework() = default;

void Framework::Install() {
    if (installed_) return;
    installed_ = true;
    // The handler captures this framework by pointer, so the framework must live for as long as
    // the world can raise the event.
    world_.ActiveSceneChanged().Add(
        [this](const engine::SceneRef& old, const engine::SceneRef& now) { OnActiveSceneChanged(old, now); });
}

bool Framework::IsReady() const { return installed_ && world_.ActiveScene() != nullptr; }

// ---------------------------------------------------------------- state

void Framework::SetGameState(GameState s) {
    // During a hold a request only replaces the state to return to, and the last one wins. Held
    // from Normal, a request for Paused leaves the state at Cutscene, and the release then gives
    // Paused.
    if (held_) {
        afterHold_ = s;
        return;
    }
    if (s == state_) return;
    state_ = s;
    if (world_.GetTrace().Enabled()) world_.GetTrace().Add(std::string("gamestate ") + GameStateName(s));
}

// Holds do not nest: a second call changes nothing, and one release ends the hold however often it
// was asked for.
void Framework::HoldCutscene() {
    if (held_) return;
    afterHold_ = state_;
    SetGameState(GameState::Cutscene);
    // Set after the state change; set earlier, SetGameState would take Cutscene as the state to
    // return to and leave the current one standing.
    held_ = true;
}

void Framework::ReleaseCutscene() {
    if (!held_) return;
    // Cleared first, or SetGameState would only store the value again.
    held_ = false;
    SetGameState(afterHold_);
}

void Framework::TurnOn() {
    if (on_) return;
    on_ = true;
    world_.GetTrace().Add("framework on");
}

void Framework::TurnOff() {
    if (!on_) return;
    on_ = false;
    world_.GetTrace().Add("framework off");
}

GlobalVariables& Framework::Globals() const { return world_.Shared<GlobalVariables>(); }
Inventory& Framework::FindInventory() const { return *(inventory_ = &world_.Shared<Inventory>()); }
Cursor& Framework::FindCursor() const { return *(cursor_ = &world_.Shared<Cursor>()); }
SaveSlot& Framework::GetSaveSlot() const { return world_.Shared<SaveSlot>(); }
SceneStore& Framework::StoredScenes() const { return world_.Shared<SceneStore>(); }

// ---------------------------------------------------------------- variables

bool Framework::GetGlobal(int id) const { return Globals().Get(id); }
void Framework::SetGlobal(int id, bool value) { Globals().Set(id, value); }
bool Framework::GetGlobalInitial(int id) const { return Globals().Initial(id); }


// An empty result means that there is no active scene or no variable at that position, which a
// plain false could not tell apart from a variable that is off.
std::optional<bool> Framework::GetLocal(size_t position) const {
    engine::Scene* s = world_.ActiveScene();
    if (!s) return std::nullopt;
    LocalVariables& vars = s->Data<LocalVariables>();
    auto v = vars.GetAt(position);
    // insert reports true only the first time, so a position read every frame is warned about
    // once. SetLocal shares the same set, so a read and a write of one missing position give one
    // warning between them.
    if (!v && vars.warnedPositions_.insert(position).second)
        world_.GetLog().Warning("scene " + s->Name() + " has no local variable at position " + std::to_string(position));
    return v;
}

bool Framework::SetLocal(size_t position, bool value) {
    engine::Scene* s = world_.ActiveScene();
    if (!s) return false;
    LocalVariables& vars = s->Data<LocalVariables>();
    if (vars.SetAt(position, value)) return true;
    if (vars.warnedPositions_.insert(position).second)
        world_.GetLog().Warning("scene " + s->Name() + " has no local variable at position " + std::to_string(position));
    return false;
}

std::optional<bool> Framework::GetLocalById(int id) const {
    engine::Scene* s = world_.ActiveScene();
    if (!s) return std::nullopt;
    LocalVariables& vars = s->Data<LocalVariables>();
    auto v = vars.GetById(id);
    // Ids have a warning set apart from positions, since id 3 and position 3 need not be the same
    // variable.
    if (!v && vars.warnedIds_.insert(id).second)
        world_.GetLog().Warning("scene " + s->Name() + " has no local variable with id " + std::to_string(id));
    return v;
}

// False covers both a missing scene and an unknown id, but only the unknown id is logged.
bool Framework::SetLocalById(int id, bool value) {
    engine::Scene* s = world_.ActiveScene();
    if (!s) return false;
    LocalVariables& vars = s->Data<LocalVariables>();
    if (vars.SetById(id, value)) return true;
    if (vars.warnedIds_.insert(id).second)
        world_.GetLog().Warning("scene " + s->Name() + " has no local variable with id " + std::to_string(id));
    return false;
}

// Among local variables only the active scene's are reset; StoredScenes is left as it is.
void Framework::ResetVariables() {
    Globals().ResetToInitial();
    if (auto* vars = LocalVariables::Of(world_.ActiveScene())) vars->ResetToInitial();
}

// ---------------------------------------------------------------- sequences

FrameworkDriver* Framework::Driver() const { return driver_.Get(); }

// Null means that no scene is active yet, so callers must be ready for it. Otherwise the existing
// driver is returned, or a new one is made when driver_ no longer leads to one.
FrameworkDriver* Framework::EnsureDriver() {
    if (auto* d = driver_.Get()) return d;
    // Made inside a scene (a world without one would get a stand-in scene
    // made for it), then kept across every later change.
    if (!world_.ActiveScene()) return nullptr;
    engine::Object& o = world_.CreateObject("AdventureFramework");
    world_.KeepAcrossScenes(o);
    driver_ = &o.Attach<FrameworkDriver>();
    o.Attach<FrameworkInput>();
    return driver_.Get();
}

bool Framework::RunSequence(const std::string& name) {
    const Sequence* s = world_.Assets().Find<Sequence>(name);
    if (!s) {
        world_.GetLog().Warning("there is no sequence \"" + name + "\"");
        return false;
    }
    return RunSequence(*s);
}

// True means that the driver was given the sequence, not that the sequence has finished.
bool Framework::RunSequence(const Sequence& sequence) {
    FrameworkDriver* d = EnsureDriver();
    if (!d) {
        world_.GetLog().Error("sequence " + sequence.name + " cannot run before a scene is loaded");
        return false;
    }
    d->Run(sequence);
    return true;
}

// Uses Driver rather than EnsureDriver: without a driver nothing is running, so there is no reason
// to make one.
void Framework::StopAllSequences() {
    if (auto* d = Driver()) d->StopAll(false);
}

bool Framework::IsSequenceRunning() const { return Driver() && Driver()->RunningCount() > 0; }
bool Framework::IsBlockingSequenceRunning() const { return Driver() && Driver()->AnyBlocking(); }

// The nearest non-empty name wins: the active scene's setup, then the content settings, then
// hookObject_. A scene with an empty hookObject thus falls back to the settings. The result is
// empty when all three are.
std::string Framework::HookObjectName() const {
    if (engine::Scene* s = world_.ActiveScene())
        if (auto* setup = s->FindData<SceneSetup>(); setup && !setup->hookObject.empty()) return setup->hookObject;
    const auto& settings = world_.Shared<AdventureSettings>();
    if (!settings.hookObject.empty()) return settings.hookObject;
    return hookObject_;
}

// Searches the active scene first, depth first with a parent before its children, so its objects
// win over others of the same name. Only when that finds nothing is the world as a whole asked.
engine::Object* FindContentObject(engine::World& world, const std::string& name) {
    if (engine::Scene* s = world.ActiveScene()) {
        std::function<engine::Object*(engine::Object*)> find = [&](engine::Object* o) -> engine::Object* {
            if (o->Name() == name) return o;
            for (auto* ch : o->Children())
                if (auto* r = find(ch)) return r;
            return nullptr;
        };
        for (auto* r : s->Roots())
            if (auto* o = find(r)) return o;
    }
    return world.FindObject(name);
}

engine::Object* Framework::FindHookObject() const {
    const std::string name = HookObjectName();
    // An empty name must not reach the search, where it could match an object without a name.
    return name.empty() ? nullptr : FindContentObject(world_, name);
}

// Returns what the handler call reports; false also stands for a missing hook object, which is
// logged with the reason.
bool Framework::CallHook(const std::string& hook, const engine::HandlerArg& arg) {
    engine::Object* o = FindHookObject();
    if (!o) {
        const std::string name = HookObjectName();
        world_.GetLog().Warning(name.empty() ? "no hook object is set for hook \"" + hook + "\""
                                             : "no hook object \"" + name + "\" for hook \"" + hook + "\"");
        return false;
    }
    return o->CallHandler(hook, arg);
}

bool Framework::FireAnimationTrigger(const std::string& objectName, const std::string& trigger) {
    engine::Object* o = FindContentObject(world_, objectName);
    engine::AnimationPlayer* a = o ? o->Find<engine::AnimationPlayer>() : nullptr;
    // The object's own player comes first; the tree below is searched only when it has none. The
    // one warning that follows covers both a missing object and an object without a player.
    if (o && !a) a = o->FindInTree<engine::AnimationPlayer>(true);
    if (!a) {
        world_.GetLog().Warning("no animation controller on \"" + objectName + "\" for trigger \"" + trigger + "\"");
        return false;
    }
    a->FireTrigger(trigger);
    return true;
}

// ---------------------------------------------------------------- scenes

bool Framework::ChangeScene(const std::string& name, bool doNotSaveCurrentSceneData, bool reloadIfAlreadyLoaded) {
    // An unknown scene is refused before anything is captured, so a failed request leaves the
    // stored data alone.
    if (!world_.FindSceneDef(name)) {
        world_.GetLog().Error("cannot change to scene \"" + name + "\": it is not in the build");
        return false;
    }
    engine::Scene* current = world_.ActiveScene();
    // Being there already counts as success. With a load pending the shortcut is skipped, so a
    // request to stay in the current scene still reaches LoadScene instead of being lost behind
    // the earlier one.
    if (current && current->Name() == name && !reloadIfAlreadyLoaded && !world_.IsLoadPending()) return true;
    // Remembered past this call: when the caller declines saving, RefreshLeavingSceneData must not
    // capture the scene either.
    captureLeavingScene_ = current && !doNotSaveCurrentSceneData;
    if (captureLeavingScene_) CaptureActiveScene();
    return world_.LoadScene(name);
}

bool Framework::IsChangingScene() const { return world_.IsLoadPending(); }

// Files the state under the scene's name, the key RestoreSceneObjects looks up when that scene is
// active again.
void Framework::CaptureActiveScene() {
    if (engine::Scene* s = world_.ActiveScene()) StoredScenes().Put(s->Name(), SceneStore::Capture(*s));
}

void Framework::RefreshLeavingSceneData() {
    // What the rest of the frame changed after the change was asked for
    // still belongs to the scene being left.
    if (captureLeavingScene_ && world_.IsLoadPending()) CaptureActiveScene();
}

// Matches stored state to objects by their path in the scene. An object with no stored entry keeps
// the state its content gave it, and so does the whole scene when nothing was stored.
void Framework::RestoreSceneObjects(engine::Scene& scene) {
    const StoredScene* stored = StoredScenes().Find(scene.Name());
    if (!stored) return;
    std::vector<Hotspot*> hotspots;
    std::vector<TriggerArea*> areas;
    for (auto* r : scene.Roots()) {
        r->CollectInTree(hotspots, true);
        r->CollectInTree(areas, true);
    }
    for (auto* h : hotspots) {
        auto it = stored->hotspots.find(h->GetObject().Path());
        if (it == stored->hotspots.end()) continue;
        const HotspotState& st = it->second;
        h->SetOn(st.on);
        h->Use().disabled = st.useDisabled;
        h->Look().disabled = st.lookDisabled;
        auto& items = h->ItemInteractions();
        // Flags are paired with interactions by index, up to the shorter list. With three
        // interactions and two stored flags, the first two are set and the third stays as content
        // has it.
        for (size_t i = 0; i < items.size() && i < st.itemDisabled.size(); ++i) items[i].disabled = st.itemDisabled[i];
    }
    for (auto* a : areas) {
        auto it = stored->triggerAreas.find(a->GetObject().Path());
        if (it != stored->triggerAreas.end()) a->SetOn(it->second);
    }
}

void Framework::OnActiveSceneChanged(const engine::SceneRef&, const engine::SceneRef&) {
    // Done at the first scene change only. Checks that CheckContent already ran are gone from the
    // queues and are not repeated here.
    if (!contentChecked_) {
        contentChecked_ = true;
        world_.Shared<ContentChecks>().RunAllLogging(world_);
    }
    FrameworkDriver* d = EnsureDriver();
    // The old scene's sequences stop before the new scene's objects are restored, so they cannot
    // act on them.
    if (d) d->StopAll(true);
    captureLeavingScene_ = false;
    activeHotspot_.Reset();
    Inventory& inv = GetInventory();
    inv.SetHoveredItem(-1);
    inv.SetDragState(DragState::None);
    pressItem_ = -1;
    engine::Scene* scene = world_.ActiveScene();
    // Without a scene a pending player restore is kept for a later change, and no start sequences
    // are asked for.
    if (!scene) return;
    RestoreSceneObjects(*scene);
    if (pendingPlayer_) {
        // Taken out before the scene is compared, so a snapshot gets one chance: one for another
        // scene is dropped, not kept until that scene comes up.
        auto snap = std::move(pendingPlayer_);
        if (snap->scene == scene->Name() && player_->Present()) {
            player_->SetPosition(snap->position);
            player_->SetNames(snap->names);
        }
    }
    // Only noted here; the sequences start from OnDriverFrame, once this handler is over.
    startSequencesPending_ = true;
}

void Framework::OnDriverFrame() {
    if (!startSequencesPending_) return;
    // Cleared before anything runs, so that a scene change caused by a sequence started below can
    // set it again.
    startSequencesPending_ = false;
    if (!startupDone_) {
        // The first scene of a game: it starts with the start items.
        startupDone_ = true;
        // Comes before the startup sequence, so that the restart cannot undo what that sequence
        // does to the inventory.
        RestartInventory();
        const std::string& name = world_.Shared<AdventureSettings>().startupSequence;
        if (!name.empty()) RunSequence(name);
    }
    // The scene's own sequence is started after the startup sequence, in the same call, without
    // waiting for that one to end.
    if (engine::Scene* s = world_.ActiveScene())
        if (auto* setup = s->FindData<SceneSetup>(); setup && setup->startSequence) RunSequence(*setup->startSequence);
}

// ---------------------------------------------------------------- hotspots

Hotspot* Framework::GetActiveHotspot() const { return activeHotspot_.Get(); }

Hotspot* Framework::FindHotspot(const std::string& name) const {
    for (auto* h : world_.FindAll<Hotspot>(true))
        if (h->Name() == name) return h;
    return nullptr;
}

Hotspot* Framework::HotspotAt(engine::Vec2 p) const {
    PointerStamp now = StampNow();
    return HotspotAt(p, now);
}

// The stamp goes in and out: a cached answer leaves it alone, while a search replaces it with the
// state after the search, so the caller can go on using it.
Hotspot* Framework::HotspotAt(engine::Vec2 p, PointerStamp& now) const {
    // Areas are in the world: no rectangle or screen size moves them, and
    // while none hangs on a laid-out transform, neither does any move of the
    // interface.
    auto key = [](PointerStamp s, bool inWorld) {
        s.layout = s.screen = 0;
        // With 10 moves of which 4 were laid out, the key holds 6. One more interface move makes
        // 11 and 5, still 6, so the cached hotspot stands. If some hotspot hangs on a laid-out
        // transform, the full 10 becomes 11 and forces a new search.
        if (inWorld) s.moves -= s.laidOutMoves;
        s.laidOutMoves = 0;
        return s;
    };
    // The key is built with the flag from the last search, the same way as the key stored then, or
    // the two could not be compared.
    if (hotspotAt_.Holds(p, key(now, hotspotsInWorld_))) return hotspotAt_.value;
    // Priorities 2, 5 and 5 under the pointer, in that order, leave the third hotspot here.
    Hotspot* best = nullptr;
    bool inWorld = true;
    for (Hotspot* h : world_.ActiveComponents<Hotspot>()) {
        if (!h->Enabled() || !h->IsOn()) continue;
        // A rectangle's object is laid out from the canvas's next look at it on.
        for (const engine::Object* o = &h->GetObject(); o && inWorld; o = o->Parent())
            inWorld = !o->transform.LaidOut() && !o->Find<engine::LayoutRect>();
        if (!h->Contains(p)) continue;
        // Later in the scene draws on top, so it wins a tie.
        if (!best || h->Priority() >= best->Priority()) best = h;
    }
    // Stamped again because the search may itself move what the stamp counts, and a key from
    // before it would then never match.
    now = StampNow();
    hotspotsInWorld_ = inWorld;
    hotspotAt_.Keep(p, key(now, inWorld), best);
    return best;
}

// Tells every listener under the pointer, not just those on the topmost hotspot. It asks neither
// IsOn nor whether the framework is on, so a hotspot that is switched off still passes the press
// along.
void Framework::NotifyPressedObjects() {
    const engine::Input& in = world_.GetInput();
    if (!in.PointerPressed(0)) return;
    const engine::Vec2 screen = in.MousePosition();
    if (PointerOverUi(screen)) return;
    const engine::Vec2 p = ScreenToWorld(screen).XY();
    // Held as references, not pointers, so that a listener destroyed by an earlier one is skipped.
    std::vector<engine::Ref<engine::Component>> listeners;
    for (Hotspot* h : world_.ActiveComponents<Hotspot>())
        if (h->Enabled() && h->AreaContains(p))
            for (const auto& c : h->GetObject().Components())
                if (!c->IsDestroyed() && c->As<ObjectPressListener>()) listeners.emplace_back(c.get());
    // Collected first: a listener may change the scene's hotspots.
    for (auto& ref : listeners)
        if (engine::Component* c = ref.Get()) c->As<ObjectPressListener>()->OnObjectPressed();
}

// False means that the click was refused because the framework or the hotspot is off. True means
// it was accepted, even if the interaction is still waiting for the player to arrive.
bool Framework::ChooseHotspot(Hotspot& hotspot, int button) {
    if (!on_ || !hotspot.IsOn()) return false;
    Inventory& inv = GetInventory();
    // Only the left button uses the held item; another button leaves it selected.
    const Item* held = button == LeftButton ? inv.SelectedItem() : nullptr;
    // The id is copied because the selection is cleared before the interaction runs. -1 stands for
    // no item, so item ids have to be zero or more.
    const int heldId = held ? held->id : -1;
    // Trying an item on something uses up the hold, whatever comes of it.
    if (held) inv.ClearSelectedItem();
    hotspotInteraction_.Raise(&hotspot, button);

    // The hotspot may be gone by the time the player arrives; the action then does nothing.
    engine::Ref<Hotspot> ref(&hotspot);
    // Decided on arrival: content may switch an interaction while the ant walks.
    auto act = [ref, button, heldId]() {
        Hotspot* h = ref.Get();
        if (!h) return;
        if (heldId >= 0)
            h->RunItemInteraction(heldId);
        else if (button == LeftButton)
            h->RunUseInteraction();
        else
            h->RunLookInteraction();
    };
    engine::Object* marker = hotspot.WalkToMarker();
    // Only a left click with a marker and a player present walks first. Looking, or using without
    // either of them, acts at once.
    if (button == LeftButton && marker && player_->Present()) {
        player_->MoveTo(marker->Position(), false);
        player_->SetWalkToHotspotTarget(engine::Ref<engine::Component>(&hotspot), act);
    } else {
        act();
    }
    return true;
}

void Framework::CancelWalkToHotspot() { player_->CancelWalkToHotspot(); }
bool Framework::IsWalkingToHotspot() const { return player_->IsWalkingToHotspot(); }

// ---------------------------------------------------------------- menus

Menu* Framework::FindMenu(const std::string& name) const {
    for (auto* m : world_.FindAll<Menu>(true))
        if (m->Name() == name) return m;
    return nullptr;
}

bool Framework::IsPointerOverMenu(engine::Vec2 screen) const {
    PointerStamp now = StampNow();
    return OverMenu(screen, now);
}

// Compares the whole stamp, unlike HotspotAt, because layout and screen size do move menu
// elements.
bool Framework::OverMenu(engine::Vec2 screen, PointerStamp& now) const {
    if (overMenu_.Holds(screen, now)) return overMenu_.value;
    bool over = false;
    for (Menu* m : world_.ActiveComponents<Menu>()) {
        if (over) break;
        if (!m->IsVisible()) continue;
        // The point must lie on an element belonging to a visible menu; a gap between elements
        // does not count as over the menu.
        for (MenuElement* e : world_.ActiveComponents<MenuElement>())
            if (e->GetObject().IsUnder(m->GetObject()) && e->ContainsScreenPoint(screen)) {
                over = true;
                break;
            }
    }
    now = StampNow();
    overMenu_.Keep(screen, now, over);
    return over;
}

// ---------------------------------------------------------------- player

void Framework::SetPlayerControl(std::unique_ptr<PlayerControl> control) {
    // Null brings back the standard control. The previous control is destroyed here, so references
    // to it must not be kept across this call.
    player_ = control ? std::move(control) : MakeStandardPlayerControl(world_);
}

void Framework::ResetPlayerToDefault() {
    player_->ResetToDefault();
    // A waiting snapshot would otherwise move the player again at the next scene change.
    pendingPlayer_.reset();
    RestartInventory();
}

// Replaces any snapshot still waiting; the next change to an active scene uses it up.
void Framework::SetPendingPlayerRestore(std::unique_ptr<PlayerSnapshot> snapshot) { pendingPlayer_ = std::move(snapshot); }

// ---------------------------------------------------------------- save slot

bool Framework::SaveGame(const std::string& label) { return GetSaveSlot().Save(label); }
bool Framework::LoadGame() { return GetSaveSlot().Load(); }
bool Framework::HasSavedGame() const { return GetSaveSlot().Exists(); }
// Drops the waiting player snapshot; the save slot is not touched here.
void Framework::ClearSaveData() { pendingPlayer_.reset(); }
// RestoreSceneObjects then finds nothing, so scenes come up as content has them until they are
// captured again.
void Framework::ClearStoredSceneData() { StoredScenes().Clear(); }
void Framework::RestartInventory() { GetInventory().Restart(); }

}  // namespace adventure
