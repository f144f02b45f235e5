// pemora-probe print FILE OUT.pdf [--what slides|handouts-N|notes|outline] [--frame] [--grey]
// [--range A-B] [--pages LIST] [--fit] [--copies N] [--dpi N] [--printer NAME]: the file printed with
// these options, the road the print dialog's OK takes: into OUT.pdf, or on the queue NAME (the JSON
// then names it). LIST is the dialog's page field ("1,4", "2-3"); the JSON gives the job's title.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "composition/root.h"
#include "composition/readers.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "probe.h"
#include "shell/page_printer.h"
#include "shell/print_dialog.h"
#include "shell/viewer_app.h"

namespace {

constexpr int kProbeDpi = 150;
constexpr int kMaxDpi = 2400;

// The print-what value of a --what word; -1 when it names none.
int WhatValue(const std::string& what) {
    if (what == "slides") return 0;
    if (what == "notes") return 7;
    if (what == "outline") return 8;
    static const char* const handouts[] = {"handouts-1", "handouts-2", "handouts-3",
                                           "handouts-4", "handouts-6", "handouts-9"};
    for (int i = 0; i < 6; ++i)
        if (what == handouts[i]) return i + 1;
    return -1;
}

int Usage() {
    std::fprintf(stderr, "usage: pemora-probe print FILE OUT.pdf [--what slides|handouts-N|notes|outline] "
                         "[--frame] [--grey] [--range A-B] [--pages LIST] [--fit] [--copies N] [--dpi N] "
                         "[--printer NAME]\n");
    return probe::kExitUsage;
}

// Prints into the PDF file of `options`: the sheets are shared out in runs over several processes,
// each into a part file, and the parts joined, so the drawing runs on several cores; one process
// prints them all itself. As PrintAllSheets.
int PrintInParts(shell::CVelmarDocPrinter& sheetPrinter, shell::CPemoraViewerDoc& doc,
                 const platform::PrinterOptions& options, std::string* error) {
    platform::PrinterService& printers = doc.Services().Printers();
    const int sheets = probe::SingleThreaded() ? shell::CountSheets(sheetPrinter, doc, options) : 0;
    const int processes = sheets > 1 ? probe::ProcessesFor("PEMORA_PRINT_PROCESSES", sheets) : 1;
    std::error_code ec;
    const std::filesystem::path folder = options.pdfPath.string() + ".parts";
    if (processes <= 1 || !std::filesystem::create_directory(folder, ec))
        return shell::PrintAllSheets(sheetPrinter, doc, options, printers, error);
    std::vector<std::filesystem::path> parts;
    std::vector<shell::SheetSpan> spans;
    for (int k = 0; k < processes; ++k) {
        const int first = sheets * k / processes, end = sheets * (k + 1) / processes;
        parts.push_back(folder / ("part-" + std::to_string(k) + ".pdf"));
        spans.push_back({first, end - first});
    }
    const auto printPart = [&](int k, std::string* why) {
        platform::PrinterOptions part = options;
        part.pdfPath = parts[size_t(k)];
        part.part = true;
        return shell::PrintAllSheets(sheetPrinter, doc, part, printers, why, spans[size_t(k)]);
    };
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<pid_t> helpers;
    for (int k = 1; k < processes; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::string why;
            const int printed = printPart(k, &why);
            if (printed < 0) std::fprintf(stderr, "pemora-probe print: %s\n", why.c_str());
            std::fflush(stderr);
            ::_exit(printed == sheets ? 0 : 1);
        }
        helpers.push_back(pid);
    }
    int result = sheets;
    // A part no helper took (one could not be started) is printed here.
    for (int k = 0; k < processes; ++k) {
        if (k > 0 && helpers[size_t(k - 1)] > 0) continue;
        if (printPart(k, error) != sheets) result = -1;
    }
    for (const pid_t pid : helpers) {
        if (pid <= 0) continue;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = -1;
    }
    if (result >= 0 && !platform::JoinPrintedParts(parts, options.pdfPath)) {
        if (error) *error = "The printed file cannot be completed.";
        result = -1;
    }
    std::filesystem::remove_all(folder, ec);
    return result;
}

