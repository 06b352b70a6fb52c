#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

std::string RegisteredTypeName(World* world, std::type_index type) {
    if (world)
        if (auto* d = world->Types().Find(type)) return d->name;
    return "component of the expected type";
}

void RegisterEngineBuiltins(World& world);  // the engine's own component types and asset kinds

namespace {
thread_local World* g_current = nullptr;

// "line N: number 1e400" for the first number in a JSON text too large for a
// double; the text is valid JSON up to there, so strings are simple to skip.
std::string PlaceOfHugeNumber(const std::string& text) {
    size_t line = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = text.find_first_not_of("+-.0123456789eE", i);
            if (end == std::string::npos) end = text.size();
            const std::string number = text.substr(i, end - i);
            if (!std::isfinite(std::strtod(number.c_str(), nullptr)))
                return "line " + std::to_string(line) + ": number " + number + " is out of range";
            i = end - 1;
        }
    }
    return "a number is out of range";
}
}  // namespace

const ContentKinds::AssetKind* ContentKinds::FindAssetKind(const std::string& key) const {
    auto it = assetKinds_.find(key);
    return it == assetKinds_.end() ? nullptr : &it->second;
}
const ContentKinds::SceneSection* ContentKinds::FindSceneSection(const std::string& key) const {
    auto it = sections_.find(key);
    return it == sections_.end() ? nullptr : &it->second;
}
std::vector<std::string> ContentKinds::AssetKindNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : assetKinds_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

World::World(WorldSettings settings) : settings_(std::move(settings)), rng_(settings_.seed) {
    g_current = this;
    trace_.SetClock(&time_.time, &time_.frameNumber);
    routines_.SetClock(&routineClock_);
    clock_.Set(settings_.clock, 0);
    std::filesystem::path prefsFile;
    if (!settings_.dataDir.empty()) prefsFile = settings_.dataDir / "preferences.json";
    prefs_ = std::make_unique<PreferenceStore>(
        prefsFile, [this](const std::string& line) { trace_.Add(line); },
        [this](const std::string& line) { log_.Warning(line); });
    if (!prefsFile.empty()) prefs_->Load();
    RegisterEngineBuiltins(*this);
}

World::~World() {
    // Another world that was current stays current once this one is gone.
    World* const previous = g_current == this ? nullptr : g_current;
    g_current = this;
    // Exit: every live object gets its disable and destroy hooks, then the
    // preferences are written one last time.
    for (auto& s : scenes_) {
        auto roots = s->roots_;
        for (auto* r : roots) DestroyTree(*r, true);
    }
    routines_.DestroyAll();
    if (prefs_) prefs_->Flush();
    frameList_.clear();
    lateList_.clear();
    startQueue_.clear();
    objects_.clear();
    scenes_.clear();
    for (auto it = sharedOrder_.rbegin(); it != sharedOrder_.rend(); ++it) shared_.erase(*it);
    g_current = previous;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------- content

void World::LoadContent(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    contentDir_ = dir;
    if (!fs::is_directory(dir)) throw ContentError(dir.string() + ": content folder not found");
    auto listJson = [](const fs::path& d) {
        std::vector<fs::path> files;
        if (fs::is_directory(d))
            for (auto& e : fs::directory_iterator(d))
                if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    };
    auto parse = [](const fs::path& f) {
        std::error_code ec;
        if (!fs::is_regular_file(f, ec)) throw ContentError(f.string() + ": is a folder or device, not a content file");
        std::ifstream in(f, std::ios::binary);
        if (!in) throw ContentError(f.string() + ": cannot be read");
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) throw ContentError(f.string() + ": cannot be read");
        try {
            return Json::parse(text);
        } catch (const Json::parse_error& e) {
            throw ContentError(f.string() + ": not valid JSON: " + e.what());
        } catch (const Json::exception& e) {
            // The library names no place for a number beyond a double's range.
            throw ContentError(f.string() + ": " + PlaceOfHugeNumber(text) + ": " + e.what());
        }
    };
    for (auto& f : listJson(dir / "assets")) {
        Json j = parse(f);
        if (!j.is_object()) throw ContentError(f.string() + ": a manifest is an object of asset lists");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto* kind = kinds_.FindAssetKind(it.key());
            FieldContext ctx;
            ctx.world = this;
            ctx.assets = &assets_;
            ctx.file = f.string();
            if (!kind) {
                std::string known;
                for (auto& k : kinds_.AssetKindNames()) known += (known.empty() ? "" : ", ") + k;
                ctx.objectPath = it.key();
                ctx.Fail("unknown asset kind \"" + it.key() + "\" (" + known + ")");
            }
            if (!it.value().is_array()) {
                ctx.objectPath = it.key();
                ctx.Fail("expected a list, got " + JsonKind(it.value()));
            }
            for (size_t i = 0; i < it.value().size(); ++i) {
                const Json& e = it.value()[i];
                ctx.objectPath = it.key() + "[" + std::to_string(i) + "]";
                if (e.is_object() && e.contains("name") && e["name"].is_string())
                    ctx.objectPath = it.key() + "/" + e["name"].get<std::string>();
                (*kind)(*this, e, ctx);
            }
        }
    }
    for (auto& f : listJson(dir / "scenes")) {
        SceneDef def;
        def.file = f.string();
        def.json = parse(f);
        if (!def.json.is_object()) throw ContentError(def.file + ": a scene is an object");
        if (!def.json.contains("name") || !def.json["name"].is_string())
            throw ContentError(def.file + ": the scene needs a \"name\" text");
        if (!def.json.contains("buildIndex") || !def.json["buildIndex"].is_number_integer())
            throw ContentError(def.file + ": the scene needs an integer \"buildIndex\"");
        def.name = def.json["name"].get<std::string>();
        FieldContext ctx;
        ctx.file = def.file;
        ctx.field = "buildIndex";
        // Range-checked: a wrapped number could make another scene the start-up one.
        ReadField(def.buildIndex, def.json["buildIndex"], ctx);
        AddSceneDef(std::move(def));
    }
}

