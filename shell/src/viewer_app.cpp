#include "shell/viewer_app.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "shell/page_printer.h"
#include "shell/print_dialog.h"

using base::FormatString;
using base::KArchive;
using base::KFile;

namespace shell {
namespace {

namespace fs = std::filesystem;

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Upper(static_cast<unsigned char>(x)) == Upper(static_cast<unsigned char>(y));
           });
}

fs::path ToPath(std::u16string_view s) {
    const std::string utf8 = platform::FromUtf16(s, platform::CodePage::Utf8);
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A path as the user reads it in messages and titles.
std::u16string FromPath(const fs::path& p) {
    const std::u8string u8 = p.u8string();
    return platform::ToUtf16(std::string(u8.begin(), u8.end()), platform::CodePage::Utf8);
}

// An existing file that is not a folder.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// String `id` with its first "%s" replaced by `arg`.
std::u16string FormatString(uint32_t id, std::u16string_view arg) {
    std::u16string text(platform::LoadString(id));
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, arg);
    return text;
}

}  // namespace

SharedBackBuffer::SharedBackBuffer() = default;
SharedBackBuffer::~SharedBackBuffer() = default;

platform::Bitmap* SharedBackBuffer::Get(int width, int height) {
    if (bitmap_ && bitmap_->Width() >= width && bitmap_->Height() >= height) return bitmap_.get();
    bitmap_.reset();
    const int side = std::max(width, height);
    // A side beyond what a raster can hold gives no buffer rather than a failed allocation.
    if (side <= 0 || side > 16384) return nullptr;
    bitmap_ = std::make_unique<platform::Bitmap>(side, side, true);
    if (bitmap_->IsNull()) bitmap_.reset();
    return bitmap_.get();
}

void SharedBackBuffer::Release() {
    bitmap_.reset();
}

int GetDocumentKindByExtension(const fs::path& path) {
    const std::string_view text = path.native();
    const size_t slash = text.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    for (std::string_view ppt : {"PPT", "POT", "PPS"})
        if (EqualNoCase(ext, ppt)) return 10;
    if (EqualNoCase(ext, "PS") || EqualNoCase(ext, "PDF")) return 14;
    if (EqualNoCase(ext, "MMF")) return 15;
    return 11;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool switches = true;
    bool fileSeen = false;
    for (const std::string& arg : arguments) {
        if (switches && arg == "--") {
            switches = false;
            continue;
        }
        if (switches && arg.size() > 1 && arg[0] == '-') {
            const std::string_view name = std::string_view(arg).substr(1);
            for (std::string_view ends : {"p", "pt", "dde", "unregister", "unregserver"})
                if (EqualNoCase(name, ends)) return CommandLine{ShellCommand::Nothing, {}};
            continue;  // "-embedding", "-automation" and unknown switches leave the command as it is
        }
        if (!fileSeen) {
            line.command = ShellCommand::FileOpen;
            line.file = arg;
            fileSeen = true;
        }
    }
    return line;
}

bool SystemPresentationDialog::Prompt(fs::path& path) {
    // String 5001 is "name|patterns|" pairs.
    std::vector<platform::FileFilter> filters;
    const std::u16string_view list = platform::LoadString(5001);
    size_t pos = 0;
    while (pos < list.size()) {
        const size_t bar = list.find(u'|', pos);
        if (bar == std::u16string_view::npos) break;
        const size_t end = list.find(u'|', bar + 1);
        if (end == std::u16string_view::npos) break;
        filters.push_back({std::u16string(list.substr(pos, bar - pos)), std::u16string(list.substr(bar + 1, end - bar - 1))});
        pos = end + 1;
    }
    filters.push_back({std::u16string(platform::LoadString(61442)), u"*"});
    std::u16string chosen = FromPath(path);
    if (!platform::ShowOpenFileDialog(chosen, platform::LoadString(61440), filters, u"pmx")) return false;
    path = ToPath(chosen);
    return true;
}

