#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

class World;

// Reads one record of an asset manifest (or a record nested in one) and
// insists on knowing every key in it: a misspelt key in content is an error
// with the file, the entry and the key in the message, never a silent default.
class ManifestEntry {
public:
    // `where` is the path of this record inside the entry ("layers[0].states[2]"),
    // empty for the entry itself.
    ManifestEntry(const Json& j, FieldContext& ctx, std::string where = "");

    // Keys are texts that outlive the entry (written in the code).
    bool Has(const char* key) const { return Find(key) != nullptr; }
    const Json& At(const char* key);  // marks the key as read

    // Optional keys keep `out` when absent; required ones fail.
    template <class V>
    bool Read(const char* key, V& out) {
        const Json* v = Find(key);
        if (!v) return false;
        Scope s(*this, key);
        ReadField(out, *v, ctx_);
        return true;
    }
    template <class V>
    void Require(const char* key, V& out) {
        if (!Read(key, out)) FailHere("needs \"" + std::string(key) + "\"");
    }
    std::string RequireName();  // a non-empty text under "name"
    // The name of a new asset of kind A: taken twice, the second would free
    // the first under the feet of everything that points at it.
    template <class A>
    std::string RequireNewName() {
        std::string name = RequireName();
        if (ctx_.assets && ctx_.assets->Find<A>(name))
            Fail("name", std::string("another ") + A::kKind + " is named \"" + name + "\"");
        return name;
    }

    // Calls fn for every record of the list under `key` (absent: no calls).
    void ForEach(const char* key, const std::function<void(ManifestEntry&, size_t)>& fn);

    [[noreturn]] void Fail(const char* key, const std::string& why);
    [[noreturn]] void FailHere(const std::string& why);
    // Fails on any key that no Read/Require/At/ForEach asked for.
    void Finish();

    // Field path of a key of this record, for failing later with FailAt.
    std::string Path(const char* key) const;
    [[noreturn]] void FailAt(const std::string& path, const std::string& why);

    FieldContext& Context() { return ctx_; }
    World& GetWorld() { return *ctx_.world; }

private:
    const Json* Find(std::string_view key) const;

    struct Scope {
        Scope(ManifestEntry& e, const char* key);
        ~Scope();
        FieldContext& ctx;
        std::string saved;
    };

    const Json& j_;
    FieldContext& ctx_;
    std::string where_;
    std::vector<std::string_view> used_;
};

}  // namespace engine
