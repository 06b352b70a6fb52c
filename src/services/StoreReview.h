#pragma once
#include "services/Callbacks.h"

namespace services {

// The store-review prompt: the platform decides whether it shows.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void RequestReview() = 0;
};

class LocalStoreReview final : public StoreReview {
public:
    explicit LocalStoreReview(ServiceSinks sinks) : sinks_(std::move(sinks)) {}
    void RequestReview() override;
    int Requests() const { return requests_; }

private:
    ServiceSinks sinks_;
    int requests_ = 0;
};

}  // namespace services
