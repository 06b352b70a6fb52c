#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/JsonReader.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {

void RegisterEngineBuiltins(World& world);  // the engine's own component types and asset kinds

namespace {
thread_local World* g_current = nullptr;

}  // namespace

World::World(WorldSettings settings) : settings_(std::move(settings)), rng_(settings_.seed) {
    g_current = this;
    trace_.SetClock(&time_.time, &time_.frameNumber);
    routines_.SetClock(&routineClock_);
    clock_.Set(settings_.clock, 0);
    std::filesystem::path prefsFile;
    if (!settings_.dataDir.empty()) prefsFile = settings_.dataDir / PreferenceStore::FileName;
    prefs_ = std::make_unique<PreferenceStore>(
        prefsFile, [this](const std::string& line) { trace_.Add(line); },
        [this](const std::string& line) { log_.Warning(line); },
        settings_.durableWrites ? Durability::Synced : Durability::RunOnly);
    if (!prefsFile.empty()) prefs_->Load();
    RegisterEngineBuiltins(*this);
}

World::~World() {
    // Another world that was current stays current once this one is gone.
    World* const previous = g_current == this ? nullptr : g_current;
    g_current = this;
    // Nothing handed over from now on would ever run.
    posted_->StopTaking();
    // Exit: every live object gets its disable and destroy hooks, then the
    // preferences are written one last time.
    for (auto& s : scenes_) {
        auto roots = s->roots_;
        for (auto* r : roots) DestroyTree(*r, true);
    }
    routines_.DestroyAll();
    if (prefs_) prefs_->Flush();
    lists_.Compact();  // nothing destroyed stays listed while the memory goes
    frameList_.clear();
    lateList_.clear();
    startQueue_.clear();
    objects_.clear();
    scenes_.clear();
    for (auto& d : sceneDefs_) ReleaseJson(d.json);
    // The quick finds forget each one as it goes: a going one may still ask for the others.
    for (auto it = sharedOrder_.rbegin(); it != sharedOrder_.rend(); ++it) {
        sharedByKind_.clear();
        shared_.erase(*it);
    }
    sharedByKind_.clear();
    posted_->Forget();
    g_current = previous;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------- content

void World::LoadContent(const std::filesystem::path& dir) {
    contentDir_ = dir;
    SceneReader(*this).ReadFolder(dir);
}

void World::AddSceneDef(SceneDef def) { SceneReader(*this).AddScene(std::move(def)); }

const SceneDef* World::FindSceneDef(const std::string& name) const {
    for (auto& d : sceneDefs_)
        if (d.name == name) return &d;
    return nullptr;
}
const SceneDef* World::FindSceneDef(int buildIndex) const {
    for (auto& d : sceneDefs_)
        if (d.buildIndex == buildIndex) return &d;
    return nullptr;
}

// ---------------------------------------------------------------- objects

uint32_t World::ClaimTransformGroup() {
    if (!freeTransformGroups_.empty()) {
        const uint32_t g = freeTransformGroups_.back();
        freeTransformGroups_.pop_back();
        return g;
    }
    transformChanges_.groups.emplace_back();
    return static_cast<uint32_t>(transformChanges_.groups.size() - 1);
}

// Transforms that still name the group count into it harmlessly: a later
// owner of the number sees a change that is none and looks once more.
void World::ReleaseTransformGroup(uint32_t group) {
    if (group == 0 || group >= transformChanges_.groups.size()) return;
    transformChanges_.groups[group] = {};
    freeTransformGroups_.push_back(group);
}

Object& World::NewObject(const std::string& name, Scene& scene, Object* parent) {
    auto o = std::unique_ptr<Object>(new Object());
    Object& ref = *o;
    ref.name_ = name;
    ref.world_ = this;
    ref.transform.changes_ = &transformChanges_;
    ref.scene_ = &scene;
    ref.seq_ = ++nextSeq_;
    ref.parent_ = parent;
    if (parent)
        parent->children_.push_back(&ref);
    else
        scene.roots_.push_back(&ref);
    ref.liveInTree_ = parent ? parent->liveInTree_ : true;
    objects_.push_back(std::move(o));
    lists_.HierarchyChanged();
    return ref;
}

Object& World::CreateObject(const std::string& name, Object* parent) {
    if (parent && (parent->destroyed_ || parent->dying_)) {
        log_.Warning("object \"" + name + "\" not made under " + parent->Name() + ", which is being destroyed");
        parent = nullptr;
    }
    Scene* scene = parent ? parent->scene_ : activeScene_;
    if (!scene) {
        // Code running before any scene was loaded (tests, tools) gets one.
        auto s = std::make_unique<Scene>();
        s->name_ = "Untitled";
        s->handle_ = ++nextSceneHandle_;
        scene = s.get();
        scenes_.push_back(std::move(s));
        activeScene_ = scene;
    }
    return NewObject(name, *scene, parent);
}

void World::AttachComponent(Object& o, std::unique_ptr<Component> c, std::type_index type, bool hasFrame,
                            bool hasLateFrame) {
    AttachComponent(o, std::move(c), types_.ClassOf(type), hasFrame, hasLateFrame);
}

void World::AttachComponent(Object& o, std::unique_ptr<Component> c, ClassInfo& cls, bool hasFrame,
                            bool hasLateFrame) {
    Component& ref = *c;
    ref.object_ = &o;
    ref.world_ = this;
    ref.desc_ = cls.desc;  // the description registered for the class, as found by its type
    ref.class_ = &cls;
    ref.seq_ = ++nextSeq_;
    ref.hasFrame_ = hasFrame;
    ref.hasLateFrame_ = hasLateFrame;
    o.components_.push_back(std::move(c));
    lists_.HierarchyChanged();
    if (LiveLists::IsMember(o)) lists_.Join(ref);
    if (suppressHooks_ == 0 && o.liveInTree_) {
        ref.created_ = true;
        CallHook(ref, &Component::OnCreate, "OnCreate");
        if (ref.enabled_ && !ref.destroyed_ && o.liveInTree_ && !ref.enableCalled_) {
            ref.enableCalled_ = true;
            CallHook(ref, &Component::OnEnable, "OnEnable");
        }
        QueueStart(ref);
    }
}

void World::CallHook(Component& c, void (Component::*hook)(), const char* name) {
    Guarded(log_, [&] { return c.TypeName() + "." + name + " on " + c.object_->Path(); }, [&] { (c.*hook)(); });
}

void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
    startsQueued_ = true;
}

