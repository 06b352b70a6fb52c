#pragma once
#include <climits>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/KindId.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Object;
class World;
class Scene;
using Json = nlohmann::json;

// A content problem: names the file and the object path. Never a crash.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The argument of a by-name handler: none, one integer or one text.
struct HandlerArg {
    enum class Kind { None, Int, Text } kind = Kind::None;
    int i = 0;
    std::string s;
    static HandlerArg Int(int v) { return {Kind::Int, v, {}}; }
    static HandlerArg Text(std::string v) { return {Kind::Text, 0, std::move(v)}; }
    std::string Describe() const;
};

class PendingReferences;

// Where a field is being read, for messages and for references that can only
// be resolved once every object of the scene exists.
struct FieldContext {
    World* world = nullptr;
    Scene* scene = nullptr;
    const AssetStore* assets = nullptr;
    std::string file;
    std::string objectPath;
    std::string field;
    PendingReferences* deferred = nullptr;

    [[noreturn]] void Fail(const std::string& why) const;
    Object* ResolveObject(const std::string& path) const;  // fails when dangling
};

// Where a reference was read and the object path it names, while the
// references of a content scope are resolved (see PendingReferences); it
// points into that list's text.
struct ReferenceSite {
    World* world = nullptr;
    Scene* scene = nullptr;
    const std::string* file = nullptr;
    std::string_view objectPath;
    std::string_view field;
    std::string_view path;

    [[noreturn]] void Fail(const std::string& why) const;
};

// The references a content scope reads before every object of its scene
// exists, resolved in the order they were read once all are made. A
// reference costs no heap block of its own: where it was read and the path it
// names go into one text kept for the whole scope, read back as a place only
// for the message of one that dangles.
class PendingReferences {
public:
    // Puts what the object found offers into `target`, or fails at `site`.
    using Assign = void (*)(void* target, Object& found, const ReferenceSite& site);
    // A reference to the object at `path`, read where `ctx` stands.
    void Add(const FieldContext& ctx, std::string_view path, void* target, Assign assign);
    // Any other check that needs every object of the scene.
    void Add(std::function<void()> check);
    // Everything added, in order, for the scope whose context is `scope`.
    void ResolveAll(const FieldContext& scope);

private:
    struct Entry {
        Assign assign;    // null: checks_[objectAt]
        void* target;
        uint32_t objectAt, objectLen, fieldAt, fieldLen, pathAt, pathLen;
    };
    uint32_t Keep(std::string_view text);
    std::vector<Entry> entries_;
    std::vector<std::function<void()>> checks_;
    std::string text_;
};

// How a value of type V is read from content. Specialised per type below and
// by the layers above for their own kinds. A codec may also have
// `static Json Write(const V&)`, giving the value back in the form content
// writes it, so tools and scenarios can look at a live field.
template <class V, class Enable = void>
struct FieldCodec;

template <class V>
void ReadField(V& out, const Json& j, FieldContext& ctx) {
    FieldCodec<V>::Read(out, j, ctx);
}

template <class V>
concept WritableField = requires(const V& v) {
    { FieldCodec<V>::Write(v) } -> std::convertible_to<Json>;
};

template <class V>
Json WriteField(const V& v) {
    return FieldCodec<V>::Write(v);
}

