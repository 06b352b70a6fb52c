#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

class Object;
class Scene;
class World;

// A scene file as read from content, checked once at load.
struct SceneDef {
    std::string name;
    int buildIndex = -1;
    std::string file;
    Json json;
};

// How the content loader reads manifest sections and scene sections beyond
// objects; the engine registers its own kinds, the layers above add theirs.
class ContentKinds {
public:
    using AssetKind = std::function<void(World&, const Json& entry, FieldContext& ctx)>;
    using SceneSection = std::function<void(World&, Scene&, const Json& value, FieldContext& ctx)>;
    void AddAssetKind(const std::string& key, AssetKind fn) { assetKinds_[key] = std::move(fn); }
    void AddSceneSection(const std::string& key, SceneSection fn) { sections_[key] = std::move(fn); }
    const AssetKind* FindAssetKind(const std::string& key) const;
    const SceneSection* FindSceneSection(const std::string& key) const;
    std::vector<std::string> AssetKindNames() const;

private:
    std::unordered_map<std::string, AssetKind> assetKinds_;
    std::unordered_map<std::string, SceneSection> sections_;
};

// While one lives, objects are being made from a content file into `scene`:
// no hook runs (whoever keeps the objects wakes them once all are made), and
// Context() reads fields of that file, gathering the references to resolve
// once every object exists. A scope that only checks (Afterwards::Discard)
// takes what was made away again at its end, still without hooks, whether the
// file was good or not.
class ContentScope {
public:
    enum class Afterwards { Keep, Discard };
    ContentScope(World& world, Scene& scene, const std::string& file, Afterwards then = Afterwards::Keep);
    ~ContentScope();
    ContentScope(const ContentScope&) = delete;
    ContentScope& operator=(const ContentScope&) = delete;

    FieldContext& Context() { return ctx_; }
    void ResolveReferences();

private:
    World& world_;
    Scene& scene_;
    Afterwards then_;
    PendingReferences deferred_;
    FieldContext ctx_;
    size_t firstObject_ = 0;  // the world's objects made before the scope
};

// Reads content into a world: the manifests of `assets/` and the scene files
// of `scenes/`, and a scene's objects out of its file when it is made. Every
// scene is made once as it is read, without hooks, and thrown away, so a wrong
// type, field, value or reference is a ContentError naming the file, the
// object path and the field before anything runs.
class SceneReader {
public:
    explicit SceneReader(World& world) : world_(world) {}

    void ReadFolder(const std::filesystem::path& dir);
    // One scene more, checked as a file would be.
    void AddScene(SceneDef def);
    // Every object and section of the file, in file order, hooks held.
    void Build(const SceneDef& def, Scene& scene);
    // The root object of that name in the file (ContentError when there is none)...
    static const Json& FindRoot(const SceneDef& def, const std::string& rootName);
    // ... made with everything under it and its references resolved, hooks held.
    Object& BuildRoot(const SceneDef& def, const Json& root, Scene& scene);

    // The bytes of a content file as read whole; one buffer serves every file
    // of a folder in turn.
    struct FileBuffer {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
    };

private:
    void ReadManifest(const std::filesystem::path& file);
    void Fill(const SceneDef& def, Scene& scene, ContentScope& scope);
    void ReadObject(const Json& j, Scene& scene, Object* parent, FieldContext& ctx, std::vector<Object*>& created,
                    int depth = 1);
    // The type of that name, looked for first among the few last found:
    // objects mostly repeat the same few types.
    const TypeDesc* FindType(const std::string& name);

    World& world_;
    const TypeDesc* recentTypes_[4] = {};
    // A buffer of its own per file would be a large allocation each time, and
    // each makes the allocator first sort through every small block freed since.
    FileBuffer file_;
};

}  // namespace engine
