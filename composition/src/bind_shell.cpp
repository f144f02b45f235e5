// The application environment, held in the engine's shell context: made at start, it reads the
// program's settings and data folders, makes the program-wide objects and fills the model's default
// block; at exit it writes the settings back.
// The PowerPoint import's guide setting goes to it.
#include <memory>

#include "composition/src/binders.h"
#include "docmodel/catalogues.h"
#include "docmodel/context.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/app_environment.h"
#include "shell/context.h"
#include "shell/program_objects.h"

namespace composition::detail {

namespace {

void Bind(Engine& engine, const RootOptions& options, SavedSlots& saved) {

    shell::ShellContext& state = engine.Shell();
    if (options.programSettings) {
        state.store = &engine.Services().Settings();
    } else {
        state.scratch = std::make_unique<platform::MemorySettingsStore>();
        state.store = state.scratch.get();
    }
    docmodel::Context& docs = *engine.Docs();
    state.environment = std::make_unique<shell::CAppEnvironment>(engine.Services(), *state.store,
                                                                 docs.environment, &docs.hooks);
    shell::CAppEnvironment& env = *state.environment;
    saved.Then([&state] {
        state.environment->SaveProgramSettings();
        state.environment.reset();
        if (auto* ini = dynamic_cast<platform::IniSettingsStore*>(state.store)) ini->Flush();
    });
    env.LoadProgramSettings();
    env.InitDefaultFontName();
    env.SetProgramRun(options.programSettings);
    env.LoadProgramData(options.programFolder.empty() ? engine.Services().ProgramFolder()
                                                      : options.programFolder,
                        &shell::MakeProgramObjects);
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    shell::CAppEnvironment* env = engine.Shell().environment.get();
    out.push_back({"docmodel.environment", env && &env->doc() == &engine.Docs()->environment});
    out.push_back({"shell.programObjects", env && env->programObjects()});
    out.push_back({"docmodel.catalogues", docmodel::CurrentCatalogues() != nullptr});
}

}  // namespace

Binder ShellBinder() {
    return {"shell", Bind, Report};
}

}  // namespace composition::detail