void World::OnActivated(Object& o) {
    if (suppressHooks_ > 0 || o.destroyed_) return;
    // Index loops throughout: hooks may add components or children.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.liveInTree_) return;
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (!c.created_) {
            c.created_ = true;
            CallHook(c, &Component::OnCreate, "OnCreate");
        }
        if (c.enabled_ && !c.destroyed_ && o.liveInTree_ && !c.enableCalled_) {
            c.enableCalled_ = true;
            CallHook(c, &Component::OnEnable, "OnEnable");
        }
        if (!c.destroyed_) QueueStart(c);
    }
    // A snapshot: a child's hook may destroy or move a child, and the
    // siblings after it must still wake. The runs share one list, each
    // child's own above its parent's, so a scene wakes without allocating.
    const size_t from = waking_.size();
    waking_.insert(waking_.end(), o.children_.begin(), o.children_.end());
    const size_t to = waking_.size();
    struct Drop {
        std::vector<Object*>& list;
        size_t size;
        ~Drop() { list.resize(size); }
    } drop{waking_, from};
    for (size_t k = from; k < to; ++k) {
        Object* ch = waking_[k];
        if (!ch->destroyed_ && ch->parent_ == &o && ch->liveInTree_) OnActivated(*ch);
    }
}

void World::OnDeactivated(Object& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            CallHook(c, &Component::OnDisable, "OnDisable");
        }
        routines_.StopAllOf(&c);
    }
    const std::vector<Object*> children = o.children_;
    for (Object* ch : children)
        if (!ch->destroyed_ && ch->parent_ == &o) OnDeactivated(*ch);
}

