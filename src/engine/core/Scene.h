#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KindId.h"

namespace engine {

class Object;

// A scene's identity as the active-scene-changed notification reports it; a
// value, so it stays readable after the scene itself is gone.
struct SceneRef {
    std::string name;
    int buildIndex = -1;
    uint64_t handle = 0;  // 0: no scene
    bool operator==(const SceneRef&) const = default;
};

class Scene {
public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsPersistent() const { return persistent_; }
    uint64_t Handle() const { return handle_; }
    const std::string& File() const { return file_; }
    SceneRef Ref() const { return {name_, buildIndex_, handle_}; }
    const std::vector<Object*>& Roots() const { return roots_; }
    // True while the content loader only checks the scene, without running it.
    bool IsValidating() const { return validating_; }

    // Per-scene data of the layers above (local variables, walkable area...),
    // made on first use and gone with the scene.
    template <class T>
    T& Data() {
        const KindId k = KindIdOf<T>();
        if (data_.size() <= k) data_.resize(k + 1);
        auto& slot = data_[k];
        if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }
    template <class T>
    T* FindData() const {
        const KindId k = KindIdOf<T>();
        return k < data_.size() ? static_cast<T*>(data_[k].get()) : nullptr;
    }

private:
    friend class World;
    friend class Object;
    friend class SceneReader;
    friend class ContentScope;
    friend class LiveLists;
    std::string name_;
    std::string file_;
    int buildIndex_ = -1;
    uint64_t handle_ = 0;
    bool persistent_ = false;
    bool validating_ = false;
    std::vector<Object*> roots_;
    std::vector<std::shared_ptr<void>> data_;  // by KindId: read every frame, so no hashing
};

}  // namespace engine
