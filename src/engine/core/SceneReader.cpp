#include "engine/core/SceneReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

#include "engine/core/JsonReader.h"
#include "engine/core/World.h"

namespace engine {

namespace fs = std::filesystem;

std::string RegisteredTypeName(World* world, std::type_index type) {
    if (world)
        if (auto* d = world->Types().Find(type)) return d->name;
    return "component of the expected type";
}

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

// ---------------------------------------------------------------- scope

ContentScope::ContentScope(World& world, Scene& scene, const std::string& file, Afterwards then)
    : world_(world), scene_(scene), then_(then) {
    ctx_.world = &world;
    ctx_.scene = &scene;
    ctx_.assets = &world.assets_;
    ctx_.file = file;
    ctx_.deferred = &deferred_;
    firstObject_ = world.objects_.size();
    ++world_.suppressHooks_;
}

ContentScope::~ContentScope() {
    if (then_ == Afterwards::Discard) world_.DiscardMade(scene_, firstObject_);
    --world_.suppressHooks_;
}

void ContentScope::ResolveReferences() { deferred_.ResolveAll(ctx_); }

// ---------------------------------------------------------------- files

namespace {

// The files of `d` whose extension is ".json" (not ".json" alone, a hidden
// name without one), in name order. All share the folder, so their texts sort
// as the paths would, without taking each apart into its parts.
std::vector<fs::path> JsonFilesIn(const fs::path& d) {
    std::vector<fs::path> files;
    if (fs::is_directory(d))
        for (auto& e : fs::directory_iterator(d)) {
            const std::string& p = e.path().native();
            const size_t nameAt = p.rfind('/') + 1;  // 0 when there is no slash
            if (p.size() - nameAt > 5 && p.ends_with(".json")) files.push_back(e.path());
        }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return files;
}

// "line N: number 1e400" for the first number in a JSON text too large for a
// double; the text is valid JSON up to there, so strings are simple to skip.
std::string PlaceOfHugeNumber(std::string_view text) {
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
            const std::string number(text.substr(i, end - i));
            if (!std::isfinite(std::strtod(number.c_str(), nullptr)))
                return "line " + std::to_string(line) + ": number " + number + " is out of range";
            i = end - 1;
        }
    }
    return "a number is out of range";
}

// The member `key` of an object, or null when it has none or is no object:
// one look-up where contains() and operator[] made three, and no key text built.
const Json* Member(const Json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    const auto& members = *j.get_ptr<const Json::object_t*>();
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

// A content file's bytes, read whole with plain reads into `into` (grown when
// the file needs more): a stream's buffer and a zero-filled string cost as
// much again as the reading for a big file.
std::string_view ReadWhole(const fs::path& f, SceneReader::FileBuffer& into) {
    const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ContentError(f.string() + ": cannot be read");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // One byte more than the size: the read that finds the end needs room.
    const size_t wanted = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096;
    if (into.capacity < wanted) {
        into.bytes.reset();
        into.bytes.reset(new char[wanted]);
        into.capacity = wanted;
    }
    size_t size = 0;
    for (;;) {
        if (size == into.capacity) {
            // What the size did not tell (a file that grew meanwhile) is read on.
            std::unique_ptr<char[]> grown(new char[into.capacity * 2]);
            std::memcpy(grown.get(), into.bytes.get(), size);
            into.bytes = std::move(grown);
            into.capacity *= 2;
        }
        const ssize_t n = ::read(fd, into.bytes.get() + size, into.capacity - size);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ContentError(f.string() + ": cannot be read");
        }
        size += static_cast<size_t>(n);
    }
    return {into.bytes.get(), size};
}

Json ParseFile(const fs::path& f, SceneReader::FileBuffer& buffer) {
    std::error_code ec;
    if (!fs::is_regular_file(f, ec)) throw ContentError(f.string() + ": is a folder or device, not a content file");
    const std::string_view text = ReadWhole(f, buffer);
    try {
        return ReadJson(text);
    } catch (const Json::parse_error& e) {
        throw ContentError(f.string() + ": not valid JSON: " + e.what());
    } catch (const Json::exception& e) {
        // The library names no place for a number beyond a double's range.
        throw ContentError(f.string() + ": " + PlaceOfHugeNumber(text) + ": " + e.what());
    }
}

}  // namespace

