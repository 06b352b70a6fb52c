#pragma once
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {
struct LayoutChanges;
}

namespace adventure {

class Cursor;
class FrameworkDriver;
class GlobalVariables;
class Hotspot;
class Inventory;
class Menu;
class PlayerControl;
struct PointerTargetChanges;
class SaveSlot;
class SceneStore;
struct PlayerSnapshot;
struct Sequence;

enum class GameState { Normal, Cutscene, DialogOptions, Paused };
enum class InputMethod { MouseAndKeyboard, Touch, KeyboardOrController };

const char* GameStateName(GameState s);  // "normal", "cutscene", "dialogoptions", "paused"

// Buttons of a click as the hotspot-interaction notification reports them.
enum PointerButtonId : int { LeftButton = 0, RightButton = 1 };

// A click the framework has not acted on yet this frame.
struct PendingClick {
    engine::Vec2 screen;  // pixels, origin bottom left
    int button = LeftButton;
    bool fromMouse = false;  // a mouse button (DiscardMouseClick applies) rather than a touch or controller press
};

// Per-scene framework data from the scene sections "startSequence" and
// "hookObject".
struct SceneSetup {
    const Sequence* startSequence = nullptr;
    std::string hookObject;
};

// The object content means by a name: the active scene's first, so that a
// name the persistent objects share with the location's reaches the
// location's; then the other loaded scenes. Inactive objects count.
engine::Object* FindContentObject(engine::World& world, const std::string& name);

// The adventure framework of one world: world.Shared<Framework>(). Everything
// the game asks of "the framework" is reached from here.
//
// Frame order. The framework's own work sits at both ends of the frame, on two
// components of the persistent object "AdventureFramework":
//  - early (execution order -1000, OnFrame): a new scene's start sequences,
//    the hotspot and inventory item under the pointer, the controller cursor;
//  - late (execution order 1000, OnLateFrame): this frame's click is read and
//    acted on (hotspot interactions, inventory, walking).
// So a game component that calls DiscardClick() in its OnFrame, in a routine,
// or in an OnLateFrame of a lower order, keeps the click from the framework,
// and a hotspot chosen by a click is announced after every OnFrame of that
// frame has seen the press.
class Framework {
public:
    explicit Framework(engine::World& world);
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
    static Framework& Of(engine::World& world) { return world.Shared<Framework>(); }
    engine::World& GetWorld() const { return world_; }

    // Called once per world by RegisterAdventure: listens for scene changes.
    void Install();
    // Installed and running in a scene (the menu panel's volume code asks).
    bool IsReady() const;

    // ---------------------------------------------------------- state
    GameState GetGameState() const { return state_; }
    // Traces "gamestate NAME" on a change. While blocking sequences hold the
    // cutscene, a new state is kept for when the last of them ends.
    void SetGameState(GameState s);
    // Blocking sequences hold the state at cutscene while any of them runs;
    // on release the state goes back to what it was, or to what was asked
    // for meanwhile.
    void HoldCutscene();
    void ReleaseCutscene();
    bool CutsceneHeld() const { return held_; }

    // Off: no input taken, no interactions run, running sequences wait, and
    // the player character (which reads IsOn) does not move.
    bool IsOn() const { return on_; }
    void TurnOn();   // traces "framework on" on a change
    void TurnOff();  // traces "framework off" on a change

    InputMethod GetInputMethod() const { return inputMethod_; }
    void SetInputMethod(InputMethod m) { inputMethod_ = m; }

    // ---------------------------------------------------------- parts
    GlobalVariables& Globals() const;
    Inventory& GetInventory() const { return inventory_ ? *inventory_ : FindInventory(); }
    Cursor& GetCursor() const { return cursor_ ? *cursor_ : FindCursor(); }
    SaveSlot& GetSaveSlot() const;
    SceneStore& StoredScenes() const;

    // ---------------------------------------------------------- variables
    bool GetGlobal(int id) const;
    void SetGlobal(int id, bool value);
    bool GetGlobalInitial(int id) const;  // from the definitions, whatever sequences did
    // The active scene's local variables by position (the eighth is position 7)
    // or by id. Absent (one warning each) when the scene has no such variable.
    std::optional<bool> GetLocal(size_t position) const;
    bool SetLocal(size_t position, bool value);
    std::optional<bool> GetLocalById(int id) const;
    bool SetLocalById(int id, bool value);
    // Globals to their initial values, the active scene's locals to theirs.
    void ResetVariables();

