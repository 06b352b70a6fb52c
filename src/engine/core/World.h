#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/LiveLists.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneReader.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/WallClock.h"
#include "engine/core/WorldHandle.h"

namespace engine {

class PreferenceStore;

struct WorldSettings {
    double fps = 60;
    uint64_t seed = 1;
    std::filesystem::path dataDir;  // empty: preferences stay in memory
    // The files of dataDir are synced to the disk as they are written. Off
    // only for a folder that is removed at the end of the run, where nothing
    // outlives it (see engine::Durability).
    bool durableWrites = true;
    Screen screen;
    PlatformInfo platform;
    DateTime clock{2026, 1, 1, 12, 0, 0};
};

// One run of the game. Owns everything; nothing outside it is mutable.
class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world running on this thread (set by the constructor and by Step).
    static World* Current();
    void MakeCurrent();

    const WorldSettings& Settings() const { return settings_; }
    void SetFps(double fps) { settings_.fps = fps; }
    const Time& GetTime() const { return time_; }
    void SetTimeScale(double s) { time_.timeFactor = s; }
    Input& GetInput() { return input_; }
    Screen& GetScreen() { return settings_.screen; }
    PlatformInfo& GetPlatform() { return settings_.platform; }
    PreferenceStore& Prefs() { return *prefs_; }
    AssetStore& Assets() { return assets_; }
    Trace& GetTrace() { return trace_; }
    Log& GetLog() { return log_; }
    Random& Rng() { return rng_; }
    WallClock& Clock() { return clock_; }
    DateTime Now() const { return clock_.Now(time_.realSinceStart); }
    double NowExact() const { return clock_.NowExact(time_.realSinceStart); }
    TypeRegistry& Types() { return types_; }
    ContentKinds& Kinds() { return kinds_; }
    RoutineScheduler& Routines() { return routines_; }
    const std::filesystem::path& DataDir() const { return settings_.dataDir; }
    const std::filesystem::path& ContentDir() const { return contentDir_; }

    // Shared state of the layers above, one per type, made on first use
    // (given the world when it has a constructor that takes one).
    // Found by the type's kind number first: asked for every frame by the
    // layers above, so no hashing of type names.
    template <class T>
    T& Shared() {
        if (T* known = KnownShared<T>()) return *known;
        return MakeShared<T>();
    }
    template <class T>
    T* FindShared() {
        if (T* known = KnownShared<T>()) return known;
        return LookUpShared<T>();
    }
    template <class T>
    void SetShared(std::shared_ptr<T> v) {
        if (!shared_.count(std::type_index(typeid(T)))) sharedOrder_.push_back(std::type_index(typeid(T)));
        auto& slot = shared_[std::type_index(typeid(T))];
        slot = std::static_pointer_cast<void>(std::move(v));
        Remember<T>(slot.get());
    }

    // Content: manifests in `dir/assets`, scenes in `dir/scenes`, read by a
    // SceneReader. Throws ContentError naming the file and object path.
    void LoadContent(const std::filesystem::path& dir);
    // How deep objects may nest in a scene file (a root is level 1). The
    // object code walks trees recursively; deeper content is refused at load
    // rather than allowed to exhaust the stack.
    static constexpr int MaxObjectDepth = 64;
    void AddSceneDef(SceneDef def);  // for tests: checks it like a file
    const std::vector<SceneDef>& SceneDefs() const { return sceneDefs_; }
    const SceneDef* FindSceneDef(const std::string& name) const;
    const SceneDef* FindSceneDef(int buildIndex) const;

