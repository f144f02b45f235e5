// File thumbnails through the whole engine: a composed native file read and drawn, routed by its
// extension, and null when it cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "composition/readers.h"
#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/catalogues.h"
#include "docmodel/native_reader.h"
#include "docmodel/palettes.h"
#include "geometry/velmardraw.h"
#include "platform/image.h"
#include "platform/tests/scratch.h"
#include "render/draw_context.h"
#include "render/gdipluspainter.h"
#include "render/picture_objects.h"
#include "platform/page_window.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "render/kbitmap.h"
#include "render/velmar_view.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

// A 10 x 7.5 inch slide with a red square from one inch to two; as a design, the square stands on its
// slide master instead.
std::vector<uint8_t> RedSquareFile(bool onMaster = false) {
    native_test::FileComposer f;
    native_test::ComposedPage page;
    // Document units run 16384 to the inch, so 163840 x 122880 is 10 x 7.5 inches and the square
    // below reaches from 16384 to 32768.
    page.width = 163840;
    page.height = 122880;
    native_test::ObjectChunk rect(2, {16384, 16384, 32768, 32768});
    rect.Set16(112, 1);             // solid fill
    rect.Set16(114, 0xFF);          // red 255, green 0
    rect.Set16(116, 0);             // blue 0
    rect.Set16(118, 1);             // plain colour
    if (onMaster) {
        // The master is copied while the page still has no objects, so it takes over the page's
        // size and nothing else. The square then goes to the master alone, and any red in a
        // drawing of the slide must have come through its master.
        native_test::ComposedPage master = page;
        master.master = 0;
        master.masterKind = 2;
        master.objects.push_back(rect);
        f.masters = {master};
    } else {
        page.objects.push_back(rect);
    }
    f.slides = {page};
    return f.Build();
}

// Pixel() gives 0xAARRGGBB while a COLORREF keeps red in its lowest byte, so the channels are
// taken apart and put together again. Alpha is dropped: 0xFFFF0000 and 0x00FF0000 both come out as
// RGB(255, 0, 0).
COLORREF PixelOf(const render::KBitmap& b, int x, int y) {
    const uint32_t argb = b.Image()->Pixel(x, y);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

TEST(FileThumbnail, NativeFilesAreDrawnAndPowerPointNamesGoToTheImport) {
    composition::Engine root({.screenDpi = 96});
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    // The sink is declared before the scope it is handed to, so it is destroyed after it.
    scope.Messages(messages);
    const auto folder = std::filesystem::temp_directory_path() / "pemora-thumbnail-test";
    // An existing folder is accepted here and each file is truncated when written, so leftovers of
    // an aborted run do not disturb the cases.
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> bytes = RedSquareFile();
    struct Case {
        const char* name;
        bool drawn;  // read natively: the square shows
    };
    // Every case writes the same native bytes, so only the name can change the outcome. The
    // mixed-case names show that the extension is matched without regard to case, and deck.ppt.bak
    // that only the last extension counts.
    for (const Case& c : {Case{"deck.pmx", true}, Case{"deck.PPT", false}, Case{"deck.pps", false},
                          Case{"deck.Pot", false}, Case{"deck.ppt.bak", true}}) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the thumbnail is read from it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto thumb =
            render::RenderFileThumbnail(path.u16string(), 160, 120, 0, 1, composition::FileReaders(root).powerPoint,
                                        root.Docs(), root.Render());
        // Native bytes under a PowerPoint name still give a thumbnail of the full size, only a
        // white one. Null is expected just for the missing file further down.
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->GetSize().cx, 160);
        EXPECT_EQ(thumb->GetSize().cy, 120);
        // 16 pixels an inch.
        EXPECT_EQ(PixelOf(*thumb, 24, 24), c.drawn ? RGB(255, 0, 0) : RGB(255, 255, 255));
        // 160 pixels over 10 inches make the square cover pixels 16 to 32. The point (24, 24) is
        // its centre, while (60, 60) lies 3.75 inches in and must stay white.
        EXPECT_EQ(PixelOf(*thumb, 60, 60), RGB(255, 255, 255));
    }
    EXPECT_EQ(render::RenderFileThumbnail((folder / "missing.pmx").u16string(), 160, 120, 0, 1,
                                          composition::FileReaders(root).powerPoint, root.Docs()),
              nullptr);
    // A file cut short draws what was read of it.
    const auto cut = folder / "cut.pmx";
    // Only the last 8 bytes are left out, and the square is still expected in the drawing.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 8);
    auto partial =
        render::RenderFileThumbnail(cut.u16string(), 160, 120, 0, 1, composition::FileReaders(root).powerPoint,
                                    root.Docs());
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(PixelOf(*partial, 24, 24), RGB(255, 0, 0));
    std::filesystem::remove_all(folder);
}

