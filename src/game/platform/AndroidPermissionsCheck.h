#pragma once
#include "engine/core/Component.h"

namespace game {

// Asks for the storage permission on Android 6.0 (API level 23), once, when it
// is created. The outcome is only logged: the game goes on either way.
class AndroidPermissionsCheck : public engine::Component {
public:
    static constexpr const char* STORAGE_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";

    static void Describe(engine::TypeBuilder<AndroidPermissionsCheck>&) {}
    void OnCreate() override;
};

}  // namespace game
