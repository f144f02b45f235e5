#pragma once
// The viewer program's spine: its command line, the open dialog loop, the road of one file from its
// path to a running show, and what follows the show's end. The program's windows stay hidden; the
// host (the event loop), the dialog and the readers of foreign files are handed in so that the road
// runs the same in tests. A path keeps the file system's own form from the command line to the open.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docmodel/file_reader.h"
#include "docmodel/velmar_doc.h"
#include "render/fwd.h"
#include "shell/print_options.h"

namespace platform {
class Bitmap;
class MessageService;
class Services;
}

namespace shell {

class CVelmarDocPrinter;

// 10 PowerPoint (ppt, pot, pps); 14 ps, pdf; 15 mmf; 11 anything else. Any case.
int GetDocumentKindByExtension(const std::filesystem::path& path);

// The readers of the file kinds that the document model does not read itself, as the program's
// composition hands them down. Unset: such a file cannot be read.
struct DocumentReaders {
    docmodel::FileImporter powerPoint;
};

// The back buffer that the viewer's drawing shares.
class SharedBackBuffer {
  public:
    SharedBackBuffer();
    ~SharedBackBuffer();
    SharedBackBuffer(const SharedBackBuffer&) = delete;
    SharedBackBuffer& operator=(const SharedBackBuffer&) = delete;
    // Kept while it is at least `width` x `height`, else made anew as a square of the larger side.
    // Null when it cannot be made.
    platform::Bitmap* Get(int width, int height);
    void Release();

  private:
    std::unique_ptr<platform::Bitmap> bitmap_;
};

// The shell command of a command line. Switches begin with "-" ("/" starts a path); "--" ends them.
enum class ShellCommand { FileNew, FileOpen, Nothing };
struct CommandLine {
    ShellCommand command = ShellCommand::FileNew;
    std::filesystem::path file;
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The open dialog of the road.
class PresentationDialog {
  public:
    virtual ~PresentationDialog() = default;
    // `path` starts the dialog and receives the choice; false when cancelled.
    virtual bool Prompt(std::filesystem::path& path) = 0;
};
// The program's open dialog (title 61440, the filters of string 5001 and all files).
class SystemPresentationDialog final : public PresentationDialog {
  public:
    bool Prompt(std::filesystem::path& path) override;
};

// Asks until an existing file is chosen: a name that does not exist is tried with pmx, ppt and pps
// (any case) in its own folder, message 31515 in `messages` for a name not found. False when cancelled.
bool AskForExistingFile(std::filesystem::path& path, PresentationDialog& dialog,
                        platform::MessageService& messages);

// An empty file is a new presentation with one empty slide.
void OpenEmptyPresentation(docmodel::CVelmarDoc& doc);

// The one document of the program: the drawing document with its print options. Its messages and
// printers are those of `services`.
class CPemoraViewerDoc : public docmodel::CVelmarDoc {
  public:
    explicit CPemoraViewerDoc(platform::Services& services, DocumentReaders readers = {},
                              std::shared_ptr<docmodel::Context> context = nullptr)
        : docmodel::CVelmarDoc(std::move(context)), services_(services), printOptions_(*this),
          readers_(std::move(readers)) {}
    // Opens `path` once and hands the file to the reader its kind asks for; shows messages 41446 and
    // 41582 (or the reader's) on failure, 41582 also before a file cut short is played. A PowerPoint
    // file without slides fails and says nothing.
    bool OnOpenDocument(const std::filesystem::path& path);
    // Reads the opened native file into this document; message 41582 when it is damaged.
    bool ReadNativeFile(platform::FileDescriptor file);
    // The file name without its folder.
    const std::u16string& GetTitle() const { return title_; }
    IPmPrintDialogDocument& PrintOptions() { return printOptions_; }
    platform::Services& Services() const { return services_; }

  private:
    platform::Services& services_;
    DocumentPrintOptions printOptions_;
    DocumentReaders readers_;
    std::u16string title_;
};

// How the show is reached, as the program's composition hands it to the viewer: starts the one show
// window on `doc`; the window calls `ended` once it has gone. Unset: every show ends at once.
struct SlideShowSeam {
    std::function<void(docmodel::CVelmarDoc& doc, int mode, const std::u16string& title,
                       std::function<void()> ended)>
        start;
};
// The print dialog over the document's print options, then the print job on the printers of
// `services` (a failed job is told in its messages); false when cancelled.
bool PrintWithDialog(docmodel::CVelmarDoc& doc, IPmPrintDialogDocument& printOptions,
                     CVelmarDocPrinter& printer, platform::Services& services);

// What the application needs of its event loop.
class AppHost {
  public:
    virtual ~AppHost() = default;
    // Runs `task` once the current message is handled (a posted command).
    virtual void Post(std::function<void()> task) = 0;
    // The main window's WM_CLOSE: the program ends.
    virtual void Close() = 0;
};

class CPemoraViewerView {
  public:
    // Shows start through `show`.
    explicit CPemoraViewerView(SlideShowSeam show = {});
    ~CPemoraViewerView();
    void SetDocument(CPemoraViewerDoc* doc) { doc_ = doc; }
    CPemoraViewerDoc* GetDocument() const { return doc_; }
    // What the view's printer draws with: the engine's render context, given before the first print.
    void SetRenderContext(std::shared_ptr<render::RenderContext> render);
    // Mode 0 from the first slide, 1 from the current one, 2 rehearsal. Nothing while a show runs.
    // `ended` runs when the show has gone.
    void StartSlideShow(int mode, std::function<void()> ended);
    bool ShowRunning() const { return showRunning_; }
    // The page printer, made on first use and bound to the document again on later ones.
    CVelmarDocPrinter& Printer();
    // The print command: the print dialog, then every sheet to the printer chosen. False when
    // cancelled or when the printer failed.
    bool OnFilePrint();

  private:
    SlideShowSeam show_;
    CPemoraViewerDoc* doc_ = nullptr;
    bool showRunning_ = false;
    std::unique_ptr<CVelmarDocPrinter> printer_;
    std::shared_ptr<render::RenderContext> render_;
};

class CPemoraViewerApp {
  public:
    // The document works in `context` (the engine's; null: a bare one).
    CPemoraViewerApp(platform::Services& services, AppHost& host, PresentationDialog& dialog,
                     DocumentReaders readers, SlideShowSeam show,
                     std::shared_ptr<docmodel::Context> context = nullptr);
    ~CPemoraViewerApp();

    // The command line's shell command; false ends the program.
    bool RunCommandLine(const CommandLine& line);
    // 0 opened and shown, 1 the open failed, 2 cancelled.
    int OpenFromDialog(bool makeVisible);
    bool OpenAndShow(const std::filesystem::path& path, bool makeVisible);
    // Command 11622: the show has ended.
    void OnShowFinished();

    bool StartedWithFile() const { return startedWithFile_; }
    CPemoraViewerDoc& Document() { return doc_; }
    CPemoraViewerView& View() { return view_; }
    // Goes with the viewer.
    SharedBackBuffer& BackBuffer() { return backBuffer_; }

  private:
    AppHost& host_;
    PresentationDialog& dialog_;
    CPemoraViewerDoc doc_;
    CPemoraViewerView view_;
    SharedBackBuffer backBuffer_;
    bool startedWithFile_ = false;
};

}  // namespace shell