std::string JsonKind(const Json& j);
// Appends "[i]" to a field's name.
void AppendIndex(std::string& field, size_t i);

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const Json& j, FieldContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(j));
        out = j.get<bool>();
    }
    static Json Write(bool v) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(V& out, const Json& j, FieldContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected an integer, got " + JsonKind(j));
        // Out of the field's range is a wrong value, not one to wrap around.
        const bool fits = j.is_number_unsigned()
                              ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<V>::max())
                              : (j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<V>::min()) &&
                                 (std::is_unsigned_v<V> ||
                                  j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<V>::max())));
        if (!fits) ctx.Fail("integer " + j.dump() + " is out of range");
        out = j.get<V>();
    }
    static Json Write(V v) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void Read(V& out, const Json& j, FieldContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKind(j));
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
            ctx.Fail("number " + j.dump() + " is out of range");
        out = static_cast<V>(d);
    }
    static Json Write(V v) { return static_cast<double>(v); }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& j, FieldContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a text, got " + JsonKind(j));
        out = j.get_ref<const std::string&>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(Vec2& out, const Json& j, FieldContext& ctx);
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(Vec3& out, const Json& j, FieldContext& ctx);
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Color> {
    static void Read(Color& out, const Json& j, FieldContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Enumerations are written by name; a type opts in with EnumNames.
template <class E>
struct EnumNames;  // static constexpr std::pair<E, const char*> values[];

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const Json& j, FieldContext& ctx) {
        if (j.is_string()) {
            const std::string& name = j.get_ref<const std::string&>();
            for (auto& [v, n] : EnumNames<E>::values)
                if (name == n) {
                    out = v;
                    return;
                }
            std::string all;
            for (auto& [v, n] : EnumNames<E>::values) all += (all.empty() ? "" : ", ") + std::string(n);
            ctx.Fail("unknown value \"" + name + "\" (" + all + ")");
        }
        ctx.Fail("expected a name, got " + JsonKind(j));
    }
    static Json Write(E v) {
        for (auto& [value, n] : EnumNames<E>::values)
            if (value == v) return n;
        // A value outside the named ones (set from code): shown as its number.
        return static_cast<std::underlying_type_t<E>>(v);
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(std::vector<V>& out, const Json& j, FieldContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list, got " + JsonKind(j));
        out.clear();
        out.resize(j.size());  // sized once: deferred references point into it
        // The element's name grows the field's in place ("items[3]") and is
        // cut back after it: no text made per element.
        const size_t base = ctx.field.size();
        const auto& items = *j.get_ptr<const Json::array_t*>();
        for (size_t i = 0; i < items.size(); ++i) {
            AppendIndex(ctx.field, i);
            ReadField(out[i], items[i], ctx);
            ctx.field.resize(base);
        }
    }
    static Json Write(const std::vector<V>& v)
        requires WritableField<V>
    {
        Json out = Json::array();
        for (const V& e : v) out.push_back(WriteField(e));
        return out;
    }
};

// Asset references are written by the asset's name.
template <class A>
struct FieldCodec<const A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(const A*& out, const Json& j, FieldContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail(std::string("expected the name of a ") + A::kKind + ", got " + JsonKind(j));
        const std::string& name = j.get_ref<const std::string&>();
        out = ctx.assets->Find<A>(name);
        if (!out) ctx.Fail(std::string("unknown ") + A::kKind + " \"" + name + "\"");
    }
    static Json Write(const A* v) { return v ? Json(v->name) : Json(nullptr); }
};

// References to objects and components are written as the object's path in
// its scene ("Canvas/PausePanel/settingsPanel"), or null.
void ReadObjectRef(Ref<Object>& out, const Json& j, FieldContext& ctx);
// The registered name of a component type, for messages; defined beside the
// world, so that no file reading references needs the world's header.
std::string RegisteredTypeName(World* world, std::type_index type);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const Json& j, FieldContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an object path, got " + JsonKind(j));
        if (!ctx.deferred) ctx.Fail("object references need a scene");
        ctx.deferred->Add(ctx, j.get_ref<const std::string&>(), &out, &Assign);
    }
    static void Assign(void* target, Object& o, const ReferenceSite& site) {
        if constexpr (std::is_same_v<T, Object>) {
            *static_cast<Ref<T>*>(target) = &o;
        } else {
            T* c = ResolveComponent(o);
            if (!c) site.Fail("object \"" + std::string(site.path) + "\" has no " + TypeName(site.world));
            *static_cast<Ref<T>*>(target) = c;
        }
    }
    static T* ResolveComponent(Object& o);
    static std::string TypeName(World* world) { return RegisteredTypeName(world, std::type_index(typeid(T))); }
    // The path of the object referred to (for a component, its object's), or null.
    static Json Write(const Ref<T>& r);
};

