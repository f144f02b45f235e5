/*
 * Owns the catalogues, gradient presets and palettes in one process-wide holder and lends raw
 * pointers to them to the document model's globals. They are created together once the pattern
 * library has been loaded, and freed together by the teardown. Palette calls go through a look-up
 * by slot that gives null while nothing exists; they then report failure or no colours, or do
 * nothing.
 */
#include "shell/program_objects.h"

#include <optional>

#include "docmodel/catalogues.h"
#include "docmodel/designs.h"
#include "docmodel/palettes.h"
#include "render/pattern_fill.h"

namespace shell {

namespace {

struct Resources {
    std::unique_ptr<docmodel::Catalogues> catalogues;
    std::unique_ptr<docmodel::GradientPresets> presets;
    // One per slot, empty until the environment reads their files; the custom one is the current
    // palette.
    std::unique_ptr<docmodel::ColourPalette> palettes[5];
};
std::unique_ptr<Resources>& Current() {
    // Made at the first call and empty until MakeCatalogues fills it; FreeCatalogues empties it
    // again.
    static std::unique_ptr<Resources> current;
    return current;
}

void MakeCatalogues(const std::filesystem::path& program, const std::filesystem::path& shared) {
    auto r = std::make_unique<Resources>();
    r->catalogues = std::make_unique<docmodel::Catalogues>(
        program, shared.empty() ? docmodel::SharedTemplateFolder(program) : shared);
    r->presets = std::make_unique<docmodel::GradientPresets>(program.empty() ? std::filesystem::path{} : program);
    for (auto& palette : r->palettes) palette = std::make_unique<docmodel::ColourPalette>();
    docmodel::CurrentCatalogues() = r->catalogues.get();
    docmodel::Designs().currentPalette = r->palettes[static_cast<size_t>(PaletteSlot::Custom)].get();
    docmodel::Designs().basicMasterFile = program.empty() ? std::filesystem::path{} : program / "basic.mas";
    // Moving the pointer does not move the Resources object, so the addresses lent out above stay
    // valid. It comes last because it frees an earlier set, which the globals must no longer point
    // to by then.
    Current() = std::move(r);
}

void FreeCatalogues() {
    // The globals are cleared before the holder lets go, so they do not point to freed objects.
    docmodel::CurrentCatalogues() = nullptr;
    docmodel::Designs() = {};
    Current().reset();
}

class ProgramObjectSet final : public ProgramObjects {
  public:
    void CreateCatalogues(const ProgramFolders& folders) override {
        // An unset user folder is passed on as no value at all rather than as an empty path.
        std::optional<std::filesystem::path> custom;
        if (!folders.userData.empty()) custom = folders.userData;
        render::PatternLibrary().Load(folders.program, custom);
        MakeCatalogues(folders.program, folders.sharedTemplates);
    }
    void CreateSoundCatalogue(const ProgramFolders&) override {}
    bool KeepsPalettes() const override { return true; }
    bool LoadPalette(PaletteSlot slot, const std::filesystem::path& file) override {
        docmodel::ColourPalette* palette = ProgramPalette(slot);
        // Fails for a slot without a palette; otherwise only a result of 1 counts as loaded.
        return palette && palette->Load(file) == 1;
    }
    int PaletteColourCount(PaletteSlot slot) const override {
        const docmodel::ColourPalette* palette = ProgramPalette(slot);
        return palette ? palette->GetCount() : 0;
    }
    void SetBuiltInColours(PaletteSlot slot) override {
        if (docmodel::ColourPalette* palette = ProgramPalette(slot)) palette->SetDefault();
    }
    void SetPaletteFile(PaletteSlot slot, const std::filesystem::path& file) override {
        if (docmodel::ColourPalette* palette = ProgramPalette(slot)) palette->SetPath(file);
    }
    void Teardown() override {
        FreeCatalogues();
        render::PatternLibrary().Free();
    }
};

}  // namespace

std::unique_ptr<ProgramObjects> MakeProgramObjects() {
    return std::make_unique<ProgramObjectSet>();
}

docmodel::ColourPalette* ProgramPalette(PaletteSlot slot) {
    // The slot's number is used as the index without a check, so it must be 0 to 4. The pointer is
    // borrowed and ends with the next creation or teardown.
    return Current() ? Current()->palettes[static_cast<size_t>(slot)].get() : nullptr;
}

}  // namespace shell
