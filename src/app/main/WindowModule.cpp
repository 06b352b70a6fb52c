#include "app/main/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "window/Module.h"

#ifndef BRAMBLEON_WINDOW_MODULE
#define BRAMBLEON_WINDOW_MODULE "brambleon-window.so"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

struct Loaded {
    const window::ModuleEntry* entry = nullptr;
    std::string why;
};

Loaded Load() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {nullptr, "cannot find where the executable is: " + ec.message()};
    const fs::path file = self.parent_path() / BRAMBLEON_WINDOW_MODULE;
    if (!fs::exists(file, ec))
        return {nullptr, "the window front end is missing: there is no " + file.string() +
                             " (it is built with the target brambleon; build it again)"};
    // Every symbol bound now: a module that does not fit this executable fails here, not mid-game.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        return {nullptr, "the window front end " + file.string() + " cannot be loaded: " +
                             (error ? error : "no reason given")};
    }
    // Never closed: SDL keeps threads and exit handlers of its own until the process ends.
    const auto* entry = static_cast<const window::ModuleEntry*>(::dlsym(handle, window::kModuleEntrySymbol));
    if (!entry || entry->version != window::kModuleVersion)
        return {nullptr, file.string() + " is not the window front end of this build (build the target brambleon again)"};
    return {entry, ""};
}

}  // namespace

const window::ModuleEntry* LoadWindowModule(std::string* why) {
    static const Loaded loaded = Load();
    if (!loaded.entry && why) *why = loaded.why;
    return loaded.entry;
}

}  // namespace app
