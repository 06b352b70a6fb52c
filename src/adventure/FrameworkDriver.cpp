#include "adventure/FrameworkDriver.h"

#include <algorithm>

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "adventure/Hotspot.h"
#include "adventure/Inventory.h"
#include "adventure/Menu.h"
#include "adventure/PlayerControl.h"
#include "adventure/TriggerArea.h"
#include "engine/core/World.h"

namespace adventure {

namespace {
// Nested sequences are checked for circles at content load; this only keeps a
// hand-made one (tests, tools) from running away.
constexpr int MaxNesting = 64;

}  // namespace

uint64_t FrameworkDriver::Run(const Sequence& sequence) {
    Framework& fw = Framework::Of(GetWorld());
    const uint64_t id = ++nextId_;
    // Recorded before it starts: a sequence without waits ends inside StartRoutine.
    runs_.push_back({id, &sequence, {}});
    GetWorld().GetTrace().Add("sequence " + sequence.name);
    if (sequence.blocking) fw.HoldCutscene();
    engine::RoutineHandle h = StartRoutine(Top(id, &sequence));
    for (auto& r : runs_)
        if (r.id == id) r.handle = h;
    if (!h) Finished(id);
    return id;
}

bool FrameworkDriver::IsRunning(uint64_t id) const {
    for (auto& r : runs_)
        if (r.id == id) return true;
    return false;
}

bool FrameworkDriver::AnyBlocking() const {
    for (auto& r : runs_)
        if (r.sequence->blocking) return true;
    return false;
}

void FrameworkDriver::StopAll(bool releaseLater) {
    auto runs = std::move(runs_);
    runs_.clear();
    bool blocking = false;
    for (auto& r : runs) {
        StopRoutine(r.handle);
        blocking = blocking || r.sequence->blocking;
    }
    if (!blocking) return;
    if (releaseLater)
        releasePending_ = true;
    else
        ReleaseHeldCutscene();
}

void FrameworkDriver::ReleaseHeldCutscene() {
    releasePending_ = false;
    Framework& fw = Framework::Of(GetWorld());
    if (!AnyBlocking()) fw.ReleaseCutscene();
}

void FrameworkDriver::Finished(uint64_t id) {
    auto it = std::find_if(runs_.begin(), runs_.end(), [id](const RunRecord& r) { return r.id == id; });
    if (it == runs_.end()) return;
    const bool blocking = it->sequence->blocking;
    runs_.erase(it);
    if (blocking && !releasePending_) ReleaseHeldCutscene();
}

engine::Routine FrameworkDriver::Top(uint64_t id, const Sequence* sequence) {
    engine::Routine body = Body(id, sequence, 0);
    co_await body;
    Finished(id);
}

engine::Routine FrameworkDriver::Body(uint64_t id, const Sequence* sequence, int depth) {
    Framework& fw = Framework::Of(GetWorld());
    for (size_t i = 0; i < sequence->actions.size(); ++i) {
        // Stopped by one of its own actions (a handler that stops every
        // sequence): the rest must not run.
        if (!IsRunning(id)) co_return;
        // Off, the framework runs nothing: the sequence waits where it is.
        while (!fw.IsOn()) {
            co_await engine::NextFrame();
        }
        const Action& a = sequence->actions[i];
        const Next next = Execute(*sequence, a);
        if (next == Next::Wait) {
            double left = a.seconds;
            do {
                co_await engine::NextFrame();
                if (fw.IsOn()) left -= GetWorld().GetTime().step;
            } while (left > 1e-9);
        } else if (next == Next::WaitForPlayer) {
            while (fw.Player().IsMovingAlongPath()) {
                co_await engine::NextFrame();
            }
        } else if (next == Next::Nested) {
            const Sequence* inner = GetWorld().Assets().Find<Sequence>(a.object);
            if (!inner) {
                GetLog().Warning("sequence " + sequence->name + ": no sequence \"" + a.object + "\" to run");
            } else if (depth >= MaxNesting) {
                GetLog().Error("sequence " + sequence->name + ": sequences nested too deep at \"" + a.object + "\"");
            } else {
                engine::Routine child = Body(id, inner, depth + 1);
                co_await child;
            }
        } else if (next == Next::HoldForScene) {
            // The scene change ends every sequence, this one included.
            for (;;) {
                co_await engine::NextFrame();
            }
        }
    }
}

FrameworkDriver::Next FrameworkDriver::Execute(const Sequence& sequence, const Action& a) {
    engine::World& w = GetWorld();
    Framework& fw = Framework::Of(w);
    try {
        switch (a.kind) {
            case Action::Kind::Wait: return Next::Wait;
            case Action::Kind::Call: {
                engine::Object* o = FindContentObject(w, a.object);
                if (!o)
                    GetLog().Warning("no object \"" + a.object + "\" for handler \"" + a.name + "\"");
                else
                    o->CallHandler(a.name, a.arg);
                return Next::Go;
            }
            case Action::Kind::Hook: fw.CallHook(a.name, a.arg); return Next::Go;
            case Action::Kind::SetGlobal: fw.SetGlobal(a.id, a.value); return Next::Go;
            case Action::Kind::SetLocal: fw.SetLocal(static_cast<size_t>(a.id), a.value); return Next::Go;
            case Action::Kind::SetLocalById: fw.SetLocalById(a.id, a.value); return Next::Go;
            case Action::Kind::Scene:
                if (fw.ChangeScene(a.object, a.doNotSave, a.reload) && fw.IsChangingScene()) return Next::HoldForScene;
                return Next::Go;
            case Action::Kind::MovePlayer: {
                PlayerControl& p = fw.Player();
                if (!p.Present()) {
                    GetLog().Warning("sequence " + sequence.name + ": no player character to move");
                    return Next::Go;
                }
                engine::Vec3 target = a.point;
                if (a.toObject) {
                    engine::Object* o = FindContentObject(w, a.object);
                    if (!o) {
                        GetLog().Warning("sequence " + sequence.name + ": no object \"" + a.object + "\" to walk to");
                        return Next::Go;
                    }
                    target = o->Position();
                }
                p.MoveTo(target, a.run);
                return Next::WaitForPlayer;
            }
            case Action::Kind::Trigger: fw.FireAnimationTrigger(a.object, a.name); return Next::Go;
            case Action::Kind::Hotspot:
                if (Hotspot* h = fw.FindHotspot(a.object))
                    h->SetOn(a.value);
                else
                    GetLog().Warning("sequence " + sequence.name + ": no hotspot \"" + a.object + "\"");
                return Next::Go;
            case Action::Kind::TriggerArea: {
                TriggerArea* found = nullptr;
                for (auto* t : w.FindAll<TriggerArea>(true))
                    if (t->Name() == a.object) {
                        found = t;
                        break;
                    }
                if (found)
                    found->SetOn(a.value);
                else
                    GetLog().Warning("sequence " + sequence.name + ": no trigger area \"" + a.object + "\"");
                return Next::Go;
            }
            case Action::Kind::Menu:
                if (Menu* m = fw.FindMenu(a.object))
                    m->SetOn(a.value, a.fade);
                else
                    GetLog().Warning("sequence " + sequence.name + ": no menu \"" + a.object + "\"");
                return Next::Go;
            case Action::Kind::GiveItem: fw.GetInventory().Add(a.id); return Next::Go;
            case Action::Kind::TakeItem: fw.GetInventory().Remove(a.id); return Next::Go;
            case Action::Kind::Cutscene:
                fw.SetGameState(a.value ? GameState::Cutscene : GameState::Normal);
                return Next::Go;
            case Action::Kind::Sequence: return Next::Nested;
        }
    } catch (const std::exception& e) {
        GetLog().Error("sequence " + sequence.name + ": " + a.Describe() + " failed: " + e.what());
    }
    return Next::Go;
}

void FrameworkDriver::SaveGameHandler() { Framework::Of(GetWorld()).SaveGame(); }
void FrameworkDriver::LoadGameHandler() { Framework::Of(GetWorld()).LoadGame(); }

void FrameworkDriver::OnFrame() {
    Framework& fw = Framework::Of(GetWorld());
    fw.OnDriverFrame();
    if (releasePending_) ReleaseHeldCutscene();
    // A routine that ended without reaching its end (it threw) leaves its
    // record behind; it must not hold a cutscene for ever.
    std::vector<uint64_t> dead;
    for (auto& r : runs_)
        if (r.handle && !IsRoutineRunning(r.handle)) dead.push_back(r.id);
    for (auto id : dead) Finished(id);
    MoveControllerCursor();
    fw.UpdatePointerTargets();
    fw.NotifyPressedObjects();
}

void FrameworkDriver::MoveControllerCursor() {
    Framework& fw = Framework::Of(GetWorld());
    if (fw.GetInputMethod() != InputMethod::KeyboardOrController || !fw.IsOn()) return;
    engine::Input& in = GetWorld().GetInput();
    Cursor& c = fw.GetCursor();
    float step = c.ControllerSpeed() * static_cast<float>(GetWorld().GetTime().realStep);
    engine::Vec2 p = c.ControllerPosition();
    if (in.ButtonHeld("CursorLeft")) p.x -= step;
    if (in.ButtonHeld("CursorRight")) p.x += step;
    if (in.ButtonHeld("CursorDown")) p.y -= step;
    if (in.ButtonHeld("CursorUp")) p.y += step;
    const auto& screen = GetWorld().GetScreen();
    p.x = engine::Clamp(p.x, 0, static_cast<float>(screen.width));
    p.y = engine::Clamp(p.y, 0, static_cast<float>(screen.height));
    c.SetControllerPosition(p);
}

void FrameworkInput::OnLateFrame() {
    Framework& fw = Framework::Of(GetWorld());
    fw.UpdatePointerTargets();
    fw.HandleInput();
    fw.RefreshLeavingSceneData();
}

}  // namespace adventure
