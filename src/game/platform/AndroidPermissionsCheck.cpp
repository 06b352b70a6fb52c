#include "game/platform/AndroidPermissionsCheck.h"

#include "engine/core/World.h"
#include "game/platform/PlatformServices.h"

namespace game {

void AndroidPermissionsCheck::OnCreate() {
    engine::World& world = GetWorld();
    const engine::PlatformInfo& platform = world.GetPlatform();
    GetLog().Error("Operating System: " + platform.operatingSystem);
    if (platform.operatingSystem.find("API-23") == std::string::npos) return;
    // Off Android there is nothing to ask for: the test counts as passed.
    if (platform.platform != engine::Platform::Android) return;
    services::Services* s = FindServices(world);
    if (!s || s->permissions.IsGranted(STORAGE_PERMISSION)) return;

    // The outcome may come after this component is gone; then nobody is left to tell.
    engine::Ref<AndroidPermissionsCheck> self(this);
    auto report = [self](const char* text) {
        return [self, text](const std::string&) {
            if (AndroidPermissionsCheck* c = self.Get()) c->GetLog().Error(text);
        };
    };
    s->permissions.Request({STORAGE_PERMISSION}, services::PermissionCallbacks{
                                                     report("Permission Granted"),
                                                     report("Permission Denied"),
                                                     report("Permission Denied And Dont Ask Again"),
                                                 });
}

}  // namespace game
