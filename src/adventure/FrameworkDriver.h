#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "adventure/Sequence.h"
#include "engine/core/Component.h"

namespace adventure {

// The framework's early work each frame, on the persistent object
// "AdventureFramework": a new scene's start sequences, the pointer targets,
// the controller cursor. It also runs every scripted sequence, so sequences
// outlive the objects that started them and end only with a scene change.
class FrameworkDriver : public engine::Component {
public:
    static constexpr int ExecutionOrder = -1000;
    // SaveGame and LoadGame by name, so content and scenarios can reach slot 1.
    static void Describe(engine::TypeBuilder<FrameworkDriver>& d) {
        d.Order(ExecutionOrder).Handler("SaveGame", &FrameworkDriver::SaveGameHandler).Handler("LoadGame", &FrameworkDriver::LoadGameHandler);
    }
    void SaveGameHandler();
    void LoadGameHandler();

    // Starts it now: its actions run inside this call up to the first wait.
    uint64_t Run(const Sequence& sequence);
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const { return runs_.size(); }
    bool AnyBlocking() const;
    // Ends every sequence. A cutscene the blocking ones held goes back to
    // normal now, or (`releaseLater`, a scene change) once the new scene's
    // start sequences had their chance to hold it again.
    void StopAll(bool releaseLater);
    void ReleaseHeldCutscene();
    // What a step that runs another sequence waits for: that sequence, to its
    // end, as part of the run it is in (nothing when there is no such
    // sequence, or the nesting is too deep).
    engine::Routine RunInside(const ActionRun& run, const std::string& name);

    void OnFrame() override;

private:
    struct RunRecord {
        uint64_t id;
        const Sequence* sequence;
        engine::RoutineHandle handle;
    };
    engine::Routine Top(uint64_t id, const Sequence* sequence);
    engine::Routine Body(uint64_t id, const Sequence* sequence, int depth);
    engine::Routine BeginStep(const Action& action, const ActionRun& run);
    void Finished(uint64_t id);
    void MoveControllerCursor();

    std::vector<RunRecord> runs_;
    uint64_t nextId_ = 0;
    bool releasePending_ = false;
};

// The framework's late work each frame: reading this frame's click, after
// every component had its chance to discard it.
class FrameworkInput : public engine::Component {
public:
    static constexpr int ExecutionOrder = 1000;
    static void Describe(engine::TypeBuilder<FrameworkInput>& d) { d.Order(ExecutionOrder); }
    void OnLateFrame() override;
};

}  // namespace adventure
