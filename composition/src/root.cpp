#include "composition/root.h"

#include "composition/src/binders.h"

namespace composition {
namespace detail {
namespace {

const std::vector<Binder>& Binders() {
    // Lower subsystems first; each later binder may rely on what the earlier ones bound.
    static const std::vector<Binder> binders = {
        ScreenBinder(),  DocHooksBinder(), NativeReadBinder(), RichTextBinder(), RenderBinder(),
        ObjectTextBinder(), CataloguesBinder(), CreationBinder(), PptImportBinder(), ShellBinder(),
        ViewBinder(),    EditingBinder(),  SlideShowBinder(),  ViewerShowBinder(),
    };
    return binders;
}

}  // namespace
}  // namespace detail

EngineRoot::EngineRoot(const RootOptions& options) : saved_(std::make_unique<detail::SavedSlots>()) {
    for (const auto& b : detail::Binders()) b.bind(options, *saved_);
}

EngineRoot::~EngineRoot() {
    saved_->Restore();
}

std::vector<SeamState> SeamReport() {
    std::vector<SeamState> out;
    for (const auto& b : detail::Binders()) b.report(out);
    return out;
}

}  // namespace composition
