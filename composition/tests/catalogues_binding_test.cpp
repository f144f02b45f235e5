#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/catalogues.h"
#include "docmodel/context.h"
#include "docmodel/designs.h"
#include "docmodel/native_reader.h"
#include "docmodel/palettes.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/tests/scratch.h"
#include "slideshow/context.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

using native_test::ComposedPage;
using native_test::FileComposer;

std::vector<int> MasterObjectCountsOfAnOldFile(const std::shared_ptr<docmodel::Context>& context = nullptr) {
    FileComposer old;
    old.version = 777;
    old.slides = {ComposedPage{}};
    ComposedPage master;
    master.master = 0;
    old.masters = {master};
    const std::vector<uint8_t> bytes = old.Build();
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarDoc doc(context);
    docmodel::NativeFileExtras extras;
    EXPECT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0), 0);
    std::vector<int> counts;
    for (const auto& m : doc.masters().pages) counts.push_back(m->objectCount());
    return counts;
}

TEST(CatalogueBinding, OldFilesMastersTakeTheBasicLayouts) {
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    native_test::WriteBytes(program / "basic.mas", native_test::FourMasters(true));
    {
        composition::Engine root({.screenDpi = 96, .programFolder = program});
        EXPECT_EQ(MasterObjectCountsOfAnOldFile(root.Docs()), (std::vector<int>{2, 3, 4}));
        ASSERT_NE(docmodel::CurrentCatalogues(), nullptr);
        ASSERT_NE(docmodel::Designs().currentPalette, nullptr);
        EXPECT_EQ(docmodel::Designs().currentPalette->GetCount(), 24);
    }
    // Outside the program's own run nothing is written at exit, and nothing is bound now.
    EXPECT_FALSE(std::filesystem::exists(program / "custom.pal"));
    EXPECT_EQ(docmodel::CurrentCatalogues(), nullptr);
    EXPECT_EQ(MasterObjectCountsOfAnOldFile(), (std::vector<int>{0, 0, 0}));
    {
        // Without "basic.mas" the masters stay as they were rebuilt.
        composition::Engine root({.screenDpi = 96, .programFolder = dir.path() / "elsewhere"});
        EXPECT_EQ(MasterObjectCountsOfAnOldFile(root.Docs()), (std::vector<int>{0, 0, 0}));
    }
}

void WritePalette(const std::filesystem::path& file, std::initializer_list<uint8_t> reds) {
    docmodel::ColourPalette palette;
    for (uint8_t red : reds) {
        docmodel::ColorRecord c;
        c.entry.red = red;
        palette.Append(c);
    }
    ASSERT_EQ(palette.Save(file), 1);
}

TEST(CatalogueBinding, ThePalettesComeFromTheirFilesAndTheCustomOneGoesToTheUsersFolder) {
    // The program folder is read-only, as installed: the custom palette is written under the user's
    // data folder and read from there next time; the pen colours reach the show from "pencolor.pal",
    // and a palette file that cannot be read is told in its box.
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    const auto userCustom = dir.path() / "data" / "Tob" / "PemoraViewer" / "custom.pal";
    std::filesystem::create_directories(program);
    WritePalette(program / "pencolor.pal", {10, 20, 30});
    WritePalette(program / "default.pal", {1});
    ScopedEnv data("XDG_DATA_HOME", (dir.path() / "data").string());
    std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const struct {
        bool penFile;
        size_t penColours;
        uint8_t firstRed;
        std::vector<std::u16string> boxes;
        int custom;
    } runs[] = {
        {true, 3, 10, {u"Cannot load print palette file"}, 24},
        {false, 24, 255, {u"Cannot load print palette file", u"Cannot load pen-color palette file"}, 2},
    };
    for (const auto& run : runs) {
        if (!run.penFile) {
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
            std::filesystem::remove(program / "pencolor.pal");
            std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            WritePalette(userCustom, {7, 8});  // the user's own palette, read before the program's
        }
        platform::MemorySettingsStore settings;
        platform::RecordingMessageSink messages;
        platform::ScopedServices scope;
        scope.Settings(settings).Messages(messages);
        {
            composition::Engine root({.screenDpi = 96, .programSettings = true, .programFolder = program});
            const auto& pen = root.Show()->penPalette;
            ASSERT_EQ(pen.size(), run.penColours) << run.penFile;
            EXPECT_EQ(pen[0].red, run.firstRed) << run.penFile;
            std::vector<std::u16string> boxes;
            for (const auto& m : messages.Messages()) boxes.push_back(m.text);
            EXPECT_EQ(boxes, run.boxes) << run.penFile;
            ASSERT_NE(docmodel::Designs().currentPalette, nullptr);
            EXPECT_EQ(docmodel::Designs().currentPalette->GetCount(), run.custom) << run.penFile;
        }
        EXPECT_TRUE(std::filesystem::exists(userCustom)) << run.penFile;
        EXPECT_FALSE(std::filesystem::exists(program / "custom.pal")) << run.penFile;
    }
}

// A template's rendered preview is stored beside it in the format its file name asks for, and read from
// there afterwards.
TEST(CatalogueBinding, RenderedPreviewsAreStoredInTheirListedFormat) {
    ScratchFolder dir;
    const auto root = dir.path() / "shared";
    native_test::WriteBytes(root / "Template" / "sample.pmx", native_test::SampleFile().Build());
    std::ofstream(root / "Template" / "templatelist") << "Sample=sample.pmx,sample.gif\nOther=sample.pmx,sample.tga\n";
    composition::Engine engine({.screenDpi = 96});
    for (int i = 0; i < 2; ++i) {
        docmodel::CVelmarTemplate templates(root);
        ASSERT_EQ(templates.count(), 2);
        const platform::Picture* made = templates.GetItemThumbnail(0, 60, 45);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(templates.GetItemThumbnail(1, 60, 45), nullptr);
        std::ifstream gif(root / "Template" / "sample.gif", std::ios::binary);
        std::string head(6, '\0');
        gif.read(head.data(), 6);
        EXPECT_EQ(head, "GIF89a");
        EXPECT_TRUE(std::filesystem::exists(root / "Template" / "sample.tga"));
        EXPECT_EQ(made->Width(), 60);
    }
}

TEST(CatalogueBinding, NewDocumentsTakeTheBasicMastersAndThePalette) {
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    native_test::WriteBytes(program / "basic.mas", native_test::FourMasters(true));
    composition::Engine root({.screenDpi = 96, .programFolder = program});
    docmodel::CVelmarDoc doc(root.Docs());
    doc.Reset(1);
    ASSERT_EQ(doc.masters().count(), 3);
    EXPECT_EQ(doc.masters().at(0)->objectCount(), 2);
    EXPECT_EQ(doc.masters().at(0)->objects[0]->pageFormByte, 1);
    EXPECT_EQ(doc.slides().at(0)->colourScheme.colors.size(), 24u);
}

}  // namespace
