#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

std::string HandlerArg::Describe() const {
    switch (kind) {
        case Kind::None: return "";
        case Kind::Int: return std::to_string(i);
        case Kind::Text: return "\"" + s + "\"";
    }
    return "";
}

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "the text \"" + j.get<std::string>() + "\"";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "the number " + j.dump();
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "a record";
        default: return "a value of another kind";
    }
}

namespace {

[[noreturn]] void FailAt(const std::string& file, const std::string& objectPath, const std::string& field,
                         const std::string& why) {
    std::string where = file;
    if (!objectPath.empty()) where += ": " + objectPath;
    if (!field.empty()) where += ": field \"" + field + "\"";
    throw ContentError(where + ": " + why);
}

// The object at `path` ("Root/Child/Leaf") in the scene, or null.
Object* FindInScene(const Scene& scene, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string_view first = std::string_view(path).substr(0, slash);
    for (auto* r : scene.Roots()) {
        if (r->Name() != first) continue;
        if (slash == std::string::npos) return r;
        if (auto* o = r->FindChild(std::string_view(path).substr(slash + 1))) return o;
    }
    return nullptr;
}

}  // namespace

void FieldContext::Fail(const std::string& why) const { FailAt(file, objectPath, field, why); }

Object* FieldContext::ResolveObject(const std::string& path) const {
    if (!scene) Fail("object references need a scene");
    if (Object* o = FindInScene(*scene, path)) return o;
    Fail("no object \"" + path + "\" in this scene");
}

void ReferenceSite::Fail(const std::string& why) const { FailAt(*file, objectPath, field, why); }

Object* ReferenceSite::ResolveObject(const std::string& path) const {
    if (!scene) Fail("object references need a scene");
    if (Object* o = FindInScene(*scene, path)) return o;
    Fail("no object \"" + path + "\" in this scene");
}

namespace {
void ReadFloats(float* out, size_t minN, size_t maxN, const Json& j, FieldContext& ctx, const char* what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN)
        ctx.Fail(std::string("expected ") + what + ", got " + JsonKind(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what + ", got " + JsonKind(j[i]) + " inside");
        out[i] = j[i].get<float>();
    }
}
}  // namespace

void FieldCodec<Vec2>::Read(Vec2& out, const Json& j, FieldContext& ctx) {
    float v[2] = {0, 0};
    ReadFloats(v, 2, 2, j, ctx, "[x, y]");
    out = {v[0], v[1]};
}

void FieldCodec<Vec3>::Read(Vec3& out, const Json& j, FieldContext& ctx) {
    float v[3] = {0, 0, 0};
    ReadFloats(v, 2, 3, j, ctx, "[x, y, z]");
    out = {v[0], v[1], v[2]};
}

void FieldCodec<Color>::Read(Color& out, const Json& j, FieldContext& ctx) {
    float v[4] = {1, 1, 1, 1};
    ReadFloats(v, 3, 4, j, ctx, "[r, g, b, a]");
    out = {v[0], v[1], v[2], v[3]};
}

const FieldDesc* TypeDesc::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerDesc* TypeDesc::FindHandler(const std::string& n) const {
    for (auto& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

KindId NextKindId() {
    static std::atomic<KindId> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

int32_t ClassInfo::Learn(KindId k, Component* sample, Caster cast) {
    void* part = cast(sample);
    const int32_t off = part ? static_cast<int32_t>(static_cast<char*>(part) - reinterpret_cast<char*>(sample))
                             : kNotOne;
    if (offsets_.size() <= k) offsets_.resize(k + 1, kUnknown);
    offsets_[k] = off;
    return off;
}

ClassInfo& TypeRegistry::ClassOf(std::type_index t) {
    auto& slot = classes_[t];
    if (!slot) {
        slot = std::make_unique<ClassInfo>(t);
        slot->desc = Find(t);
    }
    return *slot;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& d : all_) out.push_back(d->name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
