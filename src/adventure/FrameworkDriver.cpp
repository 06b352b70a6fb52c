/*
 * Starts scripted sequences as routines and keeps one record in runs_ for each run until it ends
 * or is stopped. Run hands the sequence to Top, which awaits Body; Body awaits the actions one
 * after another, and a nested sequence is a further Body under the same run id. Those records
 * decide when a cutscene held by blocking sequences may be released, at once or, after a scene
 * change, in the next OnFrame. The early frame step also drops records of dead routines and
 * refreshes the pointer targets; the late one acts on the click.
 */
#include "adventure/FrameworkDriver.h"

#include <algorithm>

#include "adventure/Cursor.h"
#include "adventure/Framework.h"
#include "engine/core/Guarded.h"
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
    if (GetWorld().GetTrace().Enabled()) GetWorld().GetTrace().Add("sequence " + sequence.name);
    if (sequence.blocking) fw.HoldCutscene();
    engine::RoutineHandle h = StartRoutine(Top(id, &sequence));
    // Looked up by id, as actions that ran inside StartRoutine may have added or erased records.
    // If the run has already ended, nothing matches and the handle is not stored.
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

// The records leave runs_ before any routine is stopped, so IsRunning is already false for them. A
// sequence that stops everything from one of its own actions therefore ends at Body's next check.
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

// May be called again for a run that is already gone, which does nothing. While a release is
// pending, the hold is left for OnFrame to end.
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
        // This local lives in the routine's frame until the step has been awaited, so an action
        // may refer to it across its waits.
        const ActionRun run{&GetWorld(), &fw, this, sequence, id, depth};
        engine::Routine step = BeginStep(*sequence->actions[i], run);
        co_await step;
    }
}

engine::Routine FrameworkDriver::BeginStep(const Action& action, const ActionRun& run) {
    engine::Routine step;
    engine::Guarded(
        GetWorld(), [&] { return "sequence " + run.sequence->name + ": " + action.Summary(); },
        [&] { step = action.Run(run); });
    return step;
}

// The inner sequence gets no record of its own: stopping the outer run ends it too, and its own
// blocking flag is not looked at. The top sequence has depth 0, so 64 levels may follow below it;
// a step at depth 64 is refused.
engine::Routine FrameworkDriver::RunInside(const ActionRun& run, const std::string& name) {
    const Sequence* inner = GetWorld().Assets().Find<Sequence>(name);
    if (!inner) {
        GetLog().Warning("sequence " + run.sequence->name + ": no sequence \"" + name + "\" to run");
        return {};
    }
    if (run.depth >= MaxNesting) {
        GetLog().Error("sequence " + run.sequence->name + ": sequences nested too deep at \"" + name + "\"");
        return {};
    }
    return Body(run.runId, inner, run.depth + 1);
}

void FrameworkDriver::SaveGameHandler() { Framework::Of(GetWorld()).SaveGame(); }
void FrameworkDriver::LoadGameHandler() { Framework::Of(GetWorld()).LoadGame(); }

void FrameworkDriver::OnFrame() {
    Framework& fw = Framework::Of(GetWorld());
    fw.OnDriverFrame();
    // Comes after OnDriverFrame, so that a blocking start sequence begun there is seen by
    // AnyBlocking and keeps the cutscene held.
    if (releasePending_) ReleaseHeldCutscene();
    // A routine that ended without reaching its end (it threw) leaves its
    // record behind; it must not hold a cutscene for ever.
    std::vector<uint64_t> dead;
    // Ids are collected first because Finished erases from runs_, which must not happen during
    // this loop.
    for (auto& r : runs_)
        if (r.handle && !IsRoutineRunning(r.handle)) dead.push_back(r.id);
    for (auto id : dead) Finished(id);
    // The cursor moves before the targets are updated, since PointerPosition reads it for this
    // input method.
    MoveControllerCursor();
    fw.UpdatePointerTargets();
    fw.NotifyPressedObjects();
}

void FrameworkDriver::MoveControllerCursor() {
    Framework& fw = Framework::Of(GetWorld());
    if (fw.GetInputMethod() != InputMethod::KeyboardOrController || !fw.IsOn()) return;
    engine::Input& in = GetWorld().GetInput();
    Cursor& c = fw.GetCursor();
    // Scaled by the real time step: a speed of 300 and a step of 0.02 give 6 pixels. Opposite
    // buttons cancel out.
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
    // Asked again because components may have moved or switched objects since the early step. The
    // cursor is published last, after the click has had its effect.
    fw.UpdatePointerTargets();
    fw.HandleInput();
    fw.RefreshLeavingSceneData();
    fw.GetCursor().Publish(fw.PointerPosition());
}

}  // namespace adventure