void World::AddSceneDef(SceneDef def) {
    for (auto& d : sceneDefs_) {
        if (d.name == def.name) throw ContentError(def.file + ": scene \"" + def.name + "\" is also in " + d.file);
        if (def.buildIndex >= 0 && d.buildIndex == def.buildIndex)
            throw ContentError(def.file + ": build position " + std::to_string(def.buildIndex) + " is also taken by " +
                               d.file);
    }
    CheckSceneDef(def);
    // The list may move; pending loads hold pointers into it only within a frame.
    sceneDefs_.push_back(std::move(def));
}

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

void World::CheckSceneDef(const SceneDef& def) {
    // Make the scene for real, without hooks, and throw it away: every type,
    // field, value and reference is checked exactly as a load would.
    Scene scratch;
    scratch.name_ = def.name;
    scratch.file_ = def.file;
    scratch.buildIndex_ = def.buildIndex;
    scratch.validating_ = true;
    ++suppressHooks_;
    struct Restore {
        World* w;
        Scene* s;
        ~Restore() {
            auto roots = s->roots_;
            for (auto* r : roots) w->DestroyTree(*r, false);
            --w->suppressHooks_;
            w->Cleanup();
        }
    } restore{this, &scratch};
    Spawn(def, scratch);
}

void World::Spawn(const SceneDef& def, Scene& scene) {
    FieldContext ctx;
    ctx.world = this;
    ctx.scene = &scene;
    ctx.assets = &assets_;
    ctx.file = def.file;
    std::vector<std::function<void()>> deferred;
    ctx.deferred = &deferred;
    ++suppressHooks_;
    struct Unsuppress {
        int& n;
        ~Unsuppress() { --n; }
    } unsuppress{suppressHooks_};

    const Json& j = def.json;
    std::vector<std::pair<const ContentKinds::SceneSection*, const Json*>> sections;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "buildIndex" || key == "objects") continue;
        const auto* sec = kinds_.FindSceneSection(key);
        if (!sec) ctx.Fail("unknown scene section \"" + key + "\"");
        sections.emplace_back(sec, &it.value());
    }
    std::vector<Object*> created;
    if (j.contains("objects")) {
        if (!j["objects"].is_array()) ctx.Fail("\"objects\" must be a list");
        for (auto& o : j["objects"]) SpawnObject(o, scene, nullptr, ctx, created);
    }
    for (auto& fn : deferred) fn();
    for (size_t i = 0; i < sections.size(); ++i) {
        FieldContext sctx = ctx;
        sctx.objectPath = "";
        for (auto it = j.begin(); it != j.end(); ++it)
            if (&it.value() == sections[i].second) sctx.objectPath = it.key();
        (*sections[i].first)(*this, scene, *sections[i].second, sctx);
    }
}