// Plain records of editor data (a goal sound, a hint) describe their fields
// with a RecordBuilder.
template <class R>
class RecordBuilder {
public:
    template <class V, class C>
    RecordBuilder& Field(const char* name, V C::*member) {
        F f{name, [member](R& r, const Json& j, FieldContext& ctx) { ReadField(r.*member, j, ctx); }, {}};
        if constexpr (WritableField<V>) f.write = [member](const R& r) { return WriteField(r.*member); };
        fields_.push_back(std::move(f));
        return *this;
    }
    struct F {
        std::string name;
        std::function<void(R&, const Json&, FieldContext&)> read;
        std::function<Json(const R&)> write;  // empty when the field cannot be given back
    };
    std::vector<F> fields_;
};

template <class R>
struct FieldCodec<R, std::void_t<decltype(R::DescribeRecord(std::declval<RecordBuilder<R>&>()))>> {
    static void Read(R& out, const Json& j, FieldContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected a record, got " + JsonKind(j));
        const RecordBuilder<R>& b = Description();
        const size_t base = ctx.field.size();
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto& f : b.fields_)
                if (f.name == it.key()) {
                    ctx.field.append(".").append(f.name);
                    f.read(out, it.value(), ctx);
                    ctx.field.resize(base);
                    known = true;
                }
            if (!known) ctx.Fail("unknown field \"" + it.key() + "\"");
        }
    }
    // Described once: a record is read for every element of every list of them.
    static const RecordBuilder<R>& Description() {
        static const RecordBuilder<R> b = [] {
            RecordBuilder<R> d;
            R::DescribeRecord(d);
            return d;
        }();
        return b;
    }
    // The fields that can be given back; the others are left out.
    static Json Write(const R& r) {
        const RecordBuilder<R>& b = Description();
        Json out = Json::object();
        for (auto& f : b.fields_)
            if (f.write) out[f.name] = f.write(r);
        return out;
    }
};

enum class ArgKind { None, Int, Text };

struct HandlerDesc {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const HandlerArg&)> call;
};

struct FieldDesc {
    std::string name;
    std::function<void(Component&, const Json&, FieldContext&)> read;
    // The live value, as content would write it; empty for kinds that cannot
    // be given back (event wiring).
    std::function<Json(const Component&)> write;
};

class ClassInfo;

struct TypeDesc {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    int executionOrder = 0;
    bool hasFrame = false;      // the type overrides the frame hooks
    bool hasLateFrame = false;
    std::unique_ptr<Component> (*make)() = nullptr;  // null for abstract bases
    // Whether a component is of this type or one derived from it.
    bool (*isInstance)(const Component&) = nullptr;
    std::vector<FieldDesc> fields;
    std::vector<HandlerDesc> handlers;