void SceneReader::ReadFolder(const fs::path& dir) {
    if (!fs::is_directory(dir)) throw ContentError(dir.string() + ": content folder not found");
    for (auto& f : JsonFilesIn(dir / "assets")) ReadManifest(f);
    for (auto& f : JsonFilesIn(dir / "scenes")) {
        SceneDef def;
        def.file = f.string();
        def.json = ParseFile(f, file_);
        if (!def.json.is_object()) throw ContentError(def.file + ": a scene is an object");
        const Json* name = Member(def.json, "name");
        if (!name || !name->is_string()) throw ContentError(def.file + ": the scene needs a \"name\" text");
        const Json* buildIndex = Member(def.json, "buildIndex");
        if (!buildIndex || !buildIndex->is_number_integer())
            throw ContentError(def.file + ": the scene needs an integer \"buildIndex\"");
        def.name = name->get_ref<const std::string&>();
        FieldContext ctx;
        ctx.file = def.file;
        ctx.field = "buildIndex";
        // Range-checked: a wrapped number could make another scene the start-up one.
        ReadField(def.buildIndex, *buildIndex, ctx);
        AddScene(std::move(def));
    }
}

namespace {

// A file's value, freed by ReleaseJson however its reading ends.
struct Released {
    Json value;
    ~Released() { ReleaseJson(value); }
};

}  // namespace

void SceneReader::ReadManifest(const fs::path& f) {
    Released read{ParseFile(f, file_)};
    const Json& j = read.value;
    if (!j.is_object()) throw ContentError(f.string() + ": a manifest is an object of asset lists");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto* kind = world_.kinds_.FindAssetKind(it.key());
        FieldContext ctx;
        ctx.world = &world_;
        ctx.assets = &world_.assets_;
        ctx.file = f.string();
        if (!kind) {
            std::string known;
            for (auto& k : world_.kinds_.AssetKindNames()) known += (known.empty() ? "" : ", ") + k;
            ctx.objectPath = it.key();
            ctx.Fail("unknown asset kind \"" + it.key() + "\" (" + known + ")");
        }
        if (!it.value().is_array()) {
            ctx.objectPath = it.key();
            ctx.Fail("expected a list, got " + JsonKind(it.value()));
        }
        for (size_t i = 0; i < it.value().size(); ++i) {
            const Json& e = it.value()[i];
            const Json* name = Member(e, "name");
            if (name && name->is_string())
                ctx.objectPath.assign(it.key()).append("/").append(name->get_ref<const std::string&>());
            else
                ctx.objectPath = it.key() + "[" + std::to_string(i) + "]";
            (*kind)(world_, e, ctx);
        }
    }
}

void SceneReader::AddScene(SceneDef def) {
    for (auto& d : world_.sceneDefs_) {
        if (d.name == def.name) throw ContentError(def.file + ": scene \"" + def.name + "\" is also in " + d.file);
        if (def.buildIndex >= 0 && d.buildIndex == def.buildIndex)
            throw ContentError(def.file + ": build position " + std::to_string(def.buildIndex) + " is also taken by " +
                               d.file);
    }
    {
        // Made for real, without hooks, and thrown away: every type, field,
        // value and reference is checked exactly as a load would.
        Scene scratch;
        scratch.name_ = def.name;
        scratch.file_ = def.file;
        scratch.buildIndex_ = def.buildIndex;
        scratch.validating_ = true;
        ContentScope scope(world_, scratch, def.file, ContentScope::Afterwards::Discard);
        Fill(def, scratch, scope);
    }
    // The list may move; pending loads hold pointers into it only within a frame.
    world_.sceneDefs_.push_back(std::move(def));
}

// ---------------------------------------------------------------- objects