void World::OnComponentEnabled(Component& c, bool on) {
    if (suppressHooks_ > 0 || !c.object_->liveInTree_ || !c.created_) return;
    if (on && !c.enableCalled_) {
        c.enableCalled_ = true;
        CallHook(c, &Component::OnEnable, "OnEnable");
        QueueStart(c);
    } else if (!on && c.enableCalled_) {
        c.enableCalled_ = false;
        CallHook(c, &Component::OnDisable, "OnDisable");
    }
}

void World::DestroyTree(Object& root, bool hooks) {
    if (root.destroyed_ || root.dying_) return;
    std::vector<Object*> all;
    // The tree in order, a parent before its children.
    auto collect = [&all](auto& self, Object& o) -> void {
        o.dying_ = true;  // takes no new children from here on
        all.push_back(&o);
        for (auto* ch : o.children_) self(self, *ch);
    };
    collect(collect, root);
    // By index: a hook may add a component to its own dying object, which
    // then goes with it.
    for (auto* o : all) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (hooks && c->enableCalled_) {
                c->enableCalled_ = false;
                CallHook(*c, &Component::OnDisable, "OnDisable");
            }
            routines_.StopAllOf(c);
        }
    }
    for (auto* o : all) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            if (hooks && c->created_) CallHook(*c, &Component::OnDestroy, "OnDestroy");
            routines_.EndWith(c);
            c->destroyed_ = true;
            c->UpdateFrameSkip();
            lists_.Leave(*c);
            c->Kill();
        }
        o->destroyed_ = true;
        o->liveInTree_ = false;
        o->Kill();
    }
    if (root.parent_)
        std::erase(root.parent_->children_, &root);
    else if (root.scene_)
        std::erase(root.scene_->roots_, &root);
    lists_.HierarchyChanged();
    anyDestroyed_ = true;
}

void World::DiscardMade(Scene& scene, size_t firstObject) {
    // Nothing made for a check ran a hook or waited to start, and the objects
    // of its scene were all made at its end of the world's list, which is all
    // that needs looking through; anything else (an object of the scene from
    // before, a component that started) takes the whole clean-up.
    size_t made = 0;
    bool alone = firstObject <= objects_.size();
    for (size_t i = firstObject; alone && i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        if (o.scene_ != &scene) continue;
        ++made;
        for (auto& c : o.components_) alone = alone && !c->started_ && !c->startQueued_;
    }
    size_t inTrees = 0;
    for (std::vector<Object*> stack(scene.roots_.begin(), scene.roots_.end()); alone && !stack.empty();) {
        Object* o = stack.back();
        stack.pop_back();
        ++inTrees;
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
    if (!alone || inTrees != made) {
        auto roots = scene.roots_;
        for (auto* r : roots) DestroyTree(*r, false);
        Cleanup();
        return;
    }
    for (size_t i = firstObject; i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        if (o.scene_ != &scene) continue;
        o.dying_ = true;
        for (auto& c : o.components_) {
            routines_.StopAllOf(c.get());
            routines_.EndWith(c.get());
            c->destroyed_ = true;
            lists_.Leave(*c);
            c->Kill();
        }
        o.destroyed_ = true;
        o.liveInTree_ = false;
        o.Kill();
    }
    scene.roots_.clear();
    lists_.HierarchyChanged();
    lists_.Compact();  // before the memory of what left goes
    // Components first, then their objects, as the clean-up frees them.
    for (size_t i = firstObject; i < objects_.size(); ++i)
        if (objects_[i]->destroyed_ && objects_[i]->scene_ == &scene) objects_[i]->components_.clear();
    objects_.erase(std::remove_if(objects_.begin() + static_cast<std::ptrdiff_t>(firstObject), objects_.end(),
                                  [&](const std::unique_ptr<Object>& o) { return o->destroyed_ && o->scene_ == &scene; }),
                   objects_.end());
    // What else waited for the clean-up gets it now, as it would have.
    if (anyDestroyed_) Cleanup();
}

void World::Destroy(Object& o) { DestroyTree(o, true); }

void World::Destroy(Component& c) {
    if (c.destroyed_) return;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        CallHook(c, &Component::OnDisable, "OnDisable");
    }
    routines_.StopAllOf(&c);
    if (c.created_) CallHook(c, &Component::OnDestroy, "OnDestroy");
    routines_.EndWith(&c);
    c.destroyed_ = true;
    c.UpdateFrameSkip();
    lists_.Leave(c);
    lists_.HierarchyChanged();
    c.Kill();
    anyDestroyed_ = true;
}