    // Scene loads take effect at the start of the next frame. False (and an
    // error in the log) when no such scene exists.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    bool IsLoadPending() const { return pendingLoad_ != nullptr; }
    Scene* ActiveScene() const { return activeScene_; }
    // A reference, asked every frame: no copy. Empty while no scene is active.
    const std::string& ActiveSceneName() const { return activeScene_ ? activeScene_->Name() : kNoScene; }
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return scenes_; }
    Event<const SceneRef&, const SceneRef&>& ActiveSceneChanged() { return activeSceneChanged_; }
    void KeepAcrossScenes(Object& o);
    // Makes one root object of a scene file, with everything under it, in the
    // persistent scene, as that scene's load would make it (references inside
    // it resolved, then OnCreate/OnEnable in file order). For a run that starts
    // past the scene which normally brings the object that outlives it.
    // Throws ContentError when the scene has no such root object.
    Object& SpawnKept(const SceneDef& def, const std::string& rootName);

    // Objects made by code go into the active scene (or the given parent's).
    Object& CreateObject(const std::string& name, Object* parent = nullptr);
    void Destroy(Object& o);
    void Destroy(Component& c);

    // The first T on an active object, and every one (with those on inactive
    // objects too when asked), in hierarchy order. Those on active objects come
    // from the live lists (see LiveLists): no walk.
    template <class T>
    T* FindFirst() const {
        const auto& members = LiveMembers<T>();
        return members.empty() ? nullptr : LiveAs<T>(members.front());
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        if (!includeInactive) {
            const auto& members = LiveMembers<T>();
            out.reserve(members.size());
            for (Component* c : members) out.push_back(LiveAs<T>(c));
            return out;
        }
        for (auto& s : scenes_)
            for (auto* r : s->Roots()) r->CollectInTree(out, includeInactive);
        return out;
    }
    // FindAll<T>() without a copy, for queries made every frame. Changing the
    // scenes while iterating leaves what it shows unspecified (never unsafe).
    template <class T>
    LiveView<T> ActiveComponents() const {
        return LiveView<T>(LiveMembers<T>());
    }
    LiveLists& Lists() { return lists_; }
    // Counts of every transform change in this world (see Transform).
    const TransformChanges& TransformChangeCounts() const { return transformChanges_; }
    TransformGroup& TransformGroupOf(uint32_t group) { return transformChanges_.groups[group]; }
    // A group of transform changes of its own (see TransformChanges), and its
    // return when its owner goes.
    uint32_t ClaimTransformGroup();
    void ReleaseTransformGroup(uint32_t group);
    Object* FindObject(const std::string& name, bool includeInactive = true) const;
    // Calls a by-name handler on the first object with that name.
    bool CallHandler(const std::string& objectName, const std::string& handler, const HandlerArg& arg = {});

    // Worker threads hand results to the frame thread through this queue.
    void Post(std::function<void()> fn);
    // For code that may outlive this world or runs on another thread: posts
    // like Post while the world runs, and reads as no world once it shuts down.
    WorldHandle Handle() const { return WorldHandle(posted_); }

    // One frame, in the documented order.
    void Step();
    void Run(double seconds);
    uint64_t Frame() const { return time_.frameNumber; }
    std::function<void(World&)> onRender;  // front ends draw here

    // Used by Object/Component.
    void AttachComponent(Object& o, std::unique_ptr<Component> c, std::type_index type, bool hasFrame,
                         bool hasLateFrame);
    // The same with the class's record at hand (see TypeRegistry::ClassOf).
    void AttachComponent(Object& o, std::unique_ptr<Component> c, ClassInfo& cls, bool hasFrame, bool hasLateFrame);
    void OnActivated(Object& o);
    void OnDeactivated(Object& o);
    void OnComponentEnabled(Component& c, bool on);

