// The program's catalogues, palettes and gradient presets, and the document model's hooks that use
// them: pattern colours, the basic masters of old files' rebuilt masters; the catalogues' previews. The environment makes them at start through
// MakeProgramCatalogues.
#include <memory>

#include "composition/src/binders.h"
#include "docmodel/catalogues.h"
#include "docmodel/designs.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/palettes.h"
#include "render/gradient_fill.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

struct Resources {
    std::unique_ptr<docmodel::Catalogues> catalogues;
    std::unique_ptr<docmodel::GradientPresets> presets;
    // One per slot, empty until the environment reads their files; the custom one is the current
    // palette.
    std::unique_ptr<docmodel::ColourPalette> palettes[5];
};
std::unique_ptr<Resources>& Current() {
    static std::unique_ptr<Resources> current;
    return current;
}

}  // namespace

void MakeProgramCatalogues(const std::filesystem::path& program, const std::filesystem::path& shared) {
    auto r = std::make_unique<Resources>();
    r->catalogues = std::make_unique<docmodel::Catalogues>(
        program, shared.empty() ? docmodel::SharedTemplateFolder(program) : shared);
    r->presets = std::make_unique<docmodel::GradientPresets>(program.empty() ? std::filesystem::path{} : program);
    for (auto& palette : r->palettes) palette = std::make_unique<docmodel::ColourPalette>();
    docmodel::CurrentCatalogues() = r->catalogues.get();
    docmodel::Designs().currentPalette = r->palettes[static_cast<size_t>(shell::PaletteSlot::Custom)].get();
    docmodel::Designs().basicMasterFile = program.empty() ? std::filesystem::path{} : program / "basic.mas";
    Current() = std::move(r);
}

docmodel::ColourPalette* ProgramPalette(shell::PaletteSlot slot) {
    return Current() ? Current()->palettes[static_cast<size_t>(slot)].get() : nullptr;
}

void FreeProgramCatalogues() {
    docmodel::CurrentCatalogues() = nullptr;
    docmodel::Designs() = {};
    Current().reset();
}

namespace {

void BindCatalogues(const RootOptions&) {
    docmodel::CatalogueRenderers() = {render::DesignPreviewPicture, render::FilePreviewPicture};
    docmodel::PresetPreviews() = render::GradientPresetPreview;
    docmodel::DocHooks& hooks = docmodel::Hooks();
    hooks.patternColour = [](const docmodel::FillRecord& fill, docmodel::ColorRecord& out) {
        const auto* pattern = std::get_if<docmodel::PatternFill>(&fill.body);
        docmodel::Catalogues* cats = docmodel::CurrentCatalogues();
        if (!pattern || !cats || !cats->patterns.GetItem(pattern->value30)) return false;
        out = cats->patterns.GetItemColorRecord(pattern->value30);
        return true;
    };
    // The three masters rebuilt for old files take the basic layouts, as an empty design does.
    docmodel::NativeHooks().applyDefaultMasterLayouts = [](docmodel::CVelmarDoc& doc) {
        docmodel::LoadBasicMasters(doc, 0, 3, true);
    };
}

void UnbindCatalogues() {
    docmodel::CatalogueRenderers() = {};
    docmodel::PresetPreviews() = {};
    docmodel::DocHooks& hooks = docmodel::Hooks();
    hooks.patternColour = {};
    docmodel::NativeHooks().applyDefaultMasterLayouts = {};
}

void ReportCatalogues(std::vector<SeamState>& out) {
    const docmodel::DocHooks& hooks = docmodel::Hooks();
    out.push_back({"docmodel.patternColour", static_cast<bool>(hooks.patternColour)});
    out.push_back({"docmodel.applyDefaultMasterLayouts",
                   static_cast<bool>(docmodel::NativeHooks().applyDefaultMasterLayouts)});
    out.push_back({"docmodel.catalogues", docmodel::CurrentCatalogues() != nullptr});
    out.push_back({"docmodel.catalogueRenderers",
                   static_cast<bool>(docmodel::CatalogueRenderers().design) &&
                       static_cast<bool>(docmodel::CatalogueRenderers().file)});
    out.push_back({"docmodel.presetPreviews", static_cast<bool>(docmodel::PresetPreviews())});
}

}  // namespace

Binder CataloguesBinder() {
    return {"catalogues", &BindCatalogues, &UnbindCatalogues, &ReportCatalogues};
}

}  // namespace composition::detail
