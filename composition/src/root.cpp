#include "composition/root.h"

#include "composition/readers.h"
#include "composition/src/binders.h"
#include "docmodel/frame_cache.h"
#include "docmodel/velmar_doc.h"
#include "platform/services.h"
#include "platform/temp_files.h"
#include "pptimport/context.h"

namespace composition {
namespace detail {
namespace {

const std::vector<Binder>& Binders() {
    // Lower subsystems first; each later binder may rely on what the earlier ones bound.
    static const std::vector<Binder> binders = {
        ScreenBinder(),  DocHooksBinder(), NativeReadBinder(), RichTextBinder(), RenderBinder(),
        ObjectTextBinder(), CataloguesBinder(), CreationBinder(), ShellBinder(),
        ViewBinder(),    EditingBinder(),  SlideShowBinder(),  ViewerShowBinder(),
    };
    return binders;
}

}  // namespace
}  // namespace detail

Engine::Engine(const RootOptions& options)
    : frames_(std::make_shared<docmodel::FrameCache>()),
      temporaryFiles_(std::make_shared<platform::TemporaryFiles>(platform::Services::Current().TempFolder())),
      imports_(detail::MakeImportContext(temporaryFiles_)),
      saved_(std::make_unique<detail::SavedSlots>()) {
    for (const auto& b : detail::Binders()) b.bind(options, *saved_);
    detail::GiveImportsTheEnvironment(*imports_);
    detail::BindFilePreviews(*saved_, FileReaders(*this).powerPoint);
}

Engine::~Engine() {
    // The environment goes with the engine: a reader kept past it no longer reaches it.
    imports_->guideLineShow = nullptr;
    saved_->Restore();
}

void Engine::Adopt(docmodel::CVelmarDoc& doc) const {
    doc.GetBinCache().SetFrameCache(frames_);
}

std::vector<SeamState> SeamReport() {
    std::vector<SeamState> out;
    for (const auto& b : detail::Binders()) b.report(out);
    return out;
}

}  // namespace composition
