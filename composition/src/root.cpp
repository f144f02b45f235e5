#include "composition/root.h"

#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "docmodel/frame_cache.h"
#include "docmodel/velmar_doc.h"
#include "editing/context.h"
#include "platform/services.h"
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
        ObjectTextBinder(), CataloguesBinder(), CreationBinder(), PptImportBinder(), ShellBinder(),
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
      saved_(std::make_unique<detail::SavedSlots>(*this)) {
    for (const auto& b : detail::Binders()) b.bind(*this, options, *saved_);
    // Once the environment has read the program's palettes.
    show_ = detail::MakeShowContext(services_);
}

Engine::~Engine() {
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