void World::SpawnObject(const Json& j, Scene& scene, Object* parent, FieldContext& ctx,
                              std::vector<Object*>& created, int depth) {
    std::string parentPath = parent ? parent->Path() : "";
    if (depth > MaxObjectDepth) {
        ctx.objectPath = parentPath;
        ctx.field = "children";
        ctx.Fail("objects nest deeper than " + std::to_string(MaxObjectDepth) + " levels");
    }
    if (!j.is_object()) {
        ctx.objectPath = parentPath;
        ctx.Fail("an object is written as {\"name\": ...}");
    }
    if (!j.contains("name") || !j["name"].is_string()) {
        ctx.objectPath = parentPath + (parentPath.empty() ? "" : "/") + "?";
        ctx.Fail("object without a \"name\"");
    }
    Object& o = NewObject(j["name"].get<std::string>(), scene, parent);
    created.push_back(&o);
    ctx.objectPath = o.Path();
    ctx.field.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        ctx.field = key;
        if (key == "name" || key == "components" || key == "children") continue;
        if (key == "active") {
            bool on = true;
            ReadField(on, it.value(), ctx);
            o.liveSelf_ = on;
        } else if (key == "position") {
            ReadField(o.transform.position, it.value(), ctx);
        } else if (key == "rotation") {
            ReadField(o.transform.rotation, it.value(), ctx);
        } else if (key == "scale") {
            ReadField(o.transform.scale, it.value(), ctx);
        } else {
            ctx.field.clear();
            ctx.Fail("unknown object key \"" + key + "\" (name, active, position, rotation, scale, components, children)");
        }
    }
    ctx.field.clear();
    o.UpdateLiveInTree(parent ? parent->liveInTree_ : true);
    if (j.contains("components")) {
        if (!j["components"].is_array()) ctx.Fail("\"components\" must be a list");
        for (auto& cj : j["components"]) {
            ctx.objectPath = o.Path();
            ctx.field.clear();
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("a component is written as {\"type\": \"Name\", fields...}");
            std::string type = cj["type"].get<std::string>();
            const TypeDesc* desc = types_.Find(type);
            if (!desc) ctx.Fail("unknown component type \"" + type + "\"");
            if (!desc->make) ctx.Fail("component type \"" + type + "\" cannot be placed in a scene");
            std::unique_ptr<Component> c = desc->make();
            Component& ref = *c;
            AttachComponent(o, std::move(c), desc->type, desc->hasFrame, desc->hasLateFrame);
            ctx.objectPath = o.Path() + ":" + type;
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                ctx.field = key;
                if (key == "enabled") {
                    bool on = true;
                    ReadField(on, it.value(), ctx);
                    ref.enabled_ = on;
                    continue;
                }
                const FieldDesc* f = desc->FindField(key);
                if (!f) {
                    ctx.field.clear();
                    ctx.Fail("unknown field \"" + key + "\"");
                }
                f->read(ref, it.value(), ctx);
            }
            ctx.field.clear();
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) ctx.Fail("\"children\" must be a list");
        for (auto& ch : j["children"]) SpawnObject(ch, scene, &o, ctx, created, depth + 1);
    }
}

// ---------------------------------------------------------------- objects

Object& World::NewObject(const std::string& name, Scene& scene, Object* parent) {
    auto o = std::unique_ptr<Object>(new Object());
    Object& ref = *o;
    ref.name_ = name;
    ref.world_ = this;
    ref.scene_ = &scene;
    ref.seq_ = ++nextSeq_;
    ref.parent_ = parent;
    if (parent)
        parent->children_.push_back(&ref);
    else
        scene.roots_.push_back(&ref);
    ref.liveInTree_ = parent ? parent->liveInTree_ : true;
    objects_.push_back(std::move(o));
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
    Component& ref = *c;
    ref.object_ = &o;
    ref.world_ = this;
    ref.desc_ = types_.Find(type);
    ref.seq_ = ++nextSeq_;
    ref.hasFrame_ = hasFrame;
    ref.hasLateFrame_ = hasLateFrame;
    o.components_.push_back(std::move(c));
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
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        log_.Error(c.TypeName() + "." + name + " on " + c.object_->Path() + " failed: " + e.what());
    } catch (...) {
        log_.Error(c.TypeName() + "." + name + " on " + c.object_->Path() + " failed");
    }
}

