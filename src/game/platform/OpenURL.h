#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Opens a link from an interface button (wired in content to the handler
// "_OpenURL" with the link as its text). The link handler of the run decides
// which links it takes; nothing here runs a shell or writes the link anywhere.
class OpenURL : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<OpenURL>& d) { d.Handler("_OpenURL", &OpenURL::OpenLink); }

    // The content's "_OpenURL" (a leading underscore and a capital are not ours
    // to use as a name in C++).
    void OpenLink(const std::string& url);
};

// Opens the game's page in the application store (the review prompt's "OK").
// The link is a setting of the installation; false, with a warning that does
// not repeat it, when it is not set or not taken.
bool OpenStorePage(engine::World& world);

}  // namespace game
