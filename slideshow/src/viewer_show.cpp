/*
 * Starts a slide show for the viewer's document and answers what the running show asks for, such
 * as printing and the about dialog. StartViewerShow ties a Host to the show before starting it.
 * The Host holds a plain pointer to the document, so the document must live until PostShowFinished
 * drops it.
 */
#include "slideshow/viewer_show.h"

#include <memory>

#include "docmodel/palettes.h"
#include "docmodel/velmar_doc.h"
#include "shell/about_dialog.h"
#include "shell/page_printer.h"
#include "shell/print_options.h"
#include "shell/program_objects.h"
#include "shell/viewer_app.h"
#include "slideshow/context.h"
#include "slideshow/show_seams.h"
#include "slideshow/slide_show.h"

namespace slideshow {

namespace {

// The viewer behind one show.
class Host final : public ShowHost {
  public:
    Host(platform::Services& services, docmodel::CVelmarDoc& doc, std::function<void()> ended,
         std::shared_ptr<render::RenderContext> render)
        : services_(services), doc_(&doc), ended_(std::move(ended)), render_(std::move(render)) {}
    // Lets go of the document, the render context and the printer before the callback runs, so the
    // callback may close the document without the host still pointing to it.
    void PostShowFinished() override {
        doc_ = nullptr;
        render_.reset();
        printer_.reset();
        // Moved to a local first, so the callable stays alive while it runs even if the host is
        // destroyed meanwhile.
        if (auto ended = std::move(ended_)) ended();
    }
    bool RunPrintDialog(platform::Window&) override {
        if (!doc_) return false;
        // Built at the first print command and kept for later ones until the show ends.
        if (!printer_) {
            printer_ = std::make_unique<shell::CVelmarDocPrinter>(doc_);
            printer_->SetRenderContext(render_);
        }
        // The print options are kept in the document itself.
        shell::DocumentPrintOptions options(*doc_);
        return shell::PrintWithDialog(*doc_, options, *printer_, services_);
    }
    bool RunAboutDialog(platform::Window&) override { return shell::CAboutDlg().DoModal(); }

  private:
    platform::Services& services_;
    docmodel::CVelmarDoc* doc_ = nullptr;
    std::function<void()> ended_;
    std::unique_ptr<shell::CVelmarDocPrinter> printer_;
    // The render context of the show that plays: its print command prints with it.
    std::shared_ptr<render::RenderContext> render_;
};

}  // namespace

void StartViewerShow(const std::shared_ptr<ShowContext>& context, docmodel::CVelmarDoc& doc, int mode,
                     const std::u16string& title, std::function<void()> ended,
                     std::shared_ptr<render::RenderContext> render) {
    // The show owns itself once started: its window deletes it when it is gone.
    CSlideShow* show =
        std::make_unique<CSlideShow>(context, title, mode, -1, -1, false, SIZE{}, render).release();
    // The show got its own copy of render above, so the pointer can be moved from only here.
    show->UseHost(std::make_shared<Host>(context->Services(), doc, std::move(ended), std::move(render)));
    show->Start(&doc);
}

std::vector<docmodel::ColorEntry> ShowPenColours() {
    // Declared at this level because palette may point to it until the loop below is done.
    docmodel::ColourPalette builtIn;
    const docmodel::ColourPalette* palette = shell::ProgramPalette(shell::PaletteSlot::PenColour);
    if (!palette || palette->GetCount() == 0) {
        builtIn.SetDefault();
        palette = &builtIn;
    }
    std::vector<docmodel::ColorEntry> out;
    for (const docmodel::ColorRecord& c : palette->colours()) out.push_back(c.entry);
    return out;
}

}  // namespace slideshow
