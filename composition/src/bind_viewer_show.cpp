// The viewer's show: a presentation opened by the viewer plays in the full-screen show window, whose
// end goes back to the viewer and whose menu prints through the viewer's print dialog.
#include <functional>
#include <memory>

#include "composition/src/binders.h"
#include "docmodel/velmar_doc.h"
#include "shell/about_dialog.h"
#include "shell/page_printer.h"
#include "shell/print_options.h"
#include "shell/viewer_app.h"
#include "slideshow/show_seams.h"
#include "slideshow/slide_show.h"

namespace composition::detail {

namespace {

// The show that is playing reports here; one show at a time.
class ViewerShowHost final : public slideshow::ShowHost {
  public:
    void Begin(docmodel::CVelmarDoc& doc, std::function<void()> ended) {
        doc_ = &doc;
        ended_ = std::move(ended);
    }
    void PostShowFinished() override {
        doc_ = nullptr;
        printer_.reset();
        if (auto ended = std::move(ended_)) ended();
    }
    bool RunPrintDialog(platform::Window&) override {
        if (!doc_) return false;
        if (!printer_) printer_ = std::make_unique<shell::CVelmarDocPrinter>(doc_);
        // The print options are kept in the document itself.
        shell::DocumentPrintOptions options(*doc_);
        return shell::PrintWithDialog(*doc_, options, *printer_);
    }
    bool RunAboutDialog(platform::Window&) override { return shell::CAboutDlg().DoModal(); }

  private:
    docmodel::CVelmarDoc* doc_ = nullptr;
    std::function<void()> ended_;
    std::unique_ptr<shell::CVelmarDocPrinter> printer_;
};

ViewerShowHost g_host;

void StartShow(docmodel::CVelmarDoc& doc, int mode, const std::u16string& title, std::function<void()> ended) {
    g_host.Begin(doc, std::move(ended));
    // The show owns itself once started: its window deletes it when it is gone.
    slideshow::CSlideShow* show = std::make_unique<slideshow::CSlideShow>(title, mode).release();
    show->Start(&doc);
}

void BindViewerShow(const RootOptions&) {
    slideshow::SetShowHost(&g_host);
    shell::SlideShow().start = StartShow;
}

void UnbindViewerShow() {
    shell::SlideShow().start = nullptr;
    slideshow::SetShowHost(nullptr);
}

void ReportViewerShow(std::vector<SeamState>& out) {
    out.push_back({"shell.slideShow", static_cast<bool>(shell::SlideShow().start)});
    out.push_back({"slideshow.showHost", slideshow::GetShowHost() == &g_host});
}

}  // namespace

extern const Binder kViewerShowBinder{"viewer show", &BindViewerShow, &UnbindViewerShow, &ReportViewerShow};

}  // namespace composition::detail
