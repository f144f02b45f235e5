#include "composition/root.h"

#include "composition/src/binders.h"

namespace composition {
namespace detail {

const std::vector<Binder>& Binders() {
    // Lower subsystems first; each later binder may rely on what the earlier ones bound.
    static const std::vector<Binder> binders = {
        ScreenBinder(),
        DocHooksBinder(),
        NativeReadBinder(),
        {"richtext", BindRichText, UnbindRichText, ReportRichText},
        kRenderBinder,
        ObjectTextBinder(),
        CataloguesBinder(),
        CreationBinder(),
        kPptImportBinder,
        {"shell", BindShell, UnbindShell, ReportShell},
        kViewBinder,
        kEditingBinder,
        kSlideShowBinder,
        kViewerShowBinder,
    };
    return binders;
}

}  // namespace detail

EngineRoot::EngineRoot(const RootOptions& options) {
    for (const auto& b : detail::Binders())
        if (b.bind) b.bind(options);
}

EngineRoot::~EngineRoot() {
    const auto& binders = detail::Binders();
    for (auto it = binders.rbegin(); it != binders.rend(); ++it)
        if (it->unbind) it->unbind();
}

std::vector<SeamState> SeamReport() {
    std::vector<SeamState> out;
    for (const auto& b : detail::Binders())
        if (b.report) b.report(out);
    return out;
}

}  // namespace composition
