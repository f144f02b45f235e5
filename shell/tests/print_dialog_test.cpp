// The print dialog's logic, and the real print dialog and about box driven offscreen.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

#include "docmodel/tests/support/native_composer.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "shell/about_dialog.h"
#include "scratch.h"
#include "shell/page_printer.h"
#include "shell/print_dialog.h"
#include "shell/print_options.h"
#include "shell/viewer_app.h"

namespace {

using namespace shell;

// Builds a document whose first slide and handout master have the given orientations, the two
// inputs from which the dialog derives its sheet order and layout picture.
std::unique_ptr<docmodel::CVelmarDoc> Doc(int16_t firstOrientation = 0, int16_t handoutOrientation = 0) {
    auto doc = std::make_unique<docmodel::CVelmarDoc>();
    doc->Reset(1);
    // The handout master looked up below has to exist before its orientation can be set.
    doc->EnsureMasterPages(false);
    doc->slides().at(0)->props.orientation = firstOrientation;
    doc->GetMasterPage(doc->FindMasterPageIndex(docmodel::kHandoutMaster, 0))->props.orientation = handoutOrientation;
    // Assigned rather than added, so each test starts from these two bits alone, with no order bit
    // set.
    doc->printSettings().flags = kRangeAll | kPrintSlides;
    return doc;
}

TEST(PrintDialog, HandoutsOfThreeDisableTheOrderAndStoreThreePerSheet) {
    auto doc = Doc();
    DocumentPrintOptions options(*doc);
    CPmPrintDialog dialog(&options, platform::Services::Current());
    platform::PrintDialogControls c;
    dialog.OnInit(c);
    EXPECT_EQ(c.whatItems, (std::vector<std::u16string>{u"슬라이드", u"유인물", u"슬라이드 노트", u"개요 보기"}));
    EXPECT_FALSE(c.handoutsEnabled);
    c.what = 1;
    // Controls are edited first and the dialog is told afterwards which one changed; 1140 is the
    // list of what to print. OnChanged then updates the dependent controls in the same struct.
    dialog.OnChanged(1140, c);
    EXPECT_TRUE(c.handoutsEnabled);
    // The list position is not the number of slides: position 2 stands for three per sheet, which
    // is stored as print kind 3 below.
    c.perSheet = 2;  // "3"
    dialog.OnChanged(1409, c);
    EXPECT_FALSE(c.orderEnabled);
    dialog.OnAccept(c);
    // The mask includes the slides bit, so the check also shows that choosing handouts has cleared
    // it.
    EXPECT_EQ(doc->printSettings().flags & (kPrintHandouts | kPrintThreePerSheet | kPrintSlides),
              kPrintHandouts | kPrintThreePerSheet);
    EXPECT_EQ(doc->printSettings().printKind, 3);
    EXPECT_EQ(options.GetOptionsChanged(), 2);

    // Fresh controls filled from the same document: the choices seen here come from the stored
    // settings, not from the first struct.
    platform::PrintDialogControls again;
    dialog.OnInit(again);
    EXPECT_EQ(again.what, 1);
    EXPECT_EQ(again.perSheet, 2);
    EXPECT_FALSE(again.orderEnabled);
    again.what = 0;
    dialog.OnChanged(1140, again);
    dialog.OnAccept(again);
    // Going back to slides clears the handout bit and the three-per-sheet bit together.
    EXPECT_EQ(doc->printSettings().flags & (kPrintHandouts | kPrintThreePerSheet | kPrintSlides), kPrintSlides);
}

// Runs with a portrait and a landscape first slide; the order comes from the slide, while colour
// and range come from options set beforehand.
TEST(PrintDialog, LoadsOrderColourAndRange) {
    for (int16_t orientation : {0, 1}) {
        auto doc = Doc(orientation);
        DocumentPrintOptions options(*doc);
        options.SetPrintRange(3, 5, 0);
        options.SetPrintOption(kOptionColour, 1);
        CPmPrintDialog dialog(&options, platform::Services::Current());
        platform::PrintDialogControls c;
        dialog.OnInit(c);
        EXPECT_EQ(c.across, orientation == 1);  // "가로" when the first slide is landscape
        // Doc sets neither order bit, so one of them must have been written by OnInit.
        EXPECT_NE(doc->printSettings().flags & (kOrderAcross | kOrderDown), 0u);
        // The stored option 1 appears as list position 2, so the option value and the position
        // must not be mixed up.
        EXPECT_EQ(c.colour, 2);  // "흑백"
        EXPECT_TRUE(c.rangeSlides);
        EXPECT_EQ(std::make_pair(c.from, c.to), std::make_pair(3, 5));
        c.rangeSlides = false;  // "모두"
        dialog.OnAccept(c);
        EXPECT_TRUE(c.monochrome);
        platform::PrintDialogControls after;
        dialog.OnInit(after);
        EXPECT_FALSE(after.rangeSlides);
        // Accepting with the whole document chosen drops the earlier 3 to 5, so reopening starts
        // from 0.
        EXPECT_EQ(after.from, 0);
    }
}

// The picture depends on the handout master's orientation, the list position and the order.
// Landscape pictures start at 9: position 0 gives 0 in portrait and 9 in landscape. Order matters
// for some positions: portrait position 4 gives 6 across and 5 down.
TEST(PrintDialog, LayoutPictureIndex) {
    const struct {
        int16_t handoutOrientation;
        int perSheet;
        bool across;
        int picture;
    } cases[] = {{0, 4, true, 6}, {0, 4, false, 5}, {0, 0, true, 0}, {0, 2, false, 2},
                 {1, 0, true, 9}, {1, 3, true, 12}, {1, 3, false, 13}, {1, 5, false, 17}};
    for (const auto& c : cases) {
        auto doc = Doc(0, c.handoutOrientation);
        DocumentPrintOptions options(*doc);
        CPmPrintDialog dialog(&options, platform::Services::Current());
        platform::PrintDialogControls controls;
        // Fills the controls from the document first; the row's values then replace two of them
        // before the change is reported.
        dialog.OnInit(controls);
        controls.perSheet = c.perSheet;
        controls.across = c.across;
        dialog.OnChanged(c.across ? 1414 : 1415, controls);
        EXPECT_EQ(controls.picture, c.picture) << c.handoutOrientation << " " << c.perSheet << " " << c.across;
    }
    // The indices run from 0 to 17, and 17 is the highest one the table above expects; each must
    // have an image.
    for (int i = 0; i < 18; ++i) EXPECT_FALSE(platform::LayoutPicturePng(i).empty());
}

// Gives each dialog test an event loop of its own. The argument fields stand before the loop
// because its initialiser uses them, and the null entry ends argv as it does for main.
struct RealDialog : ::testing::Test {
    int argc = 1;
    char name[8] = "tests";
    char* argv[2] = {name, nullptr};
    platform::EventLoop loop{argc, argv, "tests"};
};

TEST_F(RealDialog, OptionsTabAndAcceptStoreTheBits) {
    auto doc = Doc();
    DocumentPrintOptions options(*doc);
    CPmPrintDialog dialog(&options, platform::Services::Current());
    bool tab = false;
    std::vector<std::u16string> colours;
    bool orderEnabled = true;
    // The callback works the open dialog and copies what it sees into the outer variables, so the
    // checks can run once the dialog has closed.
    auto device = dialog.DoModal(false, [&](platform::PrintDialogDriver& d) {
        tab = d.HasOptionsTab();
        colours = d.Items(1141);
        d.Select(1140, 1);  // "유인물"
        // Position 1 stands for two per sheet, stored as print kind 2 below; the order buttons are
        // then disabled.
        d.Select(1409, 1);  // "2"
        orderEnabled = d.Enabled(1414);
        d.Select(1141, 2);  // "흑백"
        // The frame bit is off in the document from Doc, so one click turns it on.
        d.Click(1044);
        d.SetSlideRange(2, 4);
        d.Accept();
    });
    ASSERT_TRUE(device.has_value());
    EXPECT_TRUE(tab);
    EXPECT_EQ(colours, (std::vector<std::u16string>{u"컬러", u"회색조", u"흑백"}));
    EXPECT_FALSE(orderEnabled);
    // The mask holds the range bits and the slides bit as well: the range must have moved from the
    // whole document to the text, and slides must have given way to handouts.
    const uint32_t flags = doc->printSettings().flags;
    EXPECT_EQ(flags & (kPrintHandouts | kPrintSlides | kPrintBlackWhite | kRangeBits),
              kPrintHandouts | kPrintBlackWhite | kRangeText);
    EXPECT_EQ(doc->printSettings().printKind, 2);
    EXPECT_EQ(doc->printSettings().rangeText, std::optional<std::string>("2-4"));
    EXPECT_NE(flags & kPrintFrame, 0u);
}

TEST_F(RealDialog, CancelLeavesTheOptions) {
    auto doc = Doc();
    DocumentPrintOptions options(*doc);
    // A copy taken before the dialog opens, since opening already changes the order bits.
    const docmodel::PrintSettings before = doc->printSettings();
    CPmPrintDialog dialog(&options, platform::Services::Current());
    auto device = dialog.DoModal(false, [](platform::PrintDialogDriver& d) {
        // These two edits would alter the kind bits and the range text if cancelling stored them.
        d.Select(1140, 2);
        d.SetSlideRange(1, 1);
        d.Cancel();
    });
    EXPECT_FALSE(device.has_value());
    // Opening sets the order bits from the first slide; nothing else changes.
    EXPECT_EQ(doc->printSettings().flags & ~(kOrderAcross | kOrderDown), before.flags);
    EXPECT_EQ(doc->printSettings().rangeText, before.rangeText);
}

TEST_F(RealDialog, TheAboutBoxShowsItsPictureTextAndOk) {
    std::u16string text, ok;
    platform::Bitmap picture;
    // Shows that the callback ran; without it the later comparisons would look at empty variables.
    bool opened = false;
    EXPECT_TRUE(CAboutDlg().DoModal([&](platform::AboutDialogDriver& d) {
        opened = true;
        text = d.Text();
        ok = d.OkButton();
        picture = d.Picture();
        d.ClickOk();
    }));
    ASSERT_TRUE(opened) << "the box ends only through its OK button";
    EXPECT_EQ(text, u"토브렐 슬라이드 뷰어 버전 0.1");
    EXPECT_EQ(ok, u"확인");
    // The picture control shows the program's picture: its title bar's blue is there.
    const platform::Bitmap own = platform::AboutPicture();
    // The shown picture may be wider than the program's own, so pixels are counted below instead
    // of comparing the two images.
    ASSERT_GE(picture.Width(), own.Width());
    // Each comparison adds 0 or 1, which makes this the number of pixels in exactly that blue.
    int blue = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) blue += picture.GetPixel(x, y) == RGB(0, 96, 220);
    EXPECT_GT(blue, 100);
}

