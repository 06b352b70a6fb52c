#include "window/Module.h"

#include "window/Screenshot.h"

// Looked up by name by the executable, so not a C++ name.
extern "C" const window::ModuleEntry brambleon_window_module;

extern "C" const window::ModuleEntry brambleon_window_module{window::kModuleVersion, window::RunWindow,
                                                             window::WriteScreenshot};
