#include "adventure/Cursor.h"

#include "adventure/Framework.h"
#include "engine/core/World.h"

namespace adventure {

void Cursor::SetCustomPicture(const std::string& picture) {
    if (picture == customPicture_) return;
    customPicture_ = picture;
    if (world_.GetTrace().Enabled())
        world_.GetTrace().Add("cursor custom " + (picture.empty() ? std::string("none") : picture));
}

Cursor::Shown Cursor::Current() const {
    if (HasCustomPicture()) return Shown::Custom;
    Framework& fw = Framework::Of(world_);
    if (!fw.IsOn() || fw.GetGameState() != GameState::Normal) return Shown::Wait;
    if (walkAllowed_ && !fw.GetActiveHotspot()) return Shown::Walk;
    return Shown::Normal;
}

}  // namespace adventure