TEST_F(RealDialog, EveryTextIsKorean) {
    auto doc = Doc();
    DocumentPrintOptions options(*doc);
    CPmPrintDialog dialog(&options, platform::Services::Current());
    std::vector<std::u16string> texts;
    // The texts are gathered while the dialog is open, and cancelling then ends it.
    dialog.DoModal(false, [&](platform::PrintDialogDriver& d) {
        texts = d.Texts();
        d.Cancel();
    });
    // Compares whole texts, so a caption has to match with its access key included: "인쇄(&D)" is
    // not found by "인쇄".
    const auto has = [&](std::u16string_view t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (std::u16string_view own : {u"인쇄 범위", u"인쇄 매수", u"매수(&B):", u"한 부씩 인쇄(&O)", u"인쇄(&D)", u"취소",
                                    u"모두(&A)", u"슬라이드 지정(&I)", u"까지(&T)", u"인쇄 대상(&W):"})
        EXPECT_TRUE(has(own)) << platform::FromUtf16(std::u16string(own), platform::CodePage::Utf8);
    // What the toolkit draws itself comes from its Korean texts.
    for (std::u16string_view english : {u"Printer", u"Copies", u"Cancel", u"Print range", u"Collate", u"P&roperties",
                                        u"&Name:", u"Location:", u"Type:", u"Output &file:", u"&Options >>", u"확인"})
        EXPECT_FALSE(has(english)) << platform::FromUtf16(std::u16string(english), platform::CodePage::Utf8);
}

// The page field's lists reach the page printer as its range; reopening shows the list again. The
// toolkit's odd and even page sets, which the page printer has not, are not offered.
TEST_F(RealDialog, PageListsReachThePagePrinter) {
    // The list "1,4" needs a fourth slide, so the document is extended to four.
    auto doc = Doc();
    while (doc->slides().count() < 4) doc->AppendSlide();
    DocumentPrintOptions options(*doc);
    const struct {
        std::u16string list;
        std::vector<int> pages;
    } cases[] = {{u"1,4", {0, 3}}, {u"2-3", {1, 2}}};
    // Both rows share one document, so the second also shows that accepting replaces the list
    // stored by the first.
    for (const auto& c : cases) {
        CPmPrintDialog dialog(&options, platform::Services::Current());
        // Starts as true, so the check below passes only when the callback has really asked the
        // dialog.
        bool pageSet = true;
        auto device = dialog.DoModal(false, [&](platform::PrintDialogDriver& d) {
            pageSet = d.PageSetShown();
            d.SetPageList(c.list);
            d.Accept();
        });
        ASSERT_TRUE(device.has_value());
        EXPECT_FALSE(pageSet);
        EXPECT_EQ(doc->printSettings().rangeText, platform::FromUtf16(c.list, platform::CodePage::Utf8));
        CVelmarDocPrinter printer(doc.get());
        // Users count pages from 1 and the printer from 0, so "1,4" becomes 0 and 3.
        EXPECT_EQ(printer.PageList(), c.pages);
        platform::PrintDialogControls again;
        dialog.OnInit(again);
        EXPECT_EQ(again.pageList, c.list == u"2-3" ? u"" : c.list);  // a span is shown as from and to
        EXPECT_EQ(again.rangeSlides, c.list == u"2-3");
    }
}

// A queue's copy maximum, as the printing system would answer it.
struct MaximumOf final : platform::PrinterService {
    // Empty stands for a queue that cannot tell its maximum. Tests may change it between two runs
    // of the dialog.
    std::optional<int> maximum;
    platform::SystemPrinterService system;
    // Opening goes to the real service; only the maximum is replaced.
    std::unique_ptr<platform::PrinterDevice> Open(const platform::PrinterOptions& o) override { return system.Open(o); }
    std::optional<int> CopiesMaximum(const std::string&) override { return maximum; }
};

// A real print queue: cups-pdf behind the system's printing service, reached through the dialog.
std::string Shell(const std::string& command) {
    // The result is the command's output as text, which callers search for the words they expect.
    return RunCommand(command);
}

bool SchedulerRunning() {
    // Requires "is running" and also rejects an output with "not" in it. An empty output fails the
    // first search, so a missing lpstat counts as no scheduler.
    return Shell("lpstat -r").find("is running") != std::string::npos && Shell("lpstat -r").find("not") == std::string::npos;
}

// Creates a queue for the length of one test and removes it in the destructor. Problems are left
// in error instead of being thrown, so the test can decide between skipping and failing.
struct CupsQueue {
    // The process id keeps test programs running side by side from using one queue name.
    std::string name = "PemoraTest" + std::to_string(::getpid());
    std::string error;
    CupsQueue() {
        if (!SchedulerRunning()) {
            // Starting the scheduler takes root, so another user stops here with the reason in
            // error, before a queue is attempted.
            if (::geteuid() != 0) {
                error = "the printing service is not running and this test is not root to start it";
                return;
            }
            Shell("cupsd");
            // Waits for up to 50 * 100 ms, about five seconds, plus the time the status commands
            // take.
            for (int i = 0; i < 50 && !SchedulerRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!SchedulerRunning()) {
            error = "cupsd did not start";
            return;
        }
        // Placed after -p, the -E option enables the queue and lets it accept jobs; before -p it
        // would ask for encryption instead.
        const std::string out = Shell("lpadmin -p " + name + " -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd");
        // Success is judged by whether the queue is now listed; the output of lpadmin serves as
        // the explanation when it is not.
        if (Shell("lpstat -p " + name).find(name) == std::string::npos) error = "lpadmin: " + out;
    }
    // Also runs when the constructor gave up early; the scheduler, if it was started here, is left
    // running.
    ~CupsQueue() { Shell("lpadmin -x " + name); }
};

// More copies than the queue takes: OK shows the maximum, puts it in the copies box and keeps the dialog
// open; OK again prints that many. A queue that cannot tell its maximum takes any number.
TEST_F(RealDialog, CopiesAboveTheQueuesMaximumKeepTheDialogOpen) {
    CupsQueue queue;
    // Skips when a user other than root finds no scheduler. With a scheduler running, or as root,
    // a queue that could not be made is a failure on the next line.
    if (!queue.error.empty() && ::geteuid() != 0 && !SchedulerRunning()) GTEST_SKIP() << queue.error;
    ASSERT_TRUE(queue.error.empty()) << queue.error;
    // The service and the message sink are declared before the scope that refers to them, so they
    // outlive it.
    MaximumOf printers;
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    scope.Printers(printers).Messages(messages);
    auto doc = Doc();
    DocumentPrintOptions options(*doc);
    CPmPrintDialog dialog(&options, platform::Services::Current());
    printers.maximum = 3;
    bool listed = false, open = false;
    int copies = 0;
    auto device = dialog.DoModal(false, [&](platform::PrintDialogDriver& d) {
        // The dialog lists real queues, so the test queue has to be found by name before copies
        // can be set for it.
        listed = d.SelectPrinter(queue.name);
        d.SetCopies(5, true);
        // Five is above the maximum of 3, so this OK warns, writes 3 into the box and leaves the
        // dialog open. The second OK finds 3 and goes through.
        d.Accept();
        open = d.IsOpen();
        copies = d.Copies();
        d.Accept();
    });
    ASSERT_TRUE(listed);
    EXPECT_TRUE(open);
    EXPECT_EQ(copies, 3);
    // Exactly one message: the corrected number is accepted without a second warning.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].stringId, 7248u);
    EXPECT_NE(messages.Messages()[0].text.find(u"1 ~ 3 "), std::u16string::npos);
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->copies, 3);

    printers.maximum.reset();
    // Removes the first run's warning, so the empty check at the end concerns the second run
    // alone.
    messages.Clear();
    device = dialog.DoModal(false, [&](platform::PrintDialogDriver& d) {
        d.SelectPrinter(queue.name);
        d.SetCopies(50, true);
        d.Accept();
    });
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->copies, 50);
    EXPECT_TRUE(messages.Messages().empty());
}