    const FieldDesc* FindField(std::string_view n) const;
    const HandlerDesc* FindHandler(const std::string& n) const;

private:
    friend class TypeRegistry;
    mutable ClassInfo* class_ = nullptr;  // the record of `type`, once asked for
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& d) : d_(d) {}

    TypeBuilder& Order(int order) {
        d_.executionOrder = order;
        return *this;
    }
    template <class V, class C>
    TypeBuilder& Field(const char* name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldDesc f{name, [member](Component& c, const Json& j, FieldContext& ctx) {
                        ReadField(static_cast<T&>(c).*member, j, ctx);
                    }, {}};
        if constexpr (WritableField<V>)
            f.write = [member](const Component& c) { return WriteField(static_cast<const T&>(c).*member); };
        d_.fields.push_back(std::move(f));
        return *this;
    }
    template <class C>
    TypeBuilder& Handler(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        d_.handlers.push_back(
            {name, ArgKind::None, [fn](Component& c, const HandlerArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Handler(const char* name, void (C::*fn)(int)) {
        static_assert(std::is_base_of_v<C, T>);
        d_.handlers.push_back(
            {name, ArgKind::Int, [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(a.i); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Handler(const char* name, void (C::*fn)(const std::string&)) {
        static_assert(std::is_base_of_v<C, T>);
        d_.handlers.push_back(
            {name, ArgKind::Text, [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(a.s); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Handler(const char* name, void (C::*fn)(std::string)) {
        static_assert(std::is_base_of_v<C, T>);
        d_.handlers.push_back(
            {name, ArgKind::Text, [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(a.s); }});
        return *this;
    }
    // A handler with a body of its own (for argument adapters).
    TypeBuilder& HandlerFn(const char* name, ArgKind kind, std::function<void(T&, const HandlerArg&)> fn) {
        d_.handlers.push_back({name, kind, [fn](Component& c, const HandlerArg& a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }

private:
    TypeDesc& d_;
};

// What a world knows of one concrete component class: its description (null
// for a class that was never registered) and, for each kind asked about so
// far, whether the class is one and where that part sits in it. The answer is
// worked out once per class and kind, so lookups by type cost an index.
class ClassInfo {
public:
    static constexpr int32_t kUnknown = INT32_MIN;
    static constexpr int32_t kNotOne = INT32_MIN + 1;
    using Caster = void* (*)(Component*);

    explicit ClassInfo(std::type_index t) : type(t) {}
    std::type_index type;
    const TypeDesc* desc = nullptr;

    // The byte offset of the kind's part from the component, kNotOne or kUnknown.
    int32_t Offset(KindId k) const { return k < offsets_.size() ? offsets_[k] : kUnknown; }
    // Works the answer out on a component of this class and keeps it.
    int32_t Learn(KindId k, Component* sample, Caster cast);

    // The live lists (see LiveLists) this class belongs to, worked out for
    // the first `listsKnown` lists.
    std::vector<uint32_t> lists;
    size_t listsKnown = 0;

private:
    std::vector<int32_t> offsets_;
};

// Every component type the content may name. Each class describes itself once,
// beside its declaration, with `static void Describe(TypeBuilder<T>&)`.
class TypeRegistry {
public:
    template <class T>
    TypeDesc& Register(const char* name) {
        auto d = std::make_unique<TypeDesc>();
        d->name = name;
        d->type = std::type_index(typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            d->make = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        d->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        d->hasFrame = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
        d->hasLateFrame = !std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;
        TypeBuilder<T> b(*d);
        T::Describe(b);
        TypeDesc& ref = *d;
        byName_[ref.name] = &ref;
        byType_[ref.type] = &ref;
        if (auto it = classes_.find(ref.type); it != classes_.end()) {
            it->second->desc = &ref;
            ref.class_ = it->second.get();
        }
        all_.push_back(std::move(d));
        return ref;
    }
    const TypeDesc* Find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    const TypeDesc* Find(std::type_index t) const {
        auto it = byType_.find(t);
        return it == byType_.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const;
    // The record of a concrete class, made on first asking.
    ClassInfo& ClassOf(std::type_index t);
    // The same for the class a description makes, or for T, without hashing.
    ClassInfo& ClassOf(const TypeDesc& d) { return d.class_ ? *d.class_ : *(d.class_ = &ClassOf(d.type)); }
    template <class T>
    ClassInfo& ClassOf() {
        const KindId k = KindIdOf<T>();
        if (k < byKind_.size() && byKind_[k]) return *byKind_[k];
        return RememberClass(k, ClassOf(std::type_index(typeid(T))));
    }

private:
    std::vector<std::unique_ptr<TypeDesc>> all_;
    std::unordered_map<std::string, TypeDesc*> byName_;
    std::unordered_map<std::type_index, TypeDesc*> byType_;
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes_;
    std::vector<ClassInfo*> byKind_;  // KindId of the class -> its record, once asked for
    ClassInfo& RememberClass(KindId k, ClassInfo& info);
};

}  // namespace engine
