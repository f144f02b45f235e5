// The screen resolution, bound first: one cache, the painters' one, which geometry reads and the
// model copies. Then, last, the application environment: made at start, it reads the program's
// settings and data folders and fills the model's default block; at exit it writes the settings back.
#include <filesystem>
#include <memory>
#include <optional>

#include "composition/src/binders.h"
#include "docmodel/environment.h"
#include "docmodel/palettes.h"
#include "geometry/screen.h"
#include "platform/font.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "render/pattern_fill.h"
#include "render/seams.h"
#include "shell/app_environment.h"

namespace composition::detail {

namespace {

struct ShellState {
    std::unique_ptr<platform::MemorySettingsStore> scratch;  // when the profile is not used
    platform::SettingsStore* store = nullptr;
    std::unique_ptr<shell::CAppEnvironment> environment;
    docmodel::DocEnvironment savedDoc;
};
std::unique_ptr<ShellState> g_state;

int CachedScreenDpi() {
    return GetScreenLogPixelsY(FALSE, nullptr);
}

int g_savedDocDpi = 96;
bool g_fixedDpi = false;

// First of all binders: every later one may lay out or draw at the screen's resolution.
void BindScreen(const RootOptions& options) {
    if (options.screenDpi > 0) {
        platform::SetFixedScreenDpi(options.screenDpi);
        g_fixedDpi = true;
    }
    const int dpi = GetScreenLogPixelsY(TRUE, nullptr);
    geometry::SetScreenLogPixelsYSource(CachedScreenDpi);
    g_savedDocDpi = docmodel::Environment().screenDpi;
    docmodel::Environment().screenDpi = dpi;
}

void UnbindScreen() {
    geometry::SetScreenLogPixelsYSource(nullptr);
    if (g_fixedDpi) platform::SetFixedScreenDpi(0);
    g_fixedDpi = false;
    GetScreenLogPixelsY(TRUE, nullptr);
    docmodel::Environment().screenDpi = g_savedDocDpi;
}

void ReportScreen(std::vector<SeamState>& out) {
    const int dpi = GetScreenLogPixelsY(FALSE, nullptr);
    out.push_back({"environment.screenDpi", docmodel::Environment().screenDpi == dpi});
    out.push_back({"geometry.screenLogPixelsY", geometry::GetScreenLogPixelsYSource() == CachedScreenDpi});
    out.push_back({"render.screenLogPixelsY", dpi > 0});
}

}  // namespace

namespace {

// The program-wide objects: the model's catalogues, gradient presets and palettes, and the
// vector-pattern library, read from the program folder (and the custom patterns from the user data
// folder when one is set).
class RootProgramObjects final : public shell::ProgramObjects {
  public:
    void CreateCatalogues(const shell::ProgramFolders& folders) override {
        std::optional<std::filesystem::path> custom;
        if (!folders.userData.empty()) custom = folders.userData;
        render::PatternLibrary().Load(folders.program, custom);
        MakeProgramCatalogues(folders.program, folders.sharedTemplates);
    }
    void CreateSoundCatalogue(const shell::ProgramFolders&) override {}
    bool KeepsPalettes() const override { return true; }
    bool LoadPalette(shell::PaletteSlot slot, const std::filesystem::path& file) override {
        docmodel::ColourPalette* palette = ProgramPalette(slot);
        return palette && palette->Load(file) == 1;
    }
    int PaletteColourCount(shell::PaletteSlot slot) const override {
        const docmodel::ColourPalette* palette = ProgramPalette(slot);
        return palette ? palette->GetCount() : 0;
    }
    void SetBuiltInColours(shell::PaletteSlot slot) override {
        if (docmodel::ColourPalette* palette = ProgramPalette(slot)) palette->SetDefault();
    }
    void SetPaletteFile(shell::PaletteSlot slot, const std::filesystem::path& file) override {
        if (docmodel::ColourPalette* palette = ProgramPalette(slot)) palette->SetPath(file);
    }
    void Teardown() override {
        FreeProgramCatalogues();
        render::PatternLibrary().Free();
    }
};

std::unique_ptr<shell::ProgramObjects> MakeRootProgramObjects() {
    return std::make_unique<RootProgramObjects>();
}

shell::ProgramObjectsFactory g_savedMaker = nullptr;

}  // namespace

Binder ScreenBinder() {
    return {"screen resolution", BindScreen, UnbindScreen, ReportScreen};
}

void BindShell(const RootOptions& options) {
    g_state = std::make_unique<ShellState>();
    g_state->savedDoc = docmodel::Environment();
    g_savedMaker = shell::ProgramObjectsMaker();
    shell::ProgramObjectsMaker() = MakeRootProgramObjects;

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
    env.SetProgramRun(options.programSettings);
    env.LoadProgramData(options.programFolder.empty() ? platform::Services::Current().ProgramFolder()
                                                      : options.programFolder);
    shell::TheEnvironment() = &env;
}

void UnbindShell() {
    if (!g_state) return;
    shell::TheEnvironment() = nullptr;
    if (g_state->environment) g_state->environment->SaveProgramSettings();
    g_state->environment.reset();
    if (auto* ini = dynamic_cast<platform::IniSettingsStore*>(g_state->store)) ini->Flush();
    docmodel::Environment() = g_state->savedDoc;
    shell::ProgramObjectsMaker() = g_savedMaker;
    g_state.reset();
}

void ReportShell(std::vector<SeamState>& out) {
    out.push_back({"docmodel.environment", shell::TheEnvironment() != nullptr &&
                                               &shell::TheEnvironment()->doc() == &docmodel::Environment()});
    out.push_back({"shell.programObjects", shell::ProgramObjectsMaker() == MakeRootProgramObjects &&
                                               shell::TheEnvironment() && shell::TheEnvironment()->programObjects()});
}

}  // namespace composition::detail
