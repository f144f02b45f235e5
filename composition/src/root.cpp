#include "composition/root.h"

#include "composition/readers.h"
#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "docmodel/frame_cache.h"
#include "docmodel/velmar_doc.h"
#include "editing/context.h"
#include "platform/services.h"
#include "platform/temp_files.h"
#include "pptimport/context.h"
#include "render/context.h"
#include "richtext/context.h"
#include "shell/context.h"
#include "slideshow/context.h"

namespace composition {
namespace detail {
namespace {

const std::vector<Binder>& Binders() {
    // Lower subsystems first; each later binder may rely on what the earlier ones bound.
    static const std::vector<Binder> binders = {
        ScreenBinder(),  DocHooksBinder(), NativeReadBinder(), RichTextBinder(), RenderBinder(),
        ObjectTextBinder(), CataloguesBinder(), CreationBinder(), ShellBinder(),
        ViewBinder(),    EditingBinder(),
    };
    return binders;
}

}  // namespace
}  // namespace detail

Engine::Engine(const RootOptions& options)
    : services_(platform::Services::Current()),
      frames_(std::make_shared<docmodel::FrameCache>()),
      docs_(std::make_shared<docmodel::Context>()),
      render_(std::make_shared<render::RenderContext>()),
      text_(std::make_shared<richtext::TextContext>()),
      shell_(std::make_unique<shell::ShellContext>()),
      editing_(std::make_shared<editing::EditingContext>()),
      temporaryFiles_(std::make_shared<platform::TemporaryFiles>(services_.TempFolder())),
      imports_(detail::MakeImportContext(services_, temporaryFiles_)),
      saved_(std::make_unique<detail::SavedSlots>()) {
    for (const auto& b : detail::Binders()) b.bind(*this, options, *saved_);
    detail::GiveImportsTheEnvironment(*imports_, shell_->environment.get());
    // Once the environment has read the program's palettes.
    show_ = detail::MakeShowContext(services_);
}

Engine::~Engine() {
    // The environment goes with the engine: a reader kept past it no longer reaches it.
    imports_->guideLineShow = nullptr;
    saved_->Restore();
}

void Engine::Adopt(docmodel::CVelmarDoc& doc) const {
    doc.GetBinCache().SetFrameCache(frames_);
}

std::vector<SeamState> SeamReport(const Engine& engine) {
    std::vector<SeamState> out;
    for (const auto& b : detail::Binders()) b.report(engine, out);
    return out;
}

}  // namespace composition
