#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "composition/root.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/services.h"
#include "render/pattern_fill.h"

namespace {

TEST(RenderBinding, TheModelTakesTheRenderersFillColour) {
    docmodel::CVelmarDoc doc;
    doc.Reset(0);
    auto line = docmodel::CreateDrawObject(0);
    docmodel::FillRecord hatch = docmodel::FillRecord::OfType(2);
    auto& h = std::get<docmodel::TwoColorFill>(hatch.body);
    h.first.entry.red = 255;
    h.value34 = 1 << 20;  // far apart lines: the fill reads as white
    const auto before = doc.ResolveObjectColour(*line, &hatch);
    {
        composition::Engine root({.screenDpi = 96});
        docmodel::CVelmarDoc engineDoc(root.Docs());
        engineDoc.Reset(0);
        const auto bound = engineDoc.ResolveObjectColour(*line, &hatch);
        EXPECT_EQ(bound.entry.red, 255);
        EXPECT_EQ(bound.entry.green, 255);
        EXPECT_EQ(bound.entry.blue, 255);
        EXPECT_EQ(doc.ResolveObjectColour(*line, &hatch), before) << "a document outside the engine keeps its own";
    }
    EXPECT_EQ(doc.ResolveObjectColour(*line, &hatch), before);
}

TEST(RenderBinding, ThePatternLibraryComesFromTheProgramFolderAndGoesAtExit) {
    const auto dir = std::filesystem::temp_directory_path() / "pemora-root-vpt";
    std::filesystem::create_directories(dir);
    // Header, count block of one pattern, and one record of a foreign tag: an empty entry at 200.
    std::vector<char> bytes(264 + 98, 0);
    const uint32_t magic = 0x75493ECA;
    for (int i = 0; i < 4; ++i) bytes[size_t(128 + i)] = char((magic >> (8 * i)) & 0xFF);
    bytes[256] = char(420 & 0xFF);
    bytes[257] = char(420 >> 8);
    bytes[262] = 1;
    bytes[264] = char(0xE7);
    bytes[265] = 0x03;
    bytes[266] = 98;
    std::ofstream(dir / "drovo.vpt", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    platform::ScopedServices scope;
    scope.ProgramFolder(dir);
    {
        composition::Engine root({.screenDpi = 96});
        EXPECT_EQ(render::PatternLibrary().firstCount, 1);
        EXPECT_NE(render::PatternLibrary().FindPattern(200), nullptr);
    }
    EXPECT_EQ(render::PatternLibrary().FindPattern(200), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