TEST(PageWindow, PaintsAComposedPresentationAtFitZoomWithFrameAndShadow) {
    composition::Engine root({.screenDpi = 96});
    KMemoryFile file(RedSquareFile());
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarDoc doc(root.Docs());
    docmodel::NativeFileExtras extras;
    ASSERT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0), 0);
    // The resolution is set before the host is made because the fit depends on it: at 96 dpi the
    // page is 960 x 720 pixels at 100 percent.
    doc.view().dpi = 96;
    auto window = platform::PageWindow::Create(520, 430);
    render::CVelmarView view(true);
    view.SetRenderContext(root.Render());
    view.SetDocument(&doc);
    // Making the host already fits the page, as the zoom is checked before the first Update().
    // Width decides: 480 / 960 gives 50 percent, while 390 / 720 would allow about 54.
    render::KPageWindowHost host(view, *window);
    EXPECT_EQ(doc.view().zoomPercent, 50);  // 480 x 360 pixels fit 480 x 390
    window->Update();
    RECT page{0, 0, 163840, 122880};
    // The page rectangle is converted in place to device pixels, so the probes below are relative
    // to the page and do not depend on where it sits in the window.
    view.DocToDeviceRect(page);
    EXPECT_EQ(page.right - page.left, 480);
    const platform::Bitmap& px = window->Backing();
    // At 48 pixels an inch the square covers 48 to 96 from the page's corner, so 72 is its centre.
    // An offset of 200 is past it, on bare page.
    EXPECT_EQ(px.GetPixel(page.left + 72, page.top + 72), RGB(255, 0, 0));
    EXPECT_EQ(px.GetPixel(page.left - 1, page.top + 200), RGB(0, 0, 0));
    EXPECT_EQ(px.GetPixel(page.right + 3, page.top + 200), RGB(0, 0, 0)) << "shadow";
    EXPECT_EQ(px.GetPixel(page.left + 200, page.bottom + 3), RGB(0, 0, 0)) << "shadow";
    EXPECT_EQ(px.GetPixel(page.left + 200, page.top + 200), RGB(255, 255, 255));
}

TEST(FileThumbnail, CatalogueThumbnailsWaitForDesignTemplates) {
    EXPECT_EQ(render::RenderCatalogueThumbnail(0, 160, 120, 0, 1, nullptr), nullptr);
}

// The match is exact, with no tolerance and with alpha ignored, so a colour that appears only
// blended at an edge is not found.
bool HasColour(const platform::Picture& p, COLORREF want) {
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const uint32_t argb = p.Pixel(x, y);
            if (RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF) == want) return true;
        }
    return false;
}

TEST(CatalogueThumbnails, DesignsTemplatesPresetsAndThePlaceholderAreDrawn) {
    // A design shows its master's square on a slide that took it; a template its first page; a
    // gradient preset its colours; an index outside a catalogue its placeholder text.
    ScratchFolder dir;
    // The shared folder is a sibling of the program folder: the engine is given only the latter
    // and finds the catalogues from there. The files are written before the engine is built.
    const auto program = dir.path() / "program";
    std::filesystem::create_directories(program);
    const std::string shared = "Shared/SlideTemplate/";
    native_test::WriteBytes(dir.path() / (shared + "Design/red.dbk"), RedSquareFile(true));
    native_test::WriteBytes(dir.path() / (shared + "Template/deck.pmx"), RedSquareFile());
    dir.Write(shared + "Design/backgroundlist", "Red=red.dbk\n");
    dir.Write(shared + "Template/templatelist", "Deck=deck.pmx\n");
    composition::Engine root({.screenDpi = 96, .programFolder = program});
    docmodel::Catalogues* catalogues = docmodel::CurrentCatalogues();
    ASSERT_NE(catalogues, nullptr);
    ASSERT_EQ(catalogues->designs.count(), 1);
    // The element type is spelled out so that both addresses convert to the common list class.
    for (docmodel::CVelmarContentsList* list :
         std::initializer_list<docmodel::CVelmarContentsList*>{&catalogues->designs, &catalogues->templates}) {
        const platform::Picture* thumb = list->GetItemThumbnail(0, 80, 60);
        ASSERT_NE(thumb, nullptr) << list->folder();
        EXPECT_EQ(thumb->Width(), 80) << list->folder();
        EXPECT_TRUE(HasColour(*thumb, RGB(255, 0, 0))) << list->folder();
    }
    // The catalogue holds one design, so index 5 is outside it. The answer is a picture with a
    // white ground and some text, not null.
    const platform::Picture* none = catalogues->designs.GetItemThumbnail(5, 60, 24);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(HasColour(*none, RGB(255, 255, 255)));
    EXPECT_FALSE(HasColour(*none, RGB(255, 0, 0)));
    // Counts the pixels that are not pure white. The low bound of 10 keeps the check independent
    // of the exact shape of the letters.
    int ink = 0;
    for (int y = 0; y < none->Height(); ++y)
        for (int x = 0; x < none->Width(); ++x) ink += (none->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 10) << "the placeholder's text";

    docmodel::FillRecord gradient = docmodel::FillRecord::OfType(3);
    // std::get throws if the variant holds another alternative, so the type number given to OfType
    // and the struct named here must agree.
    auto& g = std::get<docmodel::GradientFill>(gradient.body);
    g.first.entry.red = 255;
    g.second.entry.blue = 255;
    ASSERT_TRUE(docmodel::PresetPreviews());
    const auto preview = docmodel::PresetPreviews()(gradient, 48, 48);
    ASSERT_TRUE(preview);
    // This fails only for a preview that contains white but no pure red.
    EXPECT_FALSE(HasColour(*preview, RGB(255, 255, 255)) && !HasColour(*preview, RGB(255, 0, 0)));
}