void SceneReader::Build(const SceneDef& def, Scene& scene) {
    ContentScope scope(world_, scene, def.file);
    Fill(def, scene, scope);
}

const Json& SceneReader::FindRoot(const SceneDef& def, const std::string& rootName) {
    if (const Json* objects = Member(def.json, "objects"); objects && objects->is_array())
        for (const Json& o : *objects)
            if (const Json* name = Member(o, "name");
                name && name->is_string() && name->get_ref<const std::string&>() == rootName)
                return o;
    throw ContentError(def.file + ": no root object \"" + rootName + "\"");
}

Object& SceneReader::BuildRoot(const SceneDef& def, const Json& root, Scene& scene) {
    std::vector<Object*> created;
    ContentScope scope(world_, scene, def.file);
    ReadObject(root, scene, nullptr, scope.Context(), created);
    scope.ResolveReferences();
    return *created.front();
}

void SceneReader::Fill(const SceneDef& def, Scene& scene, ContentScope& scope) {
    std::fill(std::begin(recentTypes_), std::end(recentTypes_), nullptr);  // types may be registered between files
    FieldContext& ctx = scope.Context();
    const Json& j = def.json;
    struct Section {
        const std::string* key;
        const ContentKinds::SceneSection* read;
        const Json* value;
    };
    std::vector<Section> sections;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (const std::string_view k = key; k == "name" || k == "buildIndex" || k == "objects") continue;
        const auto* sec = world_.kinds_.FindSceneSection(key);
        if (!sec) ctx.Fail("unknown scene section \"" + key + "\"");
        sections.push_back({&key, sec, &it.value()});
    }
    std::vector<Object*> created;
    if (const Json* objects = Member(j, "objects")) {
        if (!objects->is_array()) ctx.Fail("\"objects\" must be a list");
        scene.roots_.reserve(scene.roots_.size() + objects->size());
        for (auto& o : *objects) ReadObject(o, scene, nullptr, ctx, created);
    }
    scope.ResolveReferences();
    for (auto& sec : sections) {
        FieldContext sctx = ctx;
        sctx.objectPath = *sec.key;
        (*sec.read)(world_, scene, *sec.value, sctx);
    }
}

namespace {

// Whether a key is the given word: a length and a few bytes compared in
// place, where a general comparison of texts is a call per key.
template <size_t N>
bool KeyIs(const std::string& key, const char (&word)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), word, N - 1) == 0;
}

// The member `key` of an object, found by a walk of its few keys.
template <size_t N>
const Json* FewMember(const Json& j, const char (&key)[N]) {
    if (!j.is_object()) return nullptr;
    for (const auto& [k, v] : *j.get_ptr<const Json::object_t*>())
        if (KeyIs(k, key)) return &v;
    return nullptr;
}

}  // namespace

const TypeDesc* SceneReader::FindType(const std::string& name) {
    for (size_t i = 0; i < std::size(recentTypes_); ++i)
        if (const TypeDesc* d = recentTypes_[i]; d && d->name == name) {
            std::rotate(recentTypes_, recentTypes_ + i, recentTypes_ + i + 1);  // to the front
            return d;
        }
    const TypeDesc* d = world_.types_.Find(name);
    if (d) {
        std::move_backward(recentTypes_, recentTypes_ + std::size(recentTypes_) - 1, recentTypes_ + std::size(recentTypes_));
        recentTypes_[0] = d;
    }
    return d;
}

