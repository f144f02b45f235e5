#pragma once
// What the engine that runs the shell holds for it: the running program's environment and the settings
// store it reads at start and writes back at exit. Made when the engine starts, gone when it stops; a
// program without an engine has no environment.
#include <memory>

#include "platform/settings.h"
#include "shell/app_environment.h"

namespace shell {

struct ShellContext {
    // The store when the user's profile is not used.
    std::unique_ptr<platform::MemorySettingsStore> scratch;
    platform::SettingsStore* store = nullptr;
    // The running program's environment; null while none runs.
    std::unique_ptr<CAppEnvironment> environment;
};

}  // namespace shell