// Follows one job the whole way: a file is opened, the dialog picks queue, copies and pages, the
// pages are printed, and the result is looked up in the printing service and in the PDF it
// produced.
TEST_F(RealDialog, CupsQueueTakesThePrinterCopiesAndCollation) {
    CupsQueue queue;
    if (!queue.error.empty() && ::geteuid() != 0 && !SchedulerRunning()) GTEST_SKIP() << queue.error;
    ASSERT_TRUE(queue.error.empty()) << queue.error;

    // The sample is padded with copies of its first slide until there are four, so that page 4
    // exists.
    native_test::FileComposer file = native_test::SampleFile();
    while (file.slides.size() < 4) file.slides.push_back(file.slides[0]);
    const std::vector<uint8_t> bytes = file.Build();
    ScratchFolder dir;
    dir.Write("four.pmx", std::string(bytes.begin(), bytes.end()));
    CPemoraViewerDoc doc(platform::Services::Current());
    ASSERT_TRUE(doc.OnOpenDocument(dir.path() / "four.pmx"));

    // The queue tells its copy maximum; more than that is refused in the dialog, which stays open.
    const std::optional<int> maximum = platform::SystemPrinterService().CopiesMaximum(queue.name);
    ASSERT_TRUE(maximum.has_value());
    // Two copies are asked for later, so the queue must take at least that many.
    EXPECT_GE(*maximum, 2);
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    // Only the messages are replaced here; printers still come from the system's service.
    scope.Messages(messages);
    CPmPrintDialog dialog(&doc.PrintOptions(), platform::Services::Current());
    bool listed = false, refused = false;
    auto options = dialog.DoModal(false, [&](platform::PrintDialogDriver& d) {
        listed = d.SelectPrinter(queue.name);
        // One more than the maximum. The copies box may limit the number by itself, or take it and
        // be corrected on OK; either counts as refused.
        d.SetCopies(*maximum + 1, true);
        if (d.Copies() == *maximum + 1) {  // the box takes that many
            d.Accept();
            refused = d.IsOpen() && d.Copies() == *maximum;
        } else {
            refused = true;
        }
        // Replaces the refused number in the dialog, which is still open; the true asks for
        // collated copies.
        d.SetCopies(2, true);
        d.SetPageList(u"1,4");
        d.Accept();
    });
    ASSERT_TRUE(listed);
    EXPECT_TRUE(refused);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->printerName, queue.name);
    // An empty PDF path means the output goes to the queue and not to a file chosen in the dialog.
    EXPECT_TRUE(options->pdfPath.empty());
    CVelmarDocPrinter printer;
    // Two, for slides 1 and 4; the two copies do not turn it into four.
    ASSERT_EQ(PrintAllSheets(printer, doc, *options, platform::Services::Current().Printers()), 2);

    // The job, once the queue has done it: its copies and collation, and the file cups-pdf wrote.
    std::smatch id;
    // Must outlive the loop and stay unchanged after the match, because id holds iterators into
    // this string and is used down to the PDF's name.
    std::string jobs;
    // Looks up to 100 times with 100 ms between looks, about ten seconds, for a completed job of
    // this queue.
    for (int i = 0; i < 100; ++i) {
        jobs = Shell("lpstat -W completed -o " + queue.name);
        // Group 1 is the job number that follows the queue name and a hyphen.
        if (std::regex_search(jobs, id, std::regex(queue.name + "-([0-9]+)"))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(id.empty()) << jobs;
    // A request for ipptool that asks for the job's attributes. The job number is passed on the
    // command line below, while the printer's address and the user are filled in by the tool.
    dir.Write("job.test", R"({
    OPERATION Get-Job-Attributes
    GROUP operation-attributes-tag
    ATTR charset attributes-charset utf-8
    ATTR naturalLanguage attributes-natural-language en
    ATTR uri printer-uri $uri
    ATTR integer job-id $job_id
    ATTR name requesting-user-name $user
    ATTR keyword requested-attributes all
    STATUS successful-ok
})");
    // The verbose option makes ipptool print the attributes it received, which the checks below
    // search as text.
    const std::string attributes = Shell("ipptool -tv -d job_id=" + id[1].str() + " ipp://localhost/printers/" +
                                       queue.name + " '" + (dir.path() / "job.test").string() + "'");
    EXPECT_NE(attributes.find("copies (integer) = 2"), std::string::npos) << attributes;
    // The job carries the document's file name.
    EXPECT_NE(attributes.find("job-name (nameWithoutLanguage) = four.pmx"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("multiple-document-handling (keyword) = separate-documents-collated-copies"),
              std::string::npos)
        << attributes;

    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    // The PDF is looked for in the PDF folder of the home directory of the user running the test.
    const std::filesystem::path folder = std::filesystem::path(user->pw_dir) / "PDF";
    std::filesystem::path pdf;
    for (int i = 0; i < 100 && pdf.empty(); ++i) {
        // With an error code, a folder that does not exist yet gives an empty listing instead of
        // an exception, and the loop tries again.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().filename().string().find("job_" + id[1].str() + ".pdf") != std::string::npos) pdf = entry.path();
        if (pdf.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(pdf.empty()) << "no PDF of job " << id[1] << " in " << folder;
    // cups-pdf may still be writing it.
    std::string info;
    // A file that is still incomplete gives no page count, so pdfinfo is repeated until the
    // "Pages:" line shows up or the tries run out.
    for (int i = 0; i < 100 && info.find("Pages:") == std::string::npos; ++i) {
        info = Shell("pdfinfo '" + pdf.string() + "'");
        if (info.find("Pages:") == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Slides 1 and 4, once, or twice where the queue's filters make the collated copies themselves.
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages: *([0-9]+)"))) << info;
    // Two slides make 2 pages when the copies are left to the printer, and 2 * 2 = 4 when they are
    // written out in the file.
    EXPECT_TRUE(pages[1] == "2" || pages[1] == "4") << info;
    // The file lies in the user's home, outside the scratch folder, so the test deletes it itself.
    std::filesystem::remove(pdf);
}

}  // namespace