void World::Cleanup() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    lists_.Compact();  // before the memory of what left goes
    auto dead = [](Component* c) { return c->destroyed_; };
    std::erase_if(frameList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(startQueue_, dead);
    for (auto& o : objects_)
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
    std::erase_if(graveyard_, [](const std::unique_ptr<Scene>&) { return true; });
}

Object* World::FindObject(const std::string& name, bool includeInactive) const {
    std::function<Object*(Object*)> find = [&](Object* o) -> Object* {
        if (!includeInactive && !o->liveInTree_) return nullptr;
        if (o->name_ == name) return o;
        for (auto* ch : o->children_)
            if (auto* r = find(ch)) return r;
        return nullptr;
    };
    for (auto& s : scenes_)
        for (auto* r : s->roots_)
            if (auto* f = find(r)) return f;
    return nullptr;
}

bool World::CallHandler(const std::string& objectName, const std::string& handler, const HandlerArg& arg) {
    Object* o = FindObject(objectName);
    if (!o) {
        log_.Warning("no object \"" + objectName + "\" for handler \"" + handler + "\"");
        return false;
    }
    return o->CallHandler(handler, arg);
}

// ---------------------------------------------------------------- scenes

bool World::LoadScene(const std::string& name) {
    const SceneDef* d = FindSceneDef(name);
    if (!d) {
        log_.Error("scene \"" + name + "\" is not in the build");
        return false;
    }
    pendingLoad_ = d;
    return true;
}

bool World::LoadScene(int buildIndex) {
    const SceneDef* d = FindSceneDef(buildIndex);
    if (!d) {
        log_.Error("no scene at build position " + std::to_string(buildIndex));
        return false;
    }
    pendingLoad_ = d;
    return true;
}

Scene& World::PersistentScene() {
    if (!persistent_) {
        auto s = std::make_unique<Scene>();
        s->name_ = "KeptAcrossScenes";
        s->persistent_ = true;
        s->handle_ = ++nextSceneHandle_;
        persistent_ = s.get();
        scenes_.push_back(std::move(s));
    }
    return *persistent_;
}

void World::KeepAcrossScenes(Object& o) {
    if (o.destroyed_) return;
    if (o.parent_) o.SetParent(nullptr);  // only whole root objects move
    if (o.scene_ && o.scene_->persistent_) return;
    Scene& p = PersistentScene();
    if (o.scene_) std::erase(o.scene_->roots_, &o);
    p.roots_.push_back(&o);
    o.SetSceneRecursive(&p);
    lists_.HierarchyChanged();
}

Object& World::SpawnKept(const SceneDef& def, const std::string& rootName) {
    const Json& found = SceneReader::FindRoot(def, rootName);
    Object& root = SceneReader(*this).BuildRoot(def, found, PersistentScene());
    if (root.liveInTree_ && !root.destroyed_) OnActivated(root);
    return root;
}

void World::ApplyPendingLoad() {
    const SceneDef* def = pendingLoad_;
    pendingLoad_ = nullptr;
    SceneRef old = activeScene_ ? activeScene_->Ref() : SceneRef{};
    // A hook of a dying object may make new objects in its scene: they go
    // with the scene too (a bounded number of rounds, for hooks that would
    // make one on every destruction).
    for (int round = 0;; ++round) {
        bool any = false;
        for (auto& s : scenes_) {
            if (s->persistent_) continue;
            auto roots = s->roots_;
            for (auto* r : roots) {
                if (r->destroyed_) continue;
                DestroyTree(*r, round < 16);
                any = true;
            }
        }
        if (!any) break;
    }
    for (auto& s : scenes_)
        if (!s->persistent_) graveyard_.push_back(std::move(s));
    std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return !s; });
    activeScene_ = nullptr;

    auto scene = std::make_unique<Scene>();
    scene->name_ = def->name;
    scene->file_ = def->file;
    scene->buildIndex_ = def->buildIndex;
    scene->handle_ = ++nextSceneHandle_;
    Scene* s = scene.get();
    scenes_.push_back(std::move(scene));
    // The new scene is the one code asks about from its first hook on; the
    // change is announced once its objects are awake.
    activeScene_ = s;
    SceneReader(*this).Build(*def, *s);
    auto roots = s->roots_;
    for (auto* r : roots)
        if (r->liveInTree_ && !r->destroyed_) OnActivated(*r);
    trace_.Add("scene " + s->name_);
    Guarded(log_, "a listener of the scene change", [&] { activeSceneChanged_.Raise(old, s->Ref()); });
    anyDestroyed_ = true;  // the old scenes go in this frame's clean-up
    Cleanup();
}

