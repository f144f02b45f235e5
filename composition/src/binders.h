#pragma once
// Each subsystem's bindings: bind at start, unbind at exit (in reverse order), and report every seam
// it is responsible for so that the seam check sees an unbound one.
#include <functional>
#include <filesystem>
#include <vector>

#include "composition/root.h"
#include "shell/program_objects.h"

namespace docmodel {
class ColourPalette;
}

namespace composition::detail {

struct Binder {
    const char* name;
    void (*bind)(const RootOptions& options);
    void (*unbind)();
    void (*report)(std::vector<SeamState>& out);
};

// True when the hook holds exactly this function (not a stand-in a library started with).
template <class F>
bool BoundTo(const std::function<F>& hook, F* target) {
    auto* held = hook.template target<F*>();
    return held && *held == target;
}

// The document's text services: dates, page fields, placeholder fonts.

void BindRichText(const RootOptions& options);
void UnbindRichText();
void ReportRichText(std::vector<SeamState>& out);

// The application environment: settings, data folders and the model's default block.
void BindShell(const RootOptions& options);
void UnbindShell();
void ReportShell(std::vector<SeamState>& out);

// Each subsystem's binder, defined in its bind_<topic>.cpp.
extern const Binder kRenderBinder;
extern const Binder kPptImportBinder;
// The document model's catalogues, palettes, presets and the hooks that use them.
Binder CataloguesBinder();
// Object creation's preset defaults and geometry.
Binder CreationBinder();
// The rich-text engine's object texts: layout, drawing, plain text.
Binder ObjectTextBinder();

// The model's catalogues, presets and palettes, made by the environment at start and freed at exit.
void MakeProgramCatalogues(const std::filesystem::path& program, const std::filesystem::path& shared);
void FreeProgramCatalogues();
// The palette of a slot while the catalogues are made, else null.
docmodel::ColourPalette* ProgramPalette(shell::PaletteSlot slot);
extern const Binder kSlideShowBinder;
extern const Binder kViewerShowBinder;
extern const Binder kViewBinder;
extern const Binder kEditingBinder;

// The binders in the order they run.
const std::vector<Binder>& Binders();

// Each subsystem's binder, defined in its own bind_<topic>.cpp.
// The one screen resolution: the painters' cache, which geometry and the model read.
Binder ScreenBinder();
Binder DocHooksBinder();
Binder NativeReadBinder();

}  // namespace composition::detail
