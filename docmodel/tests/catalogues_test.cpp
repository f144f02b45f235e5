#include "docmodel/catalogues.h"

#include <gtest/gtest.h>

#include <fstream>

#include "docmodel/tests/support/native_composer.h"
#include "platform/image.h"
#include "platform/tests/scratch.h"

namespace docmodel {
namespace {

TEST(Catalogues, ListLinesPerKind) {
    ScratchFolder dir;
    const auto shared = dir.path() / "Shared" / "SlideTemplate";
    const auto program = dir.path() / "program";
    for (const char* f : {"Design/ocean.dbk", "Design/sub/Ocean.dbk", "Media/Pattern/dots.bmp",
                          "Pageform/title.pmx", "Pageform/two.pmx", "Palette/warm.pal", "Template/t.pmx",
                          "ImageBullet/star.png"})
        dir.Write(std::filesystem::path("Shared/SlideTemplate") / f);
    dir.Write("program/Pageform/title.pmx");
    dir.Write("program/Diagram/flow.clb");
    dir.Write("Shared/SlideTemplate/Design/backgroundlist",
              "Ocean = ocean.dbk , ocean.pal , ocean.png \nPlain=ocean.dbk\n=ocean.dbk\nNoEquals\n\nDeep=sub\\Ocean.dbk,,\n");
    dir.Write("Shared/SlideTemplate/Media/Pattern/bitmaplist", "Dots=dots.bmp,dots_t.bmp\nGone=gone.bmp\n");
    dir.Write("program/Pageform/pageformlist", "Title=title.pmx,title.png,1\nTwo=title.pmx,two.png\nThree= title.pmx , t.png, 3\n");
    dir.Write("Shared/SlideTemplate/Palette/palettelist", "Warm=warm.pal,warm.png\nCold=cold.pal,cold.png\n");
    dir.Write("Shared/SlideTemplate/Media/Sound/soundlist", "Ding = ding.wav \n");
    dir.Write("program/Diagram/shapelist", "flow.clb\nsub\\missing.clb\n");
    Catalogues cats(program, SharedTemplateFolder(program));

    ASSERT_EQ(cats.designs.count(), 3);
    const CVelmarContentsItem* ocean = cats.designs.GetItem(0);
    EXPECT_EQ(ocean->title, "Ocean ");
    EXPECT_EQ(ocean->file, "ocean.dbk");
    EXPECT_EQ(ocean->extra, "ocean.pal");
    EXPECT_EQ(ocean->thumbnailFile, "ocean.png");
    EXPECT_EQ(cats.designs.GetItem(1)->extra, "");
    EXPECT_EQ(cats.designs.GetItem(1)->thumbnailFile, "");
    // By name: the file's name without folder and extension, exactly as written.
    EXPECT_EQ(cats.designs.FindItemByName("Ocean.dbk"), cats.designs.GetItem(2));
    EXPECT_EQ(cats.designs.FindItemByName("ocean"), cats.designs.GetItem(0));
    EXPECT_EQ(cats.designs.GetItemExtraByName("ocean"), "ocean.pal");
    std::filesystem::path path;
    EXPECT_EQ(cats.designs.GetItemPathByName("", path), -1);
    EXPECT_EQ(cats.designs.GetItemPathByName("ocean", path), 1);
    EXPECT_TRUE(std::filesystem::exists(path));

    EXPECT_EQ(cats.patterns.count(), 1);
    EXPECT_EQ(cats.patterns.missingFiles(), "gone.bmp");
    ASSERT_EQ(cats.pageForms.count(), 2);
    EXPECT_EQ(cats.pageForms.GetPageformValue(0), 1);
    EXPECT_EQ(cats.pageForms.GetPageformValue(1), 3);
    EXPECT_EQ(cats.pageForms.GetPageformValue(2), 0);
    EXPECT_EQ(cats.palettes.count(), 1);
    ASSERT_EQ(cats.sounds.count(), 1);  // listed without looking for the file
    EXPECT_EQ(cats.sounds.GetItem(0)->title, "Ding");
    EXPECT_EQ(cats.diagrams.count(), 1);
    EXPECT_EQ(cats.diagrams.GetItem(0)->title, "flow.clb");
    EXPECT_EQ(cats.templates.count(), 0);

    // Written back, the design list reads the same.
    {
        CVelmarBackground designs(shared);
        designs.SetChanged();
    }
    CVelmarBackground again(shared);
    ASSERT_EQ(again.count(), 3);
    EXPECT_EQ(again.GetItem(0)->title, "Ocean ");
    EXPECT_EQ(again.GetItem(0)->extra, "ocean.pal");
    EXPECT_EQ(again.GetItem(2)->file, "sub\\Ocean.dbk");

    EXPECT_EQ(cats.bullets.MatchesExtension("x.anything"), 1);
    EXPECT_EQ(cats.sounds.MatchesExtension("C:\\a\\DING.WAV"), 1);
    EXPECT_EQ(cats.sounds.MatchesExtension("ding.mp3"), 0);
}

TEST(Catalogues, MissingFoldersGiveEmptyCatalogues) {
    ScratchFolder dir;
    Catalogues cats(dir.path() / "nothing", SharedTemplateFolder(dir.path() / "nothing"));
    EXPECT_EQ(cats.designs.count() + cats.pageForms.count() + cats.clipart.count() + cats.buttons.count(), 0);
    EXPECT_EQ(cats.clipart.Select(0), 0);
    EXPECT_FALSE(cats.clipart.GetObjectBlob(0));
    EXPECT_EQ(cats.designs.GetItem(0), nullptr);
    EXPECT_EQ(cats.designs.IndexOfFileName("x"), -1);
    Catalogues none({}, {});
    EXPECT_EQ(none.sounds.count(), 0);
}

TEST(Catalogues, ThumbnailsAndPatternColoursAreKeptApart) {
    ScratchFolder dir;
    const auto folder = dir.path() / "Shared" / "SlideTemplate" / "Media" / "Pattern";
    std::filesystem::create_directories(folder);
    platform::Picture red(20, 10, 32, false);
    for (auto& px : red.Pixels()) px = 0xFFFF0000;
    for (int x = 0; x < 10; ++x) red.SetPixel(x, 0, 0xFF0000FF);  // a blue top row on the left half
    ASSERT_TRUE(platform::SavePicture(red, "image/png", folder / "red.png"));
    platform::Picture thumb(4, 4, 32, false);
    ASSERT_TRUE(platform::SavePicture(thumb, "image/png", folder / "red_t.png"));
    dir.Write("Shared/SlideTemplate/Media/Pattern/bitmaplist", "Red=red.png,red_t.png\n");
    CVelmarBitmap patterns(dir.path() / "Shared" / "SlideTemplate");
    ASSERT_EQ(patterns.count(), 1);
    const platform::Picture* t1 = patterns.GetItemThumbnail(0, 48, 48);
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->Width(), 4);
    EXPECT_EQ(patterns.GetItemThumbnail(0, 96, 96), t1);
    // Samples on rows 0, 1, ...: the first row's blue half weighs a tenth of the samples' half.
    const ColorRecord c = patterns.GetItemColorRecord(0);
    EXPECT_EQ(c.entry.red, 242);
    EXPECT_EQ(c.entry.blue, 12);
    EXPECT_EQ(patterns.GetItemThumbnail(0, 48, 48)->Width(), 4);  // the pattern did not replace it
    EXPECT_EQ(patterns.GetItemColorRecord(1), ColorRecord{});
    EXPECT_EQ(patterns.GetItemThumbnail(5, 16, 8)->Width(), 16);  // the placeholder
}

TEST(Clipart, ScansAtMostThreeHundredAndOpensLongNames) {
    ScratchFolder dir;
    const std::string longName(70, 'n');
    const std::vector<uint8_t> lib = native_test::Library(514, {{native_test::Shape(2, {0, 0, 9, 9})}});
    dir.Write("CommonClipart/" + longName + ".clb", std::string(lib.begin(), lib.end()));
    for (int i = 0; i < 301; ++i) dir.Write("Many/c" + std::to_string(1000 + i) + ".CLB");
    dir.Write("Many/readme.txt");
    CVelmarClipart many(dir.path() / "Many");
    EXPECT_EQ(many.count(), 300);
    CVelmarClipart one(dir.path() / "CommonClipart");
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.entry(0)->title.size(), 59u);
    EXPECT_EQ(one.entry(0)->fileName, longName + ".clb");
    EXPECT_EQ(one.Select(0), 1);
    EXPECT_TRUE(one.GetObjectBlob(0));
    EXPECT_EQ(one.Select(1), 0);
}

}  // namespace
}  // namespace docmodel
