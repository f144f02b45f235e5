// The document model's catalogues and gradient presets, as the page view draws their previews, and
// the model's hooks that use them: pattern colours, the basic masters of old files' rebuilt masters.
// The environment makes the catalogues themselves at start (shell's program objects).
#include "composition/src/binders.h"
#include "docmodel/catalogues.h"
#include "docmodel/designs.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/palettes.h"
#include "render/gradient_fill.h"
#include "render/kbitmap.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

bool SaveThumbnail(const platform::Picture& picture, const std::filesystem::path& path) {
    return render::SaveCatalogueThumbnail(picture, path) != 0;
}

void Bind(const RootOptions&, SavedSlots& saved) {
    // The file previews come once the engine's readers are there (BindFilePreviews).
    saved.Set(docmodel::CatalogueRenderers(),
              docmodel::CatalogueRenderer{render::DesignPreviewPicture, {}, SaveThumbnail});
    saved.Set(docmodel::PresetPreviews(), render::GradientPresetPreview);
    saved.Set(docmodel::Hooks().patternColour, &docmodel::CataloguePatternColour);
}

void Report(std::vector<SeamState>& out) {
    using Design = std::optional<platform::Picture>(int, int, int);
    using Save = bool(const platform::Picture&, const std::filesystem::path&);
    using Preset = std::optional<platform::Picture>(const docmodel::FillRecord&, int, int);
    out.push_back({"docmodel.patternColour", BoundTo(docmodel::Hooks().patternColour, &docmodel::CataloguePatternColour)});
    out.push_back({"docmodel.catalogueRenderers",
                   BoundTo<Design>(docmodel::CatalogueRenderers().design, &render::DesignPreviewPicture) &&
                       static_cast<bool>(docmodel::CatalogueRenderers().file) &&
                       BoundTo<Save>(docmodel::CatalogueRenderers().save, &SaveThumbnail)});
    out.push_back({"docmodel.presetPreviews", BoundTo<Preset>(docmodel::PresetPreviews(), &render::GradientPresetPreview)});
}

}  // namespace

Binder CataloguesBinder() {
    return {"catalogues", Bind, Report};
}

void BindFilePreviews(SavedSlots& saved, docmodel::FileImporter powerPoint) {
    // A file's preview reads PowerPoint files with the reader the engine hands down.
    saved.Set(docmodel::CatalogueRenderers().file,
              [powerPoint = std::move(powerPoint)](const std::filesystem::path& file, int width, int height) {
                  return render::FilePreviewPicture(file, width, height, powerPoint);
              });
}

}  // namespace composition::detail
