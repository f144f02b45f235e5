// The application environment: made at start, it reads the program's settings and data folders, makes
// the program-wide objects and fills the model's default block; at exit it writes the settings back.
// The PowerPoint import's guide setting goes to it.
#include <memory>

#include "composition/src/binders.h"
#include "docmodel/catalogues.h"
#include "docmodel/context.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "pptimport/ppt_convert.h"
#include "shell/app_environment.h"
#include "shell/program_objects.h"

namespace composition::detail {

namespace {

struct ShellState {
    std::unique_ptr<platform::MemorySettingsStore> scratch;  // when the profile is not used
    platform::SettingsStore* store = nullptr;
    std::unique_ptr<shell::CAppEnvironment> environment;
};

void Bind(Engine& engine, const RootOptions& options, SavedSlots& saved) {
    saved.Set(shell::ProgramObjectsMaker(), &shell::MakeProgramObjects);

    auto state = std::make_shared<ShellState>();
    if (options.programSettings) {
        state->store = &platform::Services::Current().Settings();
    } else {
        state->scratch = std::make_unique<platform::MemorySettingsStore>();
        state->store = state->scratch.get();
    }
    docmodel::Context& docs = *engine.Docs();
    state->environment = std::make_unique<shell::CAppEnvironment>(platform::Services::Current(), *state->store,
                                                                  docs.environment, &docs.hooks);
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
    saved.Set(pptimport::GuideLineShowSetter(), [&env](uint16_t value) { env.SetGuideLineShow(value); });
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    shell::CAppEnvironment* env = shell::TheEnvironment();
    out.push_back({"docmodel.environment", env && &env->doc() == &engine.Docs()->environment});
    out.push_back({"shell.programObjects",
                   shell::ProgramObjectsMaker() == &shell::MakeProgramObjects && env && env->programObjects()});
    out.push_back({"docmodel.catalogues", docmodel::CurrentCatalogues() != nullptr});
    out.push_back({"pptimport.guideLineShow", env && static_cast<bool>(pptimport::GuideLineShowSetter())});
}

}  // namespace

Binder ShellBinder() {
    return {"shell", Bind, Report};
}

}  // namespace composition::detail