bool AskForExistingFile(fs::path& path, PresentationDialog& dialog, platform::MessageService& messages) {
    for (;;) {
        if (!dialog.Prompt(path)) return false;
        const fs::path& typed = path;
        if (IsFile(typed)) return true;
        // The typed name with the program's extensions, in the typed name's own folder.
        const fs::path folder = typed.has_parent_path() ? typed.parent_path() : fs::path(".");
        const std::u16string stem = FromPath(typed.stem());
        std::error_code ec;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
        for (std::u16string_view ext : {u"pmx", u"ppt", u"pps"}) {
            const std::u16string want = stem + u"." + std::u16string(ext);
            if (stem.empty()) break;
            const auto found = std::find_if(entries.begin(), entries.end(), [&](const fs::path& p) {
                return EqualNoCase(FromPath(p.filename()), want) && IsFile(p);
            });
            if (found != entries.end()) {
                path = *found;
                return true;
            }
        }
        messages.ShowText(FormatString(31515, FromPath(path)), 31515, platform::MessageButtons::Ok,
                          platform::MessageIcon::Warning);
    }
}

bool CPemoraViewerDoc::OnOpenDocument(const fs::path& path) {
    platform::MessageService& messages = services_.Messages();
    if (!IsFile(path)) {
        messages.ShowText(FormatString(41446, FromPath(path)), 41446);
        return false;
    }
    SetOpenedFromFile(1);
    title_ = FromPath(path.filename());
    const int kind = GetDocumentKindByExtension(path);
    // The one open of the file: its size, then its reader, reading from this descriptor.
    int error = 0;
    platform::FileDescriptor file = platform::OpenFile(path, platform::OpenMode{}, error);
    if (!file && kind != 10) {
        messages.ShowText(FormatString(41446, FromPath(path)), 41446);
        return false;
    }
    const uint64_t length = file ? platform::FileSize(file).value_or(0) : 0;
    if (file && length == 0) {
        file.reset();
        OpenEmptyPresentation(*this);
        SetPathName(FromPath(path));
        SetFileSize(0);
        return true;
    }
    bool read = false;
    if (kind != 10) {
        read = ReadNativeFile(std::move(file));
    } else if (readers_.powerPoint) {
        // A file the reader cannot open at all (not even handed one) is told in its own words.
        docmodel::ReadMessage message;
        read = ImportPowerPoint(readers_.powerPoint, std::move(file), path, 0, message) != 0;
        if (!read && !message.text.empty())
            messages.ShowText(platform::ToUtf16(message.text, platform::CodePage::Utf8), message.id);
        // A file whose stream ends before objects it lists plays what it holds, once the user knows.
        if (read && IsCutShort()) messages.ShowString(41582);
    } else {
        // Without a converter the file cannot become a presentation: say so rather than nothing.
        messages.ShowString(41582);
    }
    if (!read) return false;
    SetPathName(FromPath(path));
    SetFileSize(static_cast<uint32_t>(std::min<uint64_t>(length, UINT32_MAX)));
    return true;
}

bool CPemoraViewerDoc::ReadNativeFile(platform::FileDescriptor file) {
    platform::MessageService& messages = services_.Messages();
    KFile in;
    int result = docmodel::kNativeReadFailed;
    if (in.Adopt(std::move(file))) {
        KArchive archive(in, KArchive::load, 4096);
        docmodel::NativeFileExtras extras;
        result = docmodel::ReadNativeFile(*this, extras, archive, 0);
    }
    in.Close();
    if (result != 0) {
        messages.ShowString(41582);
        return false;
    }
    // A file cut short plays what it holds, once the user knows that the rest is gone.
    if (IsCutShort()) messages.ShowString(41582);
    return true;
}

void OpenEmptyPresentation(docmodel::CVelmarDoc& doc) {
    doc.Reset(1);
    doc.EnsureMasterPages(true);
    doc.SetDefaultTextStyles();
}

CPemoraViewerView::CPemoraViewerView(SlideShowSeam show) : show_(std::move(show)) {}
CPemoraViewerView::~CPemoraViewerView() = default;