void SceneReader::ReadObject(const Json& j, Scene& scene, Object* parent, FieldContext& ctx,
                             std::vector<Object*>& created, int depth) {
    // The parent's path is where the context stands on entry (its own, set
    // before its children are read); this object's path is that text grown by
    // its name, cut back again for each component and child, so no path is
    // copied per object.
    std::string& at = ctx.objectPath;
    const size_t parentLen = parent ? at.size() : 0;
    if (!parent) at.clear();
    if (depth > World::MaxObjectDepth) {
        ctx.field = "children";
        ctx.Fail("objects nest deeper than " + std::to_string(World::MaxObjectDepth) + " levels");
    }
    if (!j.is_object()) ctx.Fail("an object is written as {\"name\": ...}");
    const Json* name = FewMember(j, "name");
    if (!name || !name->is_string()) {
        at.append(parentLen ? "/?" : "?");
        ctx.Fail("object without a \"name\"");
    }
    Object& o = world_.NewObject(name->get_ref<const std::string&>(), scene, parent);
    created.push_back(&o);
    if (parent) at.push_back('/');
    at.append(o.Name());
    const size_t pathLen = at.size();
    ctx.field.clear();
    // One walk over the keys: the lists are kept for after the object's own values.
    const Json* components = nullptr;
    const Json* children = nullptr;
    for (const auto& [key, value] : *j.get_ptr<const Json::object_t*>()) {
        if (KeyIs(key, "name")) continue;
        if (KeyIs(key, "components")) {
            components = &value;
            continue;
        }
        if (KeyIs(key, "children")) {
            children = &value;
            continue;
        }
        ctx.field = key;
        if (KeyIs(key, "active")) {
            bool on = true;
            ReadField(on, value, ctx);
            o.liveSelf_ = on;
        } else if (KeyIs(key, "position")) {
            Vec3 v = o.transform.Position();
            ReadField(v, value, ctx);
            o.transform.SetPosition(v);
        } else if (KeyIs(key, "rotation")) {
            Vec3 v = o.transform.Rotation();
            ReadField(v, value, ctx);
            o.transform.SetRotation(v);
        } else if (KeyIs(key, "scale")) {
            Vec3 v = o.transform.Scale();
            ReadField(v, value, ctx);
            o.transform.SetScale(v);
        } else {
            ctx.field.clear();
            ctx.Fail("unknown object key \"" + key + "\" (name, active, position, rotation, scale, components, children)");
        }
    }
    ctx.field.clear();
    o.UpdateLiveInTree(parent ? parent->liveInTree_ : true);
    if (components) {
        if (!components->is_array()) ctx.Fail("\"components\" must be a list");
        const auto& list = *components->get_ptr<const Json::array_t*>();
        o.components_.reserve(list.size());
        for (const Json& cj : list) {
            at.resize(pathLen);
            ctx.field.clear();
            const Json* typeName = FewMember(cj, "type");
            if (!typeName || !typeName->is_string())
                ctx.Fail("a component is written as {\"type\": \"Name\", fields...}");
            const std::string& type = typeName->get_ref<const std::string&>();
            const TypeDesc* desc = FindType(type);
            if (!desc) ctx.Fail("unknown component type \"" + type + "\"");
            if (!desc->make) ctx.Fail("component type \"" + type + "\" cannot be placed in a scene");
            std::unique_ptr<Component> c = desc->make();
            Component& ref = *c;
            world_.AttachComponent(o, std::move(c), world_.types_.ClassOf(*desc), desc->hasFrame, desc->hasLateFrame);
            at.push_back(':');
            at.append(type);
            for (const auto& [key, value] : *cj.get_ptr<const Json::object_t*>()) {
                if (KeyIs(key, "type")) continue;
                ctx.field = key;
                if (KeyIs(key, "enabled")) {
                    bool on = true;
                    ReadField(on, value, ctx);
                    ref.enabled_ = on;
                    continue;
                }
                const FieldDesc* f = desc->FindField(key);
                if (!f) {
                    ctx.field.clear();
                    ctx.Fail("unknown field \"" + key + "\"");
                }
                f->read(ref, value, ctx);
            }
            ctx.field.clear();
        }
    }
    if (children) {
        if (!children->is_array()) ctx.Fail("\"children\" must be a list");
        const auto& list = *children->get_ptr<const Json::array_t*>();
        o.children_.reserve(list.size());
        for (const Json& ch : list) {
            at.resize(pathLen);
            ReadObject(ch, scene, &o, ctx, created, depth + 1);
        }
    }
}

}  // namespace engine