private:
    // Content reading makes objects and holds hooks with the world's own parts.
    friend class SceneReader;
    friend class ContentScope;

    template <class T>
    T* KnownShared() const {
        const KindId k = KindIdOf<T>();
        return k < sharedByKind_.size() ? static_cast<T*>(sharedByKind_[k]) : nullptr;
    }
    // The first asking of a type, kept out of line: the known case above is
    // all that callers asking every frame should carry.
    template <class T>
    [[gnu::noinline]] T& MakeShared() {
        if (T* found = LookUpShared<T>()) return *found;
        T* p;
        if constexpr (std::is_constructible_v<T, World&>)
            p = new T(*this);
        else
            p = new T();
        shared_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(p, [](void* v) { delete static_cast<T*>(v); }));
        sharedOrder_.push_back(std::type_index(typeid(T)));
        return *static_cast<T*>(Remember<T>(p));
    }
    template <class T>
    [[gnu::noinline]] T* LookUpShared() {
        auto it = shared_.find(std::type_index(typeid(T)));
        return it == shared_.end() ? nullptr : static_cast<T*>(Remember<T>(it->second.get()));
    }
    template <class T>
    void* Remember(void* p) {
        const KindId k = KindIdOf<T>();
        if (sharedByKind_.size() <= k) sharedByKind_.resize(k + 1, nullptr);
        sharedByKind_[k] = p;
        return p;
    }
    template <class T>
    const std::vector<Component*>& LiveMembers() const {
        return lists_.Members(KindIdOf<T>(), [](Component* c) -> void* { return dynamic_cast<T*>(c); });
    }
    void ApplyPendingLoad();
    void RunStarts();
    void Cleanup();
    void DestroyTree(Object& o, bool hooks);
    // Takes away, without hooks, the objects of `scene` made since the world
    // had `firstObject` of them (a content check's throwaway scene).
    void DiscardMade(Scene& scene, size_t firstObject);
    void QueueStart(Component& c);
    Object& NewObject(const std::string& name, Scene& scene, Object* parent);
    Scene& PersistentScene();
    void CallHook(Component& c, void (Component::*hook)(), const char* name);

    static inline const std::string kNoScene;

    WorldSettings settings_;
    Time time_;
    RoutineScheduler::Clock routineClock_;
    Trace trace_;
    Log log_{trace_};
    Random rng_;
    WallClock clock_;
    Input input_;
    AssetStore assets_;
    TypeRegistry types_;
    ContentKinds kinds_;
    RoutineScheduler routines_;
    std::unique_ptr<PreferenceStore> prefs_;

    std::vector<SceneDef> sceneDefs_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> graveyard_;  // unloaded this frame
    std::filesystem::path contentDir_;
    Scene* activeScene_ = nullptr;
    Scene* persistent_ = nullptr;
    const SceneDef* pendingLoad_ = nullptr;
    uint64_t nextSceneHandle_ = 0;
    Event<const SceneRef&, const SceneRef&> activeSceneChanged_;

    std::vector<std::unique_ptr<Object>> objects_;
    mutable LiveLists lists_{*this};  // put in order when read
    TransformChanges transformChanges_;
    std::vector<uint32_t> freeTransformGroups_;
    std::vector<Component*> frameList_, lateList_, startQueue_, startWaiting_;
    // Children to wake, one run per object being woken (OnActivated).
    std::vector<Object*> waking_;
    bool frameListDirty_ = false;
    // The queue holds only components that wait for an enable or an
    // activation, as of this count of switches: until it moves, or one is
    // queued, a look through it would start nothing.
    bool startsQueued_ = false;
    uint64_t startsLookedAt_ = ~uint64_t{0};
    bool anyDestroyed_ = false;
    int suppressHooks_ = 0;
    uint64_t nextSeq_ = 0;

    std::shared_ptr<PostedCalls> posted_ = std::make_shared<PostedCalls>(*this);
    std::vector<std::function<void()>> draining_;

    std::unordered_map<std::type_index, std::shared_ptr<void>> shared_;
    std::vector<std::type_index> sharedOrder_;
    std::vector<void*> sharedByKind_;  // KindId -> the shared object, once found
};

template <class T, class... A>
T& Object::Attach(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    constexpr bool hasFrame = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
    constexpr bool hasLate = !std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
    world_->AttachComponent(*this, std::move(c), world_->Types().template ClassOf<T>(), hasFrame, hasLate);
    return ref;
}

}  // namespace engine