    // ---------------------------------------------------------- sequences
    bool RunSequence(const std::string& name);
    bool RunSequence(const Sequence& sequence);
    void StopAllSequences();
    bool IsSequenceRunning() const;
    bool IsBlockingSequenceRunning() const;
    // At the first scene start of a game the inventory gets the start items
    // and the settings' start-up sequence runs. A loaded save counts as begun.
    bool StartupSequenceDone() const { return startupDone_; }
    void SetStartupSequenceDone(bool done) { startupDone_ = done; }
    void AllowStartupSequenceAgain() { startupDone_ = false; }

    // Calls a hook by name on the scene's hook object: the active scene's
    // "hookObject" section, else the settings' hookObject, else the name given
    // here. False (with a warning) when there is no such object or handler.
    bool CallHook(const std::string& hook, const engine::HandlerArg& arg = {});
    void SetHookObjectName(std::string name) { hookObject_ = std::move(name); }
    std::string HookObjectName() const;

    // Fires an animation trigger on the first object of that name.
    bool FireAnimationTrigger(const std::string& objectName, const std::string& trigger);

    // ---------------------------------------------------------- scenes
    // Takes effect at the start of the next frame. Unless told not to, the
    // current scene's local variables, hotspots and trigger areas are stored
    // and come back when it is entered again. Asking for the active scene does
    // nothing unless `reloadIfAlreadyLoaded`. False for an unknown scene.
    bool ChangeScene(const std::string& name, bool doNotSaveCurrentSceneData = false,
                     bool reloadIfAlreadyLoaded = false);
    bool IsChangingScene() const;

    // ---------------------------------------------------------- hotspots
    // The hotspot under the pointer (none while off, outside normal play, or
    // with the pointer over a menu).
    Hotspot* GetActiveHotspot() const;
    Hotspot* FindHotspot(const std::string& name) const;  // also on inactive objects
    Hotspot* HotspotAt(engine::Vec2 worldPoint) const;
    // Tells the press listeners on the objects of every hotspot under the
    // pointer when the primary button went down this frame (early frame step).
    void NotifyPressedObjects();
    // Raised when the player chooses an interaction on a hotspot: (hotspot, button).
    engine::Event<Hotspot*, int>& HotspotInteraction() { return hotspotInteraction_; }
    // What a click on the hotspot does: the notification, then the walk to its
    // marker (when there is a player and a marker), then the interaction for
    // the button, or for the held item. False when nothing could start.
    bool ChooseHotspot(Hotspot& hotspot, int button);
    void CancelWalkToHotspot();
    bool IsWalkingToHotspot() const;

    // ---------------------------------------------------------- menus
    Menu* FindMenu(const std::string& name) const;  // also on inactive objects
    bool IsPointerOverMenu(engine::Vec2 screen) const;
    // Over a menu of the framework's or any interface element: clicks there are not the scene's.
    bool PointerOverUi(engine::Vec2 screen) const;

    // ---------------------------------------------------------- input
    // Consume this frame's click before the framework reads it (see the frame
    // order above): DiscardClick drops any click, DiscardMouseClick only a
    // click made with a mouse button.
    void DiscardClick();
    void DiscardMouseClick();
    // This frame's click, or none (also none once discarded).
    std::optional<PendingClick> GetPendingClick() const;
    // What a click on a carried item in the inventory bar does: holds it, puts
    // it back when it is the held one, or runs the combination with the held
    // one. False, doing nothing, while the bar takes no clicks (framework off,
    // outside normal play, a scene change pending) or for an item not carried.
    bool PickInventoryItem(int itemId);
    // Where the pointer is for the current input method (screen pixels).
    engine::Vec2 PointerPosition() const;
    // The main camera's mapping from screen pixels to the world; until one is
    // set, a world unit is a screen pixel.
    void SetScreenToWorld(std::function<engine::Vec3(engine::Vec2)> map) { screenToWorld_ = std::move(map); }
    engine::Vec3 ScreenToWorld(engine::Vec2 screen) const;

    // ---------------------------------------------------------- player
    PlayerControl& Player() const { return *player_; }
    void SetPlayerControl(std::unique_ptr<PlayerControl> control);
    // A new game's player: no inventory kept, nothing pending from a save.
    void ResetPlayerToDefault();

    // ---------------------------------------------------------- save slot
    bool SaveGame(const std::string& label = "");
    bool LoadGame();
    bool HasSavedGame() const;
    // Raised when the save file has been written (never on a failed write).
    engine::Event<>& FinishedSaving() { return finishedSaving_; }
    // Forget what a loaded save still meant to restore.
    void ClearSaveData();
    void ClearStoredSceneData();
    void RestartInventory();