TEST(CatalogueThumbnails, ACatalogueFillTilesItsPatternAndAThumbnailFitsItsBox) {
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    std::filesystem::create_directories(program);
    platform::Picture green(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) green.SetPixel(x, y, 0xFF00FF00);
    const auto patterns = dir.path() / "Shared/SlideTemplate/Media/Pattern";
    std::filesystem::create_directories(patterns);
    // PNG is lossless, so the exact comparisons with RGB(0, 255, 0) below hold after the round
    // trip through the file.
    ASSERT_TRUE(platform::SavePicture(green, "image/png", patterns / "green.png"));
    dir.Write("Shared/SlideTemplate/Media/Pattern/bitmaplist", "Green=green.png\n");
    composition::Engine root({.screenDpi = 96, .programFolder = program});
    docmodel::Catalogues* catalogues = docmodel::CurrentCatalogues();
    ASSERT_NE(catalogues, nullptr);
    ASSERT_EQ(catalogues->patterns.count(), 1);
    // The pattern list has a single entry, so index 0 is inside the catalogue and index 3 is
    // beyond its end.
    const struct {
        int16_t index;
        bool drawn;
    } cases[] = {{0, true}, {3, false}};
    for (const auto& c : cases) {
        docmodel::FillRecord fill = docmodel::FillRecord::OfType(4);
        std::get<docmodel::PatternFill>(fill.body).value30 = c.index;
        platform::Bitmap surface(40, 40);
        surface.Fill(0xFFFFFFFF);
        {
            // The inner block ends the painter and then the device context, in reverse order of
            // declaration, before the surface's pixels are read.
            platform::DeviceContext dc(surface);
            render::KGdiPlusPainter painter(&dc, TRUE);
            geometry::CVelmarDraw draw;
            render::DrawContext ctx;
            ctx.draw = &draw;
            render::FillPicture(painter, fill, render::PaintArea{{0, 0}, {19, 19}}, nullptr, ctx);
            render::DrawItemThumbnail(painter, catalogues->patterns, fill, RECT{20, 20, 40, 30});
            painter.ReleaseOutput();
        }
        // The pattern is 4 x 4 pixels, so green at (10, 10) shows that the fill went on beyond a
        // single unscaled tile.
        EXPECT_EQ(surface.GetPixel(10, 10) == RGB(0, 255, 0), c.drawn) << c.index;
        EXPECT_EQ(surface.GetPixel(30, 25) == RGB(0, 255, 0), c.drawn) << c.index;
        // The thumbnail's box ends at y = 30, so this point five pixels below it must keep the
        // white ground whether the picture or the cross was drawn.
        EXPECT_EQ(surface.GetPixel(30, 35), RGB(255, 255, 255)) << c.index;
        // Outside the catalogue the thumbnail's box is crossed: its centre lies on both diagonals.
        EXPECT_EQ(surface.GetPixel(30, 25) != RGB(255, 255, 255), true) << c.index;
    }
}

}  // namespace