void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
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
    // siblings after it must still wake.
    const std::vector<Object*> children = o.children_;
    for (Object* ch : children)
        if (!ch->destroyed_ && ch->parent_ == &o && ch->liveInTree_) OnActivated(*ch);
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
    std::function<void(Object&)> collect = [&](Object& o) {
        o.dying_ = true;  // takes no new children from here on
        all.push_back(&o);
        for (auto* ch : o.children_) collect(*ch);
    };
    collect(root);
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
    anyDestroyed_ = true;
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
    c.Kill();
    anyDestroyed_ = true;
}

void World::Cleanup() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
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
}

Object& World::SpawnKept(const SceneDef& def, const std::string& rootName) {
    const Json* found = nullptr;
    if (def.json.contains("objects") && def.json["objects"].is_array())
        for (const Json& o : def.json["objects"])
            if (o.is_object() && o.contains("name") && o["name"].is_string() &&
                o["name"].get<std::string>() == rootName) {
                found = &o;
                break;
            }
    if (!found) throw ContentError(def.file + ": no root object \"" + rootName + "\"");
    Scene& scene = PersistentScene();
    FieldContext ctx;
    ctx.world = this;
    ctx.scene = &scene;
    ctx.assets = &assets_;
    ctx.file = def.file;
    std::vector<std::function<void()>> deferred;
    ctx.deferred = &deferred;
    std::vector<Object*> created;
    {
        ++suppressHooks_;
        struct Unsuppress {
            int& n;
            ~Unsuppress() { --n; }
        } unsuppress{suppressHooks_};
        SpawnObject(*found, scene, nullptr, ctx, created);
        for (auto& fn : deferred) fn();
    }
    Object& root = *created.front();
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
    Spawn(*def, *s);
    auto roots = s->roots_;
    for (auto* r : roots)
        if (r->liveInTree_ && !r->destroyed_) OnActivated(*r);
    trace_.Add("scene " + s->name_);
    try {
        activeSceneChanged_.Raise(old, s->Ref());
    } catch (const std::exception& e) {
        log_.Error(std::string("a listener of the scene change failed: ") + e.what());
    } catch (...) {
        log_.Error("a listener of the scene change failed");
    }
    anyDestroyed_ = true;  // the old scenes go in this frame's clean-up
    Cleanup();
}

// ---------------------------------------------------------------- frame

void World::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void World::RunStarts() {
    if (startQueue_.empty()) return;
    std::vector<Component*> waiting;
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->destroyed_ || c->started_) continue;
        if (!c->enabled_ || !c->object_->liveInTree_) {
            waiting.push_back(c);
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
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
    {                                     // 3
        std::lock_guard<std::mutex> lock(postMutex_);
        draining_.swap(posted_);
    }
    for (auto& fn : draining_) {
        try {
            fn();
        } catch (const std::exception& e) {
            log_.Error(std::string("service callback failed: ") + e.what());
        } catch (...) {
            log_.Error("service callback failed");
        }
    }
    draining_.clear();
    RunStarts();  // 4
    for (size_t i = 0; i < frameList_.size(); ++i) {  // 5
        Component* c = frameList_[i];
        if (c->destroyed_ || !c->enabled_ || !c->object_->liveInTree_) continue;
        try {
            c->OnFrame();
        } catch (const std::exception& e) {
            log_.Error(c->TypeName() + ".OnFrame on " + c->object_->Path() + " failed: " + e.what());
        } catch (...) {
            log_.Error(c->TypeName() + ".OnFrame on " + c->object_->Path() + " failed");
        }
    }
    routines_.ResumeDue();  // 6
    for (size_t i = 0; i < lateList_.size(); ++i) {  // 7
        Component* c = lateList_[i];
        if (c->destroyed_ || !c->enabled_ || !c->object_->liveInTree_) continue;
        CallHook(*c, &Component::OnLateFrame, "OnLateFrame");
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