// ---------------------------------------------------------------- frame

void World::Post(std::function<void()> fn) { posted_->Add(std::move(fn)); }

void World::RunStarts() {
    if (startQueue_.empty()) return;
    // Counted before the hooks below: a start that enables one passed over
    // already is seen at the next frame's look.
    const uint64_t switches = lists_.Switches();
    if (!startsQueued_ && startsLookedAt_ == switches) return;
    startsQueued_ = false;
    startsLookedAt_ = switches;
    std::vector<Component*>& waiting = startWaiting_;  // kept: most frames some wait
    waiting.clear();
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->destroyed_ || c->started_) continue;
        if (!c->enabled_ || !c->object_->liveInTree_) {
            waiting.push_back(c);
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
        c->UpdateFrameSkip();  // its switches may have been read in from content
        if (c->hasFrame_) frameList_.push_back(c);
        if (c->hasLateFrame_) lateList_.push_back(c);
        frameListDirty_ = true;
        CallHook(*c, &Component::OnStart, "OnStart");
    }
    startQueue_.swap(waiting);
    if (frameListDirty_) {
        frameListDirty_ = false;
        auto byOrder = [](Component* a, Component* b) {
            int oa = a->desc_ ? a->desc_->executionOrder : 0, ob = b->desc_ ? b->desc_->executionOrder : 0;
            return oa != ob ? oa < ob : a->seq_ < b->seq_;
        };
        std::sort(frameList_.begin(), frameList_.end(), byOrder);
        std::sort(lateList_.begin(), lateList_.end(), byOrder);
    }
}

void World::Step() {
    MakeCurrent();
    const double dt = 1.0 / settings_.fps;
    ++time_.frameNumber;
    time_.realStep = dt;
    time_.step = dt * time_.timeFactor;
    time_.time += time_.step;
    time_.realTime += dt;
    time_.realSinceStart += dt;
    routineClock_ = {time_.frameNumber, time_.time, time_.realSinceStart, false};

    if (pendingLoad_) ApplyPendingLoad();  // 1
    input_.BeginFrame();                  // 2
    draining_ = posted_->TakeAll();       // 3
    for (auto& fn : draining_) Guarded(log_, "service callback", fn);
    draining_.clear();
    RunStarts();  // 4
    for (size_t i = 0; i < frameList_.size(); ++i) {  // 5
        Component* c = frameList_[i];
        if (c->frameSkip_ || !c->object_->liveInTree_) continue;
        Guarded(log_, [&] { return c->TypeName() + ".OnFrame on " + c->object_->Path(); }, [&] { c->OnFrame(); });
    }
    routines_.ResumeDue();  // 6
    for (size_t i = 0; i < lateList_.size(); ++i) {  // 7
        Component* c = lateList_[i];
        if (c->destroyed_ || !c->enabled_ || !c->object_->liveInTree_) continue;
        Guarded(log_, [&] { return c->TypeName() + ".OnLateFrame on " + c->object_->Path(); },
                [&] { c->OnLateFrame(); });
    }
    if (onRender) onRender(*this);  // 8
    routineClock_.pastEndOfFrame = true;
    routines_.ResumeEndOfFrame();
    if (prefs_->Dirty()) prefs_->Flush();  // 9
    Cleanup();
}

void World::Run(double seconds) {
    const double dt = 1.0 / settings_.fps;
    // A frame count, not a time sum: 2.5 s at 60 fps is exactly 150 frames.
    auto frames = static_cast<uint64_t>(seconds / dt + 1e-6);
    for (uint64_t i = 0; i < frames; ++i) Step();
}

}  // namespace engine
