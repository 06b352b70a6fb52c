/*
 * Counts each review request and traces it, showing no prompt.
 */
#include "services/StoreReview.h"

namespace services {

void LocalStoreReview::RequestReview() {
    ++requests_;
    sinks_.Trace("review requested");
}

}  // namespace services
