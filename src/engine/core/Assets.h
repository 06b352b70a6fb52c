#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/KindId.h"

namespace engine {

// Base of everything a manifest declares: sprites, clips, fonts, videos,
// controllers, texts, and the kinds the layers above add. Each kind has a
// static `kKind` naming it in messages ("sprite", "clip").
struct Asset {
    std::string name;
    virtual ~Asset() = default;
};

// Owned by the world; assets never go away during a run, so plain pointers to
// them are safe anywhere.
class AssetStore {
public:
    template <class T>
    T& Add(std::unique_ptr<T> asset) {
        Bucket& bucket = BucketFor(KindIdOf<std::remove_cv_t<T>>());
        // Replacing would free an asset that others may point at.
        auto [it, fresh] = bucket.byName.try_emplace(asset->name);
        if (!fresh) throw std::invalid_argument("asset \"" + asset->name + "\" is added twice");
        T& ref = *asset;
        it->second = std::move(asset);
        bucket.order.push_back(&ref);
        return ref;
    }
    template <class T>
    const T* Find(std::string_view name) const {
        const Bucket* b = BucketOf(KindIdOf<std::remove_cv_t<T>>());
        if (!b) return nullptr;
        auto it = b->byName.find(name);
        return it == b->byName.end() ? nullptr : static_cast<const T*>(it->second.get());
    }
    template <class T>
    T* FindMutable(std::string_view name) {
        return const_cast<T*>(Find<T>(name));
    }
    template <class T>
    std::vector<const T*> All() const {
        std::vector<const T*> out;
        if (const Bucket* b = BucketOf(KindIdOf<std::remove_cv_t<T>>()))
            for (auto* a : b->order) out.push_back(static_cast<const T*>(a));
        return out;
    }

private:
    struct Bucket {
        std::map<std::string, std::unique_ptr<Asset>, std::less<>> byName;
        std::vector<Asset*> order;
    };
    // Indexed by the kind's small number: field reads look assets up all
    // through scene building, and a number beats hashing the type's name.
    const Bucket* BucketOf(KindId kind) const {
        return kind < byKind_.size() ? byKind_[kind].get() : nullptr;
    }
    Bucket& BucketFor(KindId kind) {
        if (kind >= byKind_.size()) byKind_.resize(kind + 1);
        if (!byKind_[kind]) byKind_[kind] = std::make_unique<Bucket>();
        return *byKind_[kind];
    }
    std::vector<std::unique_ptr<Bucket>> byKind_;
};

}  // namespace engine
