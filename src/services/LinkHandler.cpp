/*
 * Decides whether a link may be opened, then records it and passes it to the platform. The store
 * page goes through the same OpenUrl path as other links, so the scheme list applies to it too.
 * Refusals travel back as a reason text, which becomes a warning without the link itself.
 */
#include "services/LinkHandler.h"

#include <algorithm>
#include <cctype>

namespace services {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool IsAllowedLink(std::string_view url, const std::vector<std::string>& schemes, std::string* why) {
    if (url.empty()) return Refuse(why, "the link is empty");
    if (url.size() > 4096) return Refuse(why, "the link is too long");
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Leaves only the bytes 0x21 to 0x7e, so the later steps deal with visible ASCII alone.
        if (u <= 0x20 || u >= 0x7f) return Refuse(why, "the link has spaces, control or non-ASCII characters");
        if (c == '\\') return Refuse(why, "the link has a backslash");
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return Refuse(why, "the link has no scheme");
    for (size_t i = 0; i < colon; ++i)
        if (!IsSchemeChar(url[i], i == 0)) return Refuse(why, "the link has no scheme");
    const std::string scheme = Lower(url.substr(0, colon));
    if (std::none_of(schemes.begin(), schemes.end(), [&](const std::string& s) { return Lower(s) == scheme; }))
        return Refuse(why, "scheme \"" + scheme + "\" is not allowed");
    std::string_view rest = url.substr(colon + 1);
    if (rest.empty()) return Refuse(why, "the link has nothing after its scheme");
    if (rest.starts_with("//")) {
        // The host part ends at the first slash, question mark or hash: "//host/a?b" gives "host".
        // With none of them the count stays huge and substr takes the rest. An @ further along, in
        // a path or query, is therefore accepted.
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        if (authority.empty()) return Refuse(why, "the link has no host");
        if (authority.find('@') != std::string_view::npos) return Refuse(why, "the link carries credentials");
    } else if (scheme == "http" || scheme == "https") {
        // Other allowed schemes may do without a host, as mailto does.
        return Refuse(why, "the link has no host");
    }
    return true;
}

LocalLinkHandler::LocalLinkHandler(const ServiceSettings& settings, ServiceSinks sinks)
    : sinks_(std::move(sinks)), schemes_(settings.linkSchemes), storePageLink_(settings.storePageLink) {}

bool LocalLinkHandler::OpenStorePage() {
    if (storePageLink_.empty()) {
        sinks_.Warning("Link handler: no store page link is set");
        return false;
    }
    return OpenUrl(storePageLink_);
}

bool LocalLinkHandler::OpenUrl(const std::string& url) {
    std::string why;
    if (!IsAllowedLink(url, schemes_, &why)) {
        sinks_.Warning("Link handler: refused a link: " + why);
        return false;
    }
    // Traced and recorded before the opener runs, so Opened also lists links the platform then
    // failed to open. With no opener set, an accepted link counts as a success.
    sinks_.Trace("link " + url);
    opened_.push_back(url);
    if (opener_ && !opener_(url)) {
        sinks_.Warning("Link handler: the platform could not open the link");
        return false;
    }
    return true;
}

}  // namespace services