void CPemoraViewerView::StartSlideShow(int mode, std::function<void()> ended) {
    if (showRunning_ || !doc_) return;
    if (!show_.start) {
        // Without a show window nothing can play: the show is over at once.
        if (ended) ended();
        return;
    }
    const std::u16string title = FormatString(41563, doc_->GetTitle());
    showRunning_ = true;
    show_.start(*doc_, mode, title, [this, ended = std::move(ended)] {
        showRunning_ = false;
        if (ended) ended();
    });
}

void CPemoraViewerView::SetRenderContext(std::shared_ptr<render::RenderContext> render) {
    render_ = std::move(render);
    if (printer_) printer_->SetRenderContext(render_);
}

CVelmarDocPrinter& CPemoraViewerView::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<CVelmarDocPrinter>(doc_);
        printer_->SetRenderContext(render_);
    } else {
        printer_->SetDocument(doc_);
    }
    return *printer_;
}

bool CPemoraViewerView::OnFilePrint() {
    if (!doc_) return false;
    return PrintWithDialog(*doc_, doc_->PrintOptions(), Printer(), doc_->Services());
}

bool PrintWithDialog(docmodel::CVelmarDoc& doc, IPmPrintDialogDocument& printOptions,
                     CVelmarDocPrinter& printer, platform::Services& services) {
    CPmPrintDialog dialog(&printOptions, services);
    const std::optional<bool> before = WantsLandscape(doc);
    std::optional<platform::PrinterOptions> options = dialog.DoModal(before.value_or(false));
    if (!options) return false;
    // The paper follows what is printed now.
    if (const std::optional<bool> landscape = WantsLandscape(doc)) options->landscape = *landscape;
    std::string error;
    int printed = 0;
    {
        platform::WaitCursor wait;
        printed = PrintAllSheets(printer, doc, *options, services.Printers(), &error);
    }
    // A job that failed says why, in the printing system's own words.
    if (printed < 0)
        services.Messages().ShowText(
            platform::ToUtf16(error.empty() ? std::string("Printing failed.") : error,
                              platform::CodePage::Utf8),
            0, platform::MessageButtons::Ok, platform::MessageIcon::Error);
    return printed >= 0;
}

CPemoraViewerApp::CPemoraViewerApp(platform::Services& services, AppHost& host, PresentationDialog& dialog,
                                   DocumentReaders readers, SlideShowSeam show,
                                   std::shared_ptr<docmodel::Context> context)
    : host_(host), dialog_(dialog), doc_(services, std::move(readers), std::move(context)), view_(std::move(show)) {
    view_.SetDocument(&doc_);
}

CPemoraViewerApp::~CPemoraViewerApp() = default;

bool CPemoraViewerApp::RunCommandLine(const CommandLine& line) {
    switch (line.command) {
        case ShellCommand::FileNew: {
            int result = 1;
            while (result == 1) result = OpenFromDialog(true);
            return result == 0;
        }
        case ShellCommand::FileOpen: {
            const bool opened = OpenAndShow(line.file, true);
            startedWithFile_ = true;
            return opened;
        }
        case ShellCommand::Nothing:
            break;
    }
    return false;
}

int CPemoraViewerApp::OpenFromDialog(bool makeVisible) {
    fs::path path;
    if (!AskForExistingFile(path, dialog_, doc_.Services().Messages())) return 2;
    return OpenAndShow(path, makeVisible) ? 0 : 1;
}

bool CPemoraViewerApp::OpenAndShow(const fs::path& path, bool /*makeVisible: the frame stays hidden*/) {
    platform::WaitCursor wait;
    if (!doc_.OnOpenDocument(path)) return false;
    view_.StartSlideShow(0, [this] { host_.Post([this] { OnShowFinished(); }); });
    return true;
}

void CPemoraViewerApp::OnShowFinished() {
    if (!startedWithFile_) {
        int result = 1;
        while (result == 1) result = OpenFromDialog(false);
        if (result == 0) return;
    }
    host_.Close();
}

}  // namespace shell
