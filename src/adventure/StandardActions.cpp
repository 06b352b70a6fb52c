// The framework's own steps of scripted sequences.
#include <cmath>

#include "adventure/ActionRegistry.h"
#include "adventure/Framework.h"
#include "adventure/FrameworkDriver.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "adventure/PlayerControl.h"
#include "adventure/Sequence.h"
#include "adventure/TriggerArea.h"
#include "adventure/Variables.h"
#include "engine/core/World.h"

namespace adventure {

namespace {

using engine::FieldContext;
using engine::Json;
using engine::JsonKind;

// Game time that passes only while the framework is on.
engine::Routine WaitWhileOn(ActionRun run, double seconds) {
    // `run` is taken by value so that the coroutine owns it across its waits. The body comes
    // before the test, so even a wait of 0 seconds takes one frame. Frames with the framework off
    // pass without being counted.
    double left = seconds;
    do {
        co_await engine::NextFrame();
        // The small tolerance below absorbs rounding: in double arithmetic, 1 second less ten
        // steps of 0.1 leaves about 1e-16 instead of zero, which would otherwise cost an eleventh
        // frame.
        if (run.framework->IsOn()) left -= run.world->GetTime().step;
    } while (left > 1e-9);
}

engine::Routine WaitForThePlayer(ActionRun run) {
    // Tested before waiting, so a player who has no path to follow doesn't hold the sequence for a
    // frame. MoveTo has to be called first, or there is nothing to wait for.
    while (run.framework->Player().IsMovingAlongPath()) {
        co_await engine::NextFrame();
    }
}

// The scene change ends every sequence, the one waiting here included.
engine::Routine HoldForTheSceneChange() {
    // Never finishes by itself. If it did, a sequence that runs this one inside it would go on to
    // its next action while the scene is still changing.
    for (;;) {
        co_await engine::NextFrame();
    }
}

// Shared by GiveItem and TakeItem as an after-assets check, because the catalog may still be
// incomplete while the sequence is being read.
void CheckItem(int id, engine::World& w, FieldContext& at) {
    if (!w.Shared<ItemCatalog>().Find(id)) at.Fail("no item with id " + std::to_string(id) + " (\"items\")");
}

struct Wait {
    double seconds = 0;
    static void Describe(ActionBuilder<Wait>& b) {
        b.Value([](Wait& a, const Json& v, FieldContext& ctx) {
            // The type is tested before get<double>(), so that a wrong value is reported with its
            // place in the content.
            if (!v.is_number()) ctx.Fail("\"wait\" needs a number of seconds, got " + JsonKind(v));
            a.seconds = v.get<double>();
            // isfinite is needed beside the sign test: NaN < 0 is false, and an infinite wait
            // would never count down.
            if (!std::isfinite(a.seconds) || a.seconds < 0)
                ctx.Fail("\"wait\" needs zero or more seconds, got " + v.dump());
        });
    }
    std::string Summary() const { return "wait " + std::to_string(seconds); }
    engine::Routine Run(ActionRun run) const { return WaitWhileOn(run, seconds); }
};

// The object is looked up when the action runs, not when it is read. If it isn't there, a warning
// is logged and the sequence goes on.
struct Call {
    std::string object, handler;
    engine::HandlerArg arg;
    static void Describe(ActionBuilder<Call>& b) {
        b.Value(&Call::object).Needs("handler", &Call::handler).Takes("arg", &Call::arg);
    }
    std::string Summary() const { return "call " + handler + " on " + object; }
    engine::Routine Run(ActionRun run) const {
        if (engine::Object* o = FindContentObject(*run.world, object))
            o->CallHandler(handler, arg);
        else
            run.GetLog().Warning("no object \"" + object + "\" for handler \"" + handler + "\"");
        // An empty Routine gives the sequence nothing to wait for; the other instant actions
        // return the same.
        return {};
    }
};

struct Hook {
    std::string name;
    engine::HandlerArg arg;
    static void Describe(ActionBuilder<Hook>& b) { b.Value(&Hook::name).Takes("arg", &Hook::arg); }
    std::string Summary() const { return "hook " + name; }
    engine::Routine Run(ActionRun run) const {
        // The hook name is passed on as written; no load check is registered for it here.
        run.framework->CallHook(name, arg);
        return {};
    }
};

// Stricter than GlobalVariables::Set, which keeps an undefined number with a warning: a number
// with no definition fails the check once the assets are loaded.
struct SetGlobal {
    int id = 0;
    bool value = false;
    static void Describe(ActionBuilder<SetGlobal>& b) {
        b.Value(&SetGlobal::id)
            .Needs("value", &SetGlobal::value)
            .AfterAssets([](const SetGlobal& a, engine::World& w, FieldContext& at) {
                if (!w.Shared<GlobalVariables>().Find(a.id))
                    at.Fail("global variable " + std::to_string(a.id) + " is not defined (\"globalVariables\")");
            });
    }
    std::string Summary() const { return "setGlobal " + std::to_string(id); }
    engine::Routine Run(ActionRun run) const {
        run.framework->SetGlobal(id, value);
        return {};
    }
};

// By position in the active scene's list (the eighth is 7).
struct SetLocal {
    int position = 0;
    bool value = false;
    static void Describe(ActionBuilder<SetLocal>& b) {
        // Negative positions are refused here because Run casts to size_t, where -1 would become a
        // huge position. There is no upper limit at this point, since the length of the list
        // depends on the scene active when the action runs.
        b.Value([](SetLocal& a, const Json& v, FieldContext& ctx) {
            ActionField<int>::Read(a.position, v, ctx, "setLocal");
            if (a.position < 0) ctx.Fail("\"setLocal\" takes a position, 0 or more, got " + v.dump());
        });
        b.Needs("value", &SetLocal::value);
    }
    std::string Summary() const { return "setLocal " + std::to_string(position); }
    engine::Routine Run(ActionRun run) const {
        run.framework->SetLocal(static_cast<size_t>(position), value);
        return {};
    }
};

// The id has no load check: it belongs to the active scene's list, and which scene that is becomes
// known only at run time.
struct SetLocalById {
    int id = 0;
    bool value = false;
    static void Describe(ActionBuilder<SetLocalById>& b) {
        b.Value(&SetLocalById::id).Needs("value", &SetLocalById::value);
    }
    std::string Summary() const { return "setLocalId " + std::to_string(id); }
    engine::Routine Run(ActionRun run) const {
        run.framework->SetLocalById(id, value);
        return {};
    }
};

// The text given to Ends makes ReadSequenceAsset refuse any action placed after this one in the
// same list. The scene name is checked after the scenes are known, not with the assets.
struct ChangeScene {
    std::string scene;
    bool doNotSave = false;
    bool reload = false;
    static void Describe(ActionBuilder<ChangeScene>& b) {
        b.Value(&ChangeScene::scene)
            .Takes("doNotSave", &ChangeScene::doNotSave)
            .Takes("reload", &ChangeScene::reload)
            .Ends("the scene change ends every sequence")
            .AfterScenes([](const ChangeScene& a, engine::World& w, FieldContext& at) {
                if (!w.FindSceneDef(a.scene)) at.Fail("no scene named \"" + a.scene + "\" in the build");
            });
    }
    std::string Summary() const { return "scene " + scene; }
    engine::Routine Run(ActionRun run) const {
        Framework& fw = *run.framework;
        // Both answers are needed. Holding when no change is under way would leave the sequence
        // waiting forever, so in that case it simply goes on.
        if (fw.ChangeScene(scene, doNotSave, reload) && fw.IsChangingScene()) return HoldForTheSceneChange();
        return {};
    }
};

// To a point, or to where an object stands; the sequence goes on once the
// player character has arrived.
struct MovePlayer {
    // Used only while `object` is empty.
    engine::Vec3 point;
    std::string object;  // set: walk to this object instead of `point`
    bool run = false;
    static void Describe(ActionBuilder<MovePlayer>& b) {
        b.Value([](MovePlayer& a, const Json& v, FieldContext& ctx) {
            // The JSON type picks the meaning: a string names an object to walk to, anything else
            // is read as coordinates. The early return skips the coordinate checks, which don't
            // concern an object.
            if (v.is_string()) {
                ActionField<std::string>::Read(a.object, v, ctx, "movePlayer");
                return;
            }
            engine::ReadField(a.point, v, ctx);
            if (!std::isfinite(a.point.x) || !std::isfinite(a.point.y) || !std::isfinite(a.point.z))
                ctx.Fail("\"movePlayer\" needs finite coordinates");
        });
        b.Takes("run", &MovePlayer::run);
    }
    std::string Summary() const { return "movePlayer"; }
    engine::Routine Run(ActionRun r) const {
        PlayerControl& p = r.framework->Player();
        // With no player there is nobody to arrive, so the action warns and lets the sequence
        // continue instead of waiting.
        if (!p.Present()) {
            r.GetLog().Warning("sequence " + r.sequence->name + ": no player character to move");
            return {};
        }
        engine::Vec3 target = point;
        if (!object.empty()) {
            engine::Object* o = FindContentObject(*r.world, object);
            if (!o) {
                r.GetLog().Warning("sequence " + r.sequence->name + ": no object \"" + object + "\" to walk to");
                return {};
            }
            // The position is taken once, at the start of the walk. An object that moves
            // afterwards is not followed.
            target = o->Position();
        }
        // The order matters: WaitForThePlayer watches the path that MoveTo starts. The parameter
        // is called `r` because `run` is the field that chooses running over walking.
        p.MoveTo(target, run);
        return WaitForThePlayer(r);
    }
};

// Here the key "on" holds the name of the target object, whereas in the hotspot, trigger area and
// menu actions it is a boolean.
struct Trigger {
    std::string name, object;
    static void Describe(ActionBuilder<Trigger>& b) { b.Value(&Trigger::name).Needs("on", &Trigger::object); }
    std::string Summary() const { return "trigger " + name + " on " + object; }
    engine::Routine Run(ActionRun run) const {
        run.framework->FireAnimationTrigger(object, name);
        return {};
    }
};

struct SwitchHotspot {
    std::string name;
    bool on = false;
    static void Describe(ActionBuilder<SwitchHotspot>& b) {
        b.Value(&SwitchHotspot::name).Needs("on", &SwitchHotspot::on);
    }
    std::string Summary() const { return "hotspot " + name; }
    engine::Routine Run(ActionRun run) const {
        // Found by name at run time, so a name that matches no hotspot gives a warning rather than
        // a load error.
        if (Hotspot* h = run.framework->FindHotspot(name))
            h->SetOn(on);
        else
            run.GetLog().Warning("sequence " + run.sequence->name + ": no hotspot \"" + name + "\"");
        return {};
    }
};

struct SwitchTriggerArea {
    std::string name;
    bool on = false;
    static void Describe(ActionBuilder<SwitchTriggerArea>& b) {
        b.Value(&SwitchTriggerArea::name).Needs("on", &SwitchTriggerArea::on);
    }
    std::string Summary() const { return "triggerArea " + name; }
    engine::Routine Run(ActionRun run) const {
        // The first area whose Name() matches is switched and the search stops, so further areas
        // of the same name keep their state. Name() falls back to the object's name when areaName
        // is empty.
        for (auto* t : run.world->FindAll<TriggerArea>(true))
            if (t->Name() == name) {
                // A real change of state also makes the area forget where the player was, so
                // switching it on around a standing player doesn't run its enter sequence.
                t->SetOn(on);
                return {};
            }
        run.GetLog().Warning("sequence " + run.sequence->name + ": no trigger area \"" + name + "\"");
        return {};
    }
};

struct SwitchMenu {
    std::string name;
    bool on = false;
    // Fading is the default; content has to say "fade": false to switch without it.
    bool fade = true;
    static void Describe(ActionBuilder<SwitchMenu>& b) {
        b.Value(&SwitchMenu::name).Needs("on", &SwitchMenu::on).Takes("fade", &SwitchMenu::fade);
    }
    std::string Summary() const { return "menu " + name; }
    engine::Routine Run(ActionRun run) const {
        if (Menu* m = run.framework->FindMenu(name))
            m->SetOn(on, fade);
        else
            run.GetLog().Warning("sequence " + run.sequence->name + ": no menu \"" + name + "\"");
        return {};
    }
};

struct GiveItem {
    int id = 0;
    static void Describe(ActionBuilder<GiveItem>& b) {
        // The id is only stored while reading; CheckItem looks it up later, so a wrong id is
        // reported at load and not in the middle of a sequence.
        b.Value(&GiveItem::id).AfterAssets(
            [](const GiveItem& a, engine::World& w, FieldContext& at) { CheckItem(a.id, w, at); });
    }
    std::string Summary() const { return "giveItem " + std::to_string(id); }
    engine::Routine Run(ActionRun run) const {
        run.framework->GetInventory().Add(id);
        return {};
    }
};

struct TakeItem {
    int id = 0;
    static void Describe(ActionBuilder<TakeItem>& b) {
        b.Value(&TakeItem::id).AfterAssets(
            [](const TakeItem& a, engine::World& w, FieldContext& at) { CheckItem(a.id, w, at); });
    }
    std::string Summary() const { return "takeItem " + std::to_string(id); }
    engine::Routine Run(ActionRun run) const {
        // Nothing here asks whether the player holds the item; that is left to the inventory.
        run.framework->GetInventory().Remove(id);
        return {};
    }
};

// true starts a cutscene, false ends it.
struct Cutscene {
    bool start = false;
    static void Describe(ActionBuilder<Cutscene>& b) { b.Value(&Cutscene::start); }
    std::string Summary() const { return start ? "cutscene start" : "cutscene end"; }
    engine::Routine Run(ActionRun run) const {
        // Ending sets the normal state whatever the state was before the cutscene; no earlier
        // state is remembered or restored.
        run.framework->SetGameState(start ? GameState::Cutscene : GameState::Normal);
        return {};
    }
};

// Runs another sequence to its end, then goes on.
struct RunSequence {
    std::string name;
    static void Describe(ActionBuilder<RunSequence>& b) {
        // RunsSequence exposes the name to ReadSequenceAsset and CheckNoCycle. Without it, a
        // missing target or a circle would not be noticed at load.
        b.Value(&RunSequence::name).RunsSequence(&RunSequence::name);
    }
    std::string Summary() const { return "sequence " + name; }
    // The driver's routine is returned rather than started and forgotten, which is what makes the
    // outer sequence wait for the inner one.
    engine::Routine Run(ActionRun run) const { return run.driver->RunInside(run, name); }
};

}  // namespace

void RegisterStandardActions(ActionRegistry& actions) {
    // These keys are the words content uses to choose an action. Wait, SetLocal and MovePlayer
    // repeat theirs in error messages, so a renamed key has to be changed there too.
    actions.Register<Wait>("wait");
    actions.Register<Call>("call");
    actions.Register<Hook>("hook");
    actions.Register<SetGlobal>("setGlobal");
    actions.Register<SetLocal>("setLocal");
    actions.Register<SetLocalById>("setLocalId");
    actions.Register<ChangeScene>("scene");
    actions.Register<MovePlayer>("movePlayer");
    actions.Register<Trigger>("trigger");
    actions.Register<SwitchHotspot>("hotspot");
    actions.Register<SwitchTriggerArea>("triggerArea");
    actions.Register<SwitchMenu>("menu");
    actions.Register<GiveItem>("giveItem");
    actions.Register<TakeItem>("takeItem");
    actions.Register<Cutscene>("cutscene");
    actions.Register<RunSequence>("sequence");
}

}  // namespace adventure