int Run(composition::Engine& engine, const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    int what = 0, from = 0, to = 0, copies = 1;
    bool frame = false, grey = false, fit = false;
    std::string pages;
    int dpi = kProbeDpi;
    std::string queue;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--what" && i + 1 < args.size()) {
            what = WhatValue(args[++i]);
            if (what < 0) return Usage();
        } else if (args[i] == "--frame") {
            frame = true;
        } else if (args[i] == "--grey") {
            grey = true;
        } else if (args[i] == "--fit") {
            fit = true;
        } else if (args[i] == "--pages" && i + 1 < args.size()) {
            pages = args[++i];
            if (pages.empty()) return Usage();
        } else if (args[i] == "--copies" && i + 1 < args.size()) {
            copies = std::atoi(args[++i].c_str());
            if (copies < 1 || copies > 9999) return Usage();
        } else if (args[i] == "--dpi" && i + 1 < args.size()) {
            dpi = std::atoi(args[++i].c_str());
            if (dpi < 72 || dpi > kMaxDpi) return Usage();
        } else if (args[i] == "--printer" && i + 1 < args.size()) {
            queue = args[++i];
            if (queue.empty()) return Usage();
        } else if (args[i] == "--range" && i + 1 < args.size()) {
            const std::string& r = args[++i];
            const size_t dash = r.find('-');
            if (dash == std::string::npos) return Usage();
            from = std::atoi(r.substr(0, dash).c_str());
            to = std::atoi(r.c_str() + dash + 1);
        } else {
            return Usage();
        }
    }
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    scope.Messages(messages);
    shell::CPemoraViewerDoc doc(platform::Services::Current(), composition::FileReaders(engine), engine.Docs());
    engine.Adopt(doc);
    if (!doc.OnOpenDocument(args[0])) {
        // An open that fails and says nothing (a PowerPoint file without slides) prints nothing.
        const uint32_t id = messages.Messages().empty() ? 0 : messages.Messages().front().stringId;
        std::printf("{\"result\": %u, \"pages\": 0}\n", messages.Messages().empty() ? 0u : id ? id : 41582u);
        return probe::kExitOk;
    }
    // The options tab as a user would set it, then the dialog's OK.
    shell::CPmPrintDialog dialog(&doc.PrintOptions(), doc.Services());
    platform::PrintDialogControls controls;
    dialog.OnInit(controls);
    controls.what = what == 0 ? 0 : what <= 6 ? 1 : what == 7 ? 2 : 3;
    if (what >= 1 && what <= 6) controls.perSheet = what - 1;
    controls.colour = grey ? 1 : 0;
    controls.frame = frame;
    controls.scale = fit;
    controls.rangeSlides = to > 0;
    controls.from = from;
    controls.to = to;
    controls.pageList = platform::ToUtf16(pages, platform::CodePage::Utf8);
    dialog.OnAccept(controls);

    platform::PrinterOptions printer;
    if (queue.empty()) printer.pdfPath = args[1];
    printer.printerName = queue;
    printer.dpi = dpi;
    printer.landscape = shell::WantsLandscape(doc).value_or(false);
    printer.colour = !grey;
    printer.copies = copies;
    printer.title = platform::FromUtf16(doc.view().fileName, platform::CodePage::Utf8);
    // Pictures and parts of sheets of some megabytes come and go at every sheet: kept in the heap rather
    // than handed back to the system, the next ones are not faulted in page by page again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    shell::CVelmarDocPrinter sheetPrinter;
    sheetPrinter.SetRenderContext(engine.Render());
    std::string error;
    const int sheets = queue.empty() ? PrintInParts(sheetPrinter, doc, printer, &error)
                                     : shell::PrintAllSheets(sheetPrinter, doc, printer, doc.Services().Printers(), &error);
    if (sheets < 0) std::fprintf(stderr, "pemora-probe print: %s\n", error.empty() ? "printing failed" : error.c_str());
    const std::string damaged = probe::DamagedField(doc);
    const std::string title = probe::JsonString(printer.title);
    if (queue.empty())
        std::printf("{\"result\": %d%s, \"pages\": %d, \"title\": %s}\n", sheets >= 0 ? 0 : 1, damaged.c_str(),
                    std::max(sheets, 0), title.c_str());
    else
        std::printf("{\"result\": %d%s, \"pages\": %d, \"printer\": %s, \"title\": %s}\n", sheets >= 0 ? 0 : 1,
                    damaged.c_str(), std::max(sheets, 0), probe::JsonString(queue).c_str(), title.c_str());
    return sheets >= 0 ? probe::kExitOk : probe::kExitFailure;
}

const bool registered = probe::Register({"print", "print FILE OUT.pdf [--what W] [--frame] [--grey] [--range A-B] [--pages LIST] [--fit] [--copies N] [--dpi N] [--printer NAME]",
                                         "prints a presentation into a PDF file", Run,
                                         "print into a file shares the sheets out over up to 4 processes and joins their parts;\n"
                                         "PEMORA_PRINT_PROCESSES=N sets the number.\n"});

}  // namespace
