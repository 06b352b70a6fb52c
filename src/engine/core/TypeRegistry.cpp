/*
 * Turns JSON content into typed fields, and answers what the world asks about component types. The
 * field codecs report a wrong value through a context that knows its file, object and field, which
 * ends in a ContentError. References to objects wait in a list, because their targets may not be
 * made yet, and are looked up by path when the scope resolves them. The registry keeps one record
 * per concrete class, where the outcome of each cast is stored as a byte offset, so that later
 * lookups need no cast.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <atomic>
#include <charconv>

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

void AppendIndex(std::string& field, size_t i) {
    // 24 characters hold any 64-bit index, which has at most 20 digits. The field grows in place,
    // "items" to "items[3]", and the caller cuts it back.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i);
    field.push_back('[');
    field.append(digits, end);
    field.push_back(']');
}

namespace {

// Builds file: object path: field "name": reason, leaving out the path or the field when it is
// empty.
[[noreturn]] void FailAt(const std::string& file, std::string_view objectPath, std::string_view field,
                         const std::string& why) {
    std::string where = file;
    if (!objectPath.empty()) where.append(": ").append(objectPath);
    if (!field.empty()) where.append(": field \"").append(field).append("\"");
    throw ContentError(where + ": " + why);
}

// The object at `path` ("Root/Child/Leaf") in the scene, or null.
Object* FindInScene(const Scene& scene, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // For "Root/Child/Leaf" the root must be named "Root" and is asked for "Child/Leaf". Roots may
    // share a name: when one lacks the rest of the path, the next is tried.
    for (auto* r : scene.Roots()) {
        if (r->Name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

}  // namespace

void FieldContext::Fail(const std::string& why) const { FailAt(file, objectPath, field, why); }

// Looks the object up at once, so it finds only what is already made; references read while a
// scene is being built go through PendingReferences instead. Fail throws, so null is never
// returned.
Object* FieldContext::ResolveObject(const std::string& path) const {
    if (!scene) Fail("object references need a scene");
    if (Object* o = FindInScene(*scene, path)) return o;
    Fail("no object \"" + path + "\" in this scene");
}

void ReferenceSite::Fail(const std::string& why) const { FailAt(*file, objectPath, field, why); }

uint32_t PendingReferences::Keep(std::string_view text) {
    const auto at = static_cast<uint32_t>(text_.size());
    text_.append(text);
    return at;
}

// Texts are stored as offsets, not views, since text_ may move as it grows. Two references in a
// row from "Root/A" store that path once. The previous entry must have an assign to be compared,
// because in a check's entry objectAt is an index into checks_.
void PendingReferences::Add(const FieldContext& ctx, std::string_view path, void* target, Assign assign) {
    Entry e{assign, target, 0, static_cast<uint32_t>(ctx.objectPath.size()), 0,
            static_cast<uint32_t>(ctx.field.size()), 0, static_cast<uint32_t>(path.size())};
    // The references of one component share its place.
    if (!entries_.empty() && entries_.back().assign && entries_.back().objectLen == e.objectLen &&
        std::string_view(text_).substr(entries_.back().objectAt, e.objectLen) == ctx.objectPath)
        e.objectAt = entries_.back().objectAt;
    else
        e.objectAt = Keep(ctx.objectPath);
    e.fieldAt = Keep(ctx.field);
    e.pathAt = Keep(path);
    entries_.push_back(e);
}

void PendingReferences::Add(std::function<void()> check) {
    entries_.push_back({nullptr, nullptr, static_cast<uint32_t>(checks_.size()), 0, 0, 0, 0, 0});
    checks_.push_back(std::move(check));
}

void PendingReferences::ResolveAll(const FieldContext& scope) {
    // By index: a check may add more.
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Copied, and the check below moved out, because a running check may add entries and make
        // either vector reallocate.
        const Entry e = entries_[i];
        if (!e.assign) {
            const std::function<void()> check = std::move(checks_[e.objectAt]);
            check();
            continue;
        }
        // The views are made anew for each entry, since a check may have grown text_. They hold
        // only while nothing is added, so an Assign must not add references to this list.
        const std::string_view text = text_;
        ReferenceSite site{scope.world,
                           scope.scene,
                           &scope.file,
                           text.substr(e.objectAt, e.objectLen),
                           text.substr(e.fieldAt, e.fieldLen),
                           text.substr(e.pathAt, e.pathLen)};
        if (!site.scene) site.Fail("object references need a scene");
        Object* o = FindInScene(*site.scene, site.path);
        if (!o) site.Fail("no object \"" + std::string(site.path) + "\" in this scene");
        e.assign(e.target, *o, site);
    }
}

namespace {
// Accepts between minN and maxN numbers and leaves the rest of `out` as the caller filled it. The
// callers pass a local array, so a list that fails halfway leaves the field itself unchanged.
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
    // The third number may be left out: [1, 2] reads as (1, 2, 0).
    ReadFloats(v, 2, 3, j, ctx, "[x, y, z]");
    out = {v[0], v[1], v[2]};
}

void FieldCodec<Color>::Read(Color& out, const Json& j, FieldContext& ctx) {
    // Alpha keeps its 1 when only three numbers are given.
    float v[4] = {1, 1, 1, 1};
    ReadFloats(v, 3, 4, j, ctx, "[r, g, b, a]");
    out = {v[0], v[1], v[2], v[3]};
}

// A walk: names of another length are passed over by one comparison each,
// which for the few fields of a type beats a search of a sorted table.
const FieldDesc* TypeDesc::FindField(std::string_view n) const {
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
    // Ids count up from 0 without gaps, so they can serve as vector indexes. Relaxed order is
    // enough, as only uniqueness matters.
    static std::atomic<KindId> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// `sample` must be exactly of this class: the offset measured on it is then reused for every
// object of the class. A part that starts 16 bytes into the component gives 16; a null cast gives
// kNotOne.
int32_t ClassInfo::Learn(KindId k, Component* sample, Caster cast) {
    void* part = cast(sample);
    const int32_t off = part ? static_cast<int32_t>(static_cast<char*>(part) - reinterpret_cast<char*>(sample))
                             : kNotOne;
    // Kinds skipped by the growth are marked unknown, so they are still worked out when asked for.
    if (offsets_.size() <= k) offsets_.resize(k + 1, kUnknown);
    offsets_[k] = off;
    return off;
}

ClassInfo& TypeRegistry::ClassOf(std::type_index t) {
    auto& slot = classes_[t];
    if (!slot) {
        slot = std::make_unique<ClassInfo>(t);
        // Null for a class not registered so far; Register fills it in if that happens later, so
        // the two link up in either order.
        slot->desc = Find(t);
        // The description points back at the record, which lets the ClassOf overload taking a
        // description skip the hash lookup. The record is held by pointer, so its address survives
        // a rehash of classes_.
        if (slot->desc) slot->desc->class_ = slot.get();
    }
    return *slot;
}

ClassInfo& TypeRegistry::RememberClass(KindId k, ClassInfo& info) {
    // Gaps are filled with null, which the ClassOf template takes as not yet remembered.
    if (byKind_.size() <= k) byKind_.resize(k + 1, nullptr);
    byKind_[k] = &info;
    return info;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& d : all_) out.push_back(d->name);
    // all_ is in order of registration; sorting makes the result independent of it.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