    // ---------------------------------------------------------- sound options
    float GetMusicVolume() const { return musicVolume_; }
    void SetMusicVolume(float v) { musicVolume_ = v; }
    float GetSfxVolume() const { return sfxVolume_; }
    void SetSfxVolume(float v) { sfxVolume_ = v; }

    // ---------------------------------------------------------- internals
    // Used by the driver components and the save slot.
    FrameworkDriver* Driver() const;
    FrameworkDriver* EnsureDriver();
    void UpdatePointerTargets();  // active hotspot, hovered item
    void HandleInput();           // this frame's click, drags
    void RefreshLeavingSceneData();
    void OnDriverFrame();
    void SetPendingPlayerRestore(std::unique_ptr<PlayerSnapshot> snapshot);

private:
    // What the pointer questions read, as counts: the hierarchy, the
    // switches, every placing of a rectangle, every transform change, the
    // screen, and the framework's own parts (PointerTargetChanges). An answer
    // kept for a point holds while all of them are as they were.
    struct PointerStamp {
        uint64_t version = 0, switches = 0, layout = 0, moves = 0, laidOutMoves = 0, screen = 0, targets = 0;
        bool operator==(const PointerStamp&) const = default;
    };
    template <class T>
    struct KeptAnswer {
        bool known = false;
        engine::Vec2 at;
        PointerStamp stamp;
        T value{};
        // The point by its bits: a -0 is another point than a 0.
        bool Holds(engine::Vec2 p, const PointerStamp& now) const {
            return known && std::bit_cast<uint64_t>(p) == std::bit_cast<uint64_t>(at) && stamp == now;
        }
        void Keep(engine::Vec2 p, const PointerStamp& now, T v) {
            known = true;
            at = p;
            stamp = now;
            value = v;
        }
    };
    PointerStamp StampNow() const;
    // The questions with the stamp as it is now; one that works its answer
    // out leaves `now` as the state is after it (a hit test may place rectangles).
    int InventoryItemAt(engine::Vec2 screen, PointerStamp& now) const;
    bool OverMenu(engine::Vec2 screen, PointerStamp& now) const;
    bool OverUi(engine::Vec2 screen, PointerStamp& now) const;
    Hotspot* HotspotAt(engine::Vec2 worldPoint, PointerStamp& now) const;
    Inventory& FindInventory() const;
    Cursor& FindCursor() const;

    void OnActiveSceneChanged(const engine::SceneRef& old, const engine::SceneRef& now);
    void CaptureActiveScene();
    void RestoreSceneObjects(engine::Scene& scene);
    void LeftClick(const PendingClick& c);
    void RightClick(const PendingClick& c);
    void UseHeldItemOn(Hotspot& h);
    void ClickInventorySlot(int itemId);
    void Drop(engine::Vec2 screen);
    engine::Object* FindHookObject() const;

    engine::World& world_;
    GameState state_ = GameState::Normal;
    bool held_ = false;
    GameState afterHold_ = GameState::Normal;
    bool on_ = true;
    InputMethod inputMethod_ = InputMethod::MouseAndKeyboard;
    bool installed_ = false;
    bool startupDone_ = false;
    bool startSequencesPending_ = false;
    bool captureLeavingScene_ = false;  // a change asked to keep the scene's data
    bool contentChecked_ = false;
    std::string hookObject_;
    float musicVolume_ = 1;
    float sfxVolume_ = 1;

    uint64_t discardFrame_ = 0, discardMouseFrame_ = 0;
    engine::Ref<Hotspot> activeHotspot_;
    std::function<engine::Vec3(engine::Vec2)> screenToWorld_;
    std::unique_ptr<PlayerControl> player_;
    std::unique_ptr<PlayerSnapshot> pendingPlayer_;
    engine::Ref<FrameworkDriver> driver_;

    // A press on an item of the open inventory box, which becomes a drag once
    // the pointer moves far enough while held.
    int pressItem_ = -1;
    engine::Vec2 pressAt_;

    engine::Event<Hotspot*, int> hotspotInteraction_;
    engine::Event<> finishedSaving_;

    mutable KeptAnswer<int> itemAt_;
    mutable KeptAnswer<bool> overMenu_;
    mutable KeptAnswer<bool> overUi_;
    mutable KeptAnswer<Hotspot*> hotspotAt_;
    // The hotspots the kept one was found among hang on no laid-out transform,
    // so moves of the interface leave it standing.
    mutable bool hotspotsInWorld_ = false;
    // The world's, found once: there as long as the world is.
    mutable Inventory* inventory_ = nullptr;
    mutable Cursor* cursor_ = nullptr;
    mutable engine::LayoutChanges* layoutChanges_ = nullptr;
    mutable PointerTargetChanges* targetChanges_ = nullptr;
};

}  // namespace adventure
