#pragma once
#include <string>

namespace window {
struct ModuleEntry;
}

namespace app {

// The window front end, from its module beside the executable, loaded on the
// first call: only `window` and a `screenshot` line need SDL and its helpers,
// so no other run pays for loading them. Null when it cannot be loaded, with
// the reason in `why` (a missing file is named).
const window::ModuleEntry* LoadWindowModule(std::string* why);

}  // namespace app
