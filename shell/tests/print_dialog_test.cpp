// The print dialog's logic, and the real print dialog and about box driven offscreen.
#include <gtest/gtest.h>

#include "platform/event_loop.h"
#include "shell/about_dialog.h"
#include "shell/print_dialog.h"

namespace {

using namespace shell;

std::unique_ptr<docmodel::CVelmarDoc> Doc(int16_t firstOrientation = 0, int16_t handoutOrientation = 0) {
    auto doc = std::make_unique<docmodel::CVelmarDoc>();
    doc->Reset(1);
    doc->EnsureMasterPages(false);
    doc->slides().at(0)->props.orientation = firstOrientation;
    doc->GetMasterPage(doc->FindMasterPageIndex(docmodel::kHandoutMaster, 0))->props.orientation = handoutOrientation;
    doc->printSettings().flags = kRangeAll | kPrintSlides;
    return doc;
}

TEST(PrintDialog, HandoutsOfThreeDisableTheOrderAndStoreThreePerSheet) {
    auto doc = Doc();
    DocumentPrintOptions options(*doc);
    CPmPrintDialog dialog(&options);
    platform::PrintDialogControls c;
    dialog.OnInit(c);
    EXPECT_EQ(c.whatItems, (std::vector<std::u16string>{u"슬라이드", u"유인물", u"슬라이드 노트", u"개요 보기"}));
    EXPECT_FALSE(c.handoutsEnabled);
    c.what = 1;
    dialog.OnChanged(1140, c);
    EXPECT_TRUE(c.handoutsEnabled);
    c.perSheet = 2;  // "3"
    dialog.OnChanged(1409, c);
    EXPECT_FALSE(c.orderEnabled);
    dialog.OnAccept(c);
    EXPECT_EQ(doc->printSettings().flags & (kPrintHandouts | kPrintThreePerSheet | kPrintSlides),
              kPrintHandouts | kPrintThreePerSheet);
    EXPECT_EQ(doc->printSettings().printKind, 3);
    EXPECT_EQ(options.GetOptionsChanged(), 2);

    platform::PrintDialogControls again;
    dialog.OnInit(again);
    EXPECT_EQ(again.what, 1);
    EXPECT_EQ(again.perSheet, 2);
    EXPECT_FALSE(again.orderEnabled);
    again.what = 0;
    dialog.OnChanged(1140, again);
    dialog.OnAccept(again);
    EXPECT_EQ(doc->printSettings().flags & (kPrintHandouts | kPrintThreePerSheet | kPrintSlides), kPrintSlides);
}

TEST(PrintDialog, LoadsOrderColourAndRange) {
    for (int16_t orientation : {0, 1}) {
        auto doc = Doc(orientation);
        DocumentPrintOptions options(*doc);
        options.SetPrintRange(3, 5, 0);
        options.SetPrintOption(kOptionColour, 1);
        CPmPrintDialog dialog(&options);
        platform::PrintDialogControls c;
        dialog.OnInit(c);
        EXPECT_EQ(c.across, orientation == 1);  // "가로" when the first slide is landscape
        EXPECT_NE(doc->printSettings().flags & (kOrderAcross | kOrderDown), 0u);
        EXPECT_EQ(c.colour, 2);  // "흑백"
        EXPECT_TRUE(c.rangeSlides);
        EXPECT_EQ(std::make_pair(c.from, c.to), std::make_pair(3, 5));
        c.rangeSlides = false;  // "모두"
        dialog.OnAccept(c);
        EXPECT_TRUE(c.monochrome);
        platform::PrintDialogControls after;
        dialog.OnInit(after);
        EXPECT_FALSE(after.rangeSlides);
        EXPECT_EQ(after.from, 0);
    }
}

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
        CPmPrintDialog dialog(&options);
        platform::PrintDialogControls controls;
        dialog.OnInit(controls);
        controls.perSheet = c.perSheet;
        controls.across = c.across;
        dialog.OnChanged(c.across ? 1414 : 1415, controls);
        EXPECT_EQ(controls.picture, c.picture) << c.handoutOrientation << " " << c.perSheet << " " << c.across;
    }
    for (int i = 0; i < 18; ++i) EXPECT_FALSE(platform::LayoutPicturePng(i).empty());
}

struct RealDialog : ::testing::Test {
    int argc = 1;
    char name[8] = "tests";
    char* argv[2] = {name, nullptr};
    platform::EventLoop loop{argc, argv, "tests"};
};

TEST_F(RealDialog, OptionsTabAndAcceptStoreTheBits) {
    auto doc = Doc();
    DocumentPrintOptions options(*doc);
    CPmPrintDialog dialog(&options);
    bool tab = false;
    std::vector<std::u16string> colours;
    bool orderEnabled = true;
    auto device = dialog.DoModal(false, [&](platform::PrintDialogDriver& d) {
        tab = d.HasOptionsTab();
        colours = d.Items(1141);
        d.Select(1140, 1);  // "유인물"
        d.Select(1409, 1);  // "2"
        orderEnabled = d.Enabled(1414);
        d.Select(1141, 2);  // "흑백"
        d.Click(1044);
        d.SetSlideRange(2, 4);
        d.Accept();
    });
    ASSERT_TRUE(device.has_value());
    EXPECT_TRUE(tab);
    EXPECT_EQ(colours, (std::vector<std::u16string>{u"컬러", u"회색조", u"흑백"}));
    EXPECT_FALSE(orderEnabled);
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
    const docmodel::PrintSettings before = doc->printSettings();
    CPmPrintDialog dialog(&options);
    auto device = dialog.DoModal(false, [](platform::PrintDialogDriver& d) {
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
    ASSERT_GE(picture.Width(), own.Width());
    int blue = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) blue += picture.GetPixel(x, y) == RGB(0, 96, 220);
    EXPECT_GT(blue, 100);
}

}  // namespace
