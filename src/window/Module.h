#pragma once
#include <filesystem>
#include <string>

#include "window/WindowApp.h"

namespace engine {
class World;
}

namespace window {

// What the window front end's module gives the executable that loads it. The
// two are built together; the version tells a module file of another make of
// this table from ours.
struct ModuleEntry {
    int version;
    int (*runWindow)(const WindowOptions& options);
    std::string (*writeScreenshot)(engine::World& world, const std::filesystem::path& file);
};

inline constexpr int kModuleVersion = 1;
// The name the module's ModuleEntry is found under.
inline constexpr const char* kModuleEntrySymbol = "brambleon_window_module";

}  // namespace window
