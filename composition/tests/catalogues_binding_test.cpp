#include <gtest/gtest.h>

#include <fstream>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/catalogues.h"
#include "docmodel/designs.h"
#include "docmodel/native_reader.h"
#include "docmodel/palettes.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/tests/scratch.h"

namespace {

using native_test::ComposedPage;
using native_test::FileComposer;

std::vector<int> MasterObjectCountsOfAnOldFile() {
    FileComposer old;
    old.version = 777;
    old.slides = {ComposedPage{}};
    ComposedPage master;
    master.master = 0;
    old.masters = {master};
    const std::vector<uint8_t> bytes = old.Build();
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarDoc doc;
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
        composition::EngineRoot root({.screenDpi = 96, .programFolder = program});
        EXPECT_EQ(MasterObjectCountsOfAnOldFile(), (std::vector<int>{2, 3, 4}));
        ASSERT_NE(docmodel::CurrentCatalogues(), nullptr);
        ASSERT_NE(docmodel::Designs().currentPalette, nullptr);
        EXPECT_EQ(docmodel::Designs().currentPalette->GetCount(), 24);
    }
    // The built-in colours were written to the custom palette at exit, and nothing is bound now.
    EXPECT_TRUE(std::filesystem::exists(program / "custom.pal"));
    EXPECT_EQ(docmodel::CurrentCatalogues(), nullptr);
    EXPECT_EQ(MasterObjectCountsOfAnOldFile(), (std::vector<int>{0, 0, 0}));
    {
        // Without "basic.mas" the masters stay as they were rebuilt.
        composition::EngineRoot root({.screenDpi = 96, .programFolder = dir.path() / "elsewhere"});
        EXPECT_EQ(MasterObjectCountsOfAnOldFile(), (std::vector<int>{0, 0, 0}));
    }
}

TEST(CatalogueBinding, NewDocumentsTakeTheBasicMastersAndThePalette) {
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    native_test::WriteBytes(program / "basic.mas", native_test::FourMasters(true));
    composition::EngineRoot root({.screenDpi = 96, .programFolder = program});
    docmodel::CVelmarDoc doc;
    doc.Reset(1);
    ASSERT_EQ(doc.masters().count(), 3);
    EXPECT_EQ(doc.masters().at(0)->objectCount(), 2);
    EXPECT_EQ(doc.masters().at(0)->objects[0]->pageFormByte, 1);
    EXPECT_EQ(doc.slides().at(0)->colourScheme.colors.size(), 24u);
}

}  // namespace
