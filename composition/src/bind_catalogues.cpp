// The document model's catalogues and gradient presets, as the page view draws their previews, and
// the model's hooks that use them: pattern colours, the basic masters of old files' rebuilt masters.
// The environment makes the catalogues themselves at start (shell's program objects).
#include "composition/readers.h"
#include "composition/src/binders.h"
#include "docmodel/catalogues.h"
#include "docmodel/designs.h"
#include "docmodel/native_reader.h"
#include "docmodel/palettes.h"
#include "render/gradient_fill.h"
#include "render/context.h"
#include "render/kbitmap.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

bool SaveThumbnail(const platform::Picture& picture, const std::filesystem::path& path) {
    return render::SaveCatalogueThumbnail(picture, path) != 0;
}

// The previews draw documents made in the engine's context while it lives, with the engine's render
// context; a file's preview reads PowerPoint files with the reader the root hands down.
docmodel::CatalogueRenderer PreviewsOf(std::weak_ptr<docmodel::Context> docs, std::shared_ptr<render::RenderContext> render,
                                      docmodel::FileImporter powerPoint) {
    return {[docs, render](int index, int width, int height) {
                return render::DesignPreviewPicture(index, width, height, docs.lock(), render);
            },
            [docs, render, powerPoint = std::move(powerPoint)](const std::filesystem::path& file, int width, int height) {
                return render::FilePreviewPicture(file, width, height, powerPoint, docs.lock(), render);
            },
            SaveThumbnail};
}

void Bind(Engine& engine, const RootOptions&, SavedSlots& saved) {
    saved.Set(docmodel::CatalogueRenderers(), PreviewsOf(engine.Docs(), engine.Render(), FileReaders(engine).powerPoint));
    saved.Set(docmodel::PresetPreviews(), render::GradientPresetPreview);
}

void Report(const Engine&, std::vector<SeamState>& out) {
    using Save = bool(const platform::Picture&, const std::filesystem::path&);
    using Preset = std::optional<platform::Picture>(const docmodel::FillRecord&, int, int);
    out.push_back({"docmodel.catalogueRenderers",
                   docmodel::CatalogueRenderers().design && docmodel::CatalogueRenderers().file &&
                       BoundTo<Save>(docmodel::CatalogueRenderers().save, &SaveThumbnail)});
    out.push_back({"docmodel.presetPreviews", BoundTo<Preset>(docmodel::PresetPreviews(), &render::GradientPresetPreview)});
}

}  // namespace

Binder CataloguesBinder() {
    return {"catalogues", Bind, Report};
}

}  // namespace composition::detail
