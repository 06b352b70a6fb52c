#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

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
        auto& bucket = buckets_[std::type_index(typeid(T))];
        // Replacing would free an asset that others may point at.
        if (bucket.byName.count(asset->name))
            throw std::invalid_argument("asset \"" + asset->name + "\" is added twice");
        T& ref = *asset;
        bucket.order.push_back(asset.get());
        bucket.byName[asset->name] = std::move(asset);
        return ref;
    }
    template <class T>
    const T* Find(std::string_view name) const {
        auto b = buckets_.find(std::type_index(typeid(T)));
        if (b == buckets_.end()) return nullptr;
        auto it = b->second.byName.find(name);
        return it == b->second.byName.end() ? nullptr : static_cast<const T*>(it->second.get());
    }
    template <class T>
    T* FindMutable(std::string_view name) {
        return const_cast<T*>(Find<T>(name));
    }
    template <class T>
    std::vector<const T*> All() const {
        std::vector<const T*> out;
        auto b = buckets_.find(std::type_index(typeid(T)));
        if (b != buckets_.end())
            for (auto* a : b->second.order) out.push_back(static_cast<const T*>(a));
        return out;
    }

private:
    struct Bucket {
        std::map<std::string, std::unique_ptr<Asset>, std::less<>> byName;
        std::vector<Asset*> order;
    };
    std::unordered_map<std::type_index, Bucket> buckets_;
};

}  // namespace engine
