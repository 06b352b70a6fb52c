#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Callbacks.h"
#include "services/ServiceSettings.h"

namespace services {

// Opens links in the browser or the store application.
class LinkHandler {
public:
    virtual ~LinkHandler() = default;
    // False, with a warning, for a link that is refused or could not be opened.
    virtual bool OpenUrl(const std::string& url) = 0;
};

// Whether `url` is a well-formed link of one of `schemes` (compared without
// case). A link with spaces, control or non-ASCII bytes, backslashes, or
// credentials before its host is refused. On refusal, `why` says why without
// repeating the link, which may carry a token.
bool IsAllowedLink(std::string_view url, const std::vector<std::string>& schemes, std::string* why = nullptr);

// Checks links against the allowed schemes and records them; nothing is ever
// run through a shell. A front end that really opens links hands them to the
// platform through SetOpener (an exec with the link as one argument, or the
// platform's own call).
class LocalLinkHandler final : public LinkHandler {
public:
    using Opener = std::function<bool(const std::string& url)>;

    LocalLinkHandler(const ServiceSettings& settings, ServiceSinks sinks);

    void SetAllowedSchemes(std::vector<std::string> schemes) { schemes_ = std::move(schemes); }
    void SetStorePageLink(std::string link) { storePageLink_ = std::move(link); }
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

    // The game's page in the application store, from the settings.
    bool OpenStorePage();
    const std::vector<std::string>& Opened() const { return opened_; }

    bool OpenUrl(const std::string& url) override;

private:
    ServiceSinks sinks_;
    std::vector<std::string> schemes_;
    std::string storePageLink_;
    Opener opener_;
    std::vector<std::string> opened_;
};

}  // namespace services
