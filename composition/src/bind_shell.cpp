// The application environment: made at start, it reads the program's settings and data folders, makes
// the program-wide objects and fills the model's default block; at exit it writes the settings back.
// The PowerPoint import's guide setting goes to it.
#include <memory>

#include "composition/src/binders.h"
#include "docmodel/catalogues.h"
#include "docmodel/environment.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/app_environment.h"
#include "shell/program_objects.h"

namespace composition::detail {

namespace {

struct ShellState {
    std::unique_ptr<platform::MemorySettingsStore> scratch;  // when the profile is not used
    platform::SettingsStore* store = nullptr;
    std::unique_ptr<shell::CAppEnvironment> environment;
};

void Bind(const RootOptions& options, SavedSlots& saved) {
    saved.Set(shell::ProgramObjectsMaker(), &shell::MakeProgramObjects);
    saved.Then([doc = docmodel::Environment()] { docmodel::Environment() = doc; });

    auto state = std::make_shared<ShellState>();
    if (options.programSettings) {
        state->store = &platform::Services::Current().Settings();
    } else {
        state->scratch = std::make_unique<platform::MemorySettingsStore>();
        state->store = state->scratch.get();
    }
    state->environment = std::make_unique<shell::CAppEnvironment>(platform::Services::Current(),
                                                                  *state->store, docmodel::Environment());
    shell::CAppEnvironment& env = *state->environment;
    saved.Then([state] {
        state->environment->SaveProgramSettings();
        state->environment.reset();
        if (auto* ini = dynamic_cast<platform::IniSettingsStore*>(state->store)) ini->Flush();
    });
    env.LoadProgramSettings();
    env.InitDefaultFontName();
    env.SetProgramRun(options.programSettings);
    env.LoadProgramData(options.programFolder.empty() ? platform::Services::Current().ProgramFolder()
                                                      : options.programFolder);
    saved.Set(shell::TheEnvironment(), &env);
}

void Report(std::vector<SeamState>& out) {
    shell::CAppEnvironment* env = shell::TheEnvironment();
    out.push_back({"docmodel.environment", env && &env->doc() == &docmodel::Environment()});
    out.push_back({"shell.programObjects",
                   shell::ProgramObjectsMaker() == &shell::MakeProgramObjects && env && env->programObjects()});
    out.push_back({"docmodel.catalogues", docmodel::CurrentCatalogues() != nullptr});
}

}  // namespace

Binder ShellBinder() {
    return {"shell", Bind, Report};
}

}  // namespace composition::detail
