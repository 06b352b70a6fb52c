#pragma once
#include <memory>

namespace engine {

// Anything that can be pointed at by a weak reference: scene objects and
// components. The token dies with the target, so a Ref never dangles.
// The token is made on the first asking (most objects and components are
// never pointed at), on the frame thread like everything that asks.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;
    bool IsAlive() const { return !dead_; }
    std::weak_ptr<char> Token() const {
        if (!alive_ && !dead_) alive_ = std::make_shared<char>(0);
        return alive_;
    }

protected:
    void Kill() {
        dead_ = true;
        alive_.reset();
    }

private:
    mutable std::shared_ptr<char> alive_;
    bool dead_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = static_cast<const Tracked*>(target)->Token();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    void Reset() { ptr_ = nullptr; token_.reset(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
