// The application environment: made at start, it reads the program's settings and data folders and
// fills the model's default block; at exit it writes the settings back. The screen resolution has
// one cache, the painters' one, which geometry and the model read.
#include <memory>

#include "composition/src/binders.h"
#include "docmodel/environment.h"
#include "geometry/screen.h"
#include "platform/font.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "render/seams.h"
#include "shell/app_environment.h"

namespace composition::detail {

namespace {

struct ShellState {
    std::unique_ptr<platform::MemorySettingsStore> scratch;  // when the profile is not used
    platform::SettingsStore* store = nullptr;
    std::unique_ptr<shell::CAppEnvironment> environment;
    docmodel::DocEnvironment savedDoc;
    bool fixedDpi = false;
};
std::unique_ptr<ShellState> g_state;

int CachedScreenDpi() {
    return GetScreenLogPixelsY(FALSE, nullptr);
}

}  // namespace

void BindShell(const RootOptions& options) {
    g_state = std::make_unique<ShellState>();
    g_state->savedDoc = docmodel::Environment();
    if (options.screenDpi > 0) {
        platform::SetFixedScreenDpi(options.screenDpi);
        g_state->fixedDpi = true;
    }
    const int dpi = GetScreenLogPixelsY(TRUE, nullptr);
    geometry::SetScreenLogPixelsYSource(CachedScreenDpi);
    docmodel::Environment().screenDpi = dpi;

    platform::SettingsStore* store = nullptr;
    if (options.programSettings) {
        store = &platform::Services::Current().Settings();
    } else {
        g_state->scratch = std::make_unique<platform::MemorySettingsStore>();
        store = g_state->scratch.get();
    }
    g_state->store = store;
    g_state->environment = std::make_unique<shell::CAppEnvironment>(*store, docmodel::Environment());
    shell::CAppEnvironment& env = *g_state->environment;
    env.LoadProgramSettings();
    env.InitDefaultFontName();
    env.LoadProgramData(platform::Services::Current().ProgramFolder());
    shell::TheEnvironment() = &env;
}

void UnbindShell() {
    if (!g_state) return;
    shell::TheEnvironment() = nullptr;
    if (g_state->environment) g_state->environment->SaveProgramSettings();
    g_state->environment.reset();
    if (auto* ini = dynamic_cast<platform::IniSettingsStore*>(g_state->store)) ini->Flush();
    geometry::SetScreenLogPixelsYSource(nullptr);
    if (g_state->fixedDpi) platform::SetFixedScreenDpi(0);
    GetScreenLogPixelsY(TRUE, nullptr);
    docmodel::Environment() = g_state->savedDoc;
    g_state.reset();
}

void ReportShell(std::vector<SeamState>& out) {
    const int dpi = GetScreenLogPixelsY(FALSE, nullptr);
    out.push_back({"docmodel.environment", shell::TheEnvironment() != nullptr &&
                                               &shell::TheEnvironment()->doc() == &docmodel::Environment()});
    out.push_back({"environment.screenDpi", docmodel::Environment().screenDpi == dpi});
    out.push_back({"geometry.screenLogPixelsY", geometry::GetScreenLogPixelsYSource() == CachedScreenDpi});
}

}  // namespace composition::detail
