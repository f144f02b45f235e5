/*
 * Builds composition engines and checks what they bind into document, shell and import contexts,
 * and what remains of it once they are destroyed. Several tests keep the engine in an inner block
 * and hold documents or a shared context outside it, so the same objects can be examined before
 * and after teardown. Where a test replaces platform services, it does so before building the
 * engine.
 */
#include "composition/readers.h"
#include "composition/root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "docmodel/bin_cache.h"
#include "docmodel/context.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/palettes.h"
#include "docmodel/records.h"
#include "docmodel/velmar_doc.h"
#include "editing/undo.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/temp_files.h"
#include "platform/tests/picture_fixtures.h"
#include "pptimport/context.h"
#include "pptimport/ppt_convert.h"
#include "render/table_drawing.h"
#include "shell/app_environment.h"
#include "shell/context.h"
#include "shell/viewer_app.h"

namespace {

TEST(EngineRoot, BindsEverySeamWhoseImplementationExists) {
    composition::Engine root({.screenDpi = 96});
    const auto seams = composition::SeamReport(root);
    // An empty report would let the loop pass with nothing checked.
    EXPECT_FALSE(seams.empty());
    for (const auto& seam : seams) EXPECT_TRUE(seam.bound) << seam.name;
}

TEST(EngineRoot, DocumentsGivenTheEngineShareItsFrameBudgetAndKeepItAfterIt) {
    // Adds a 10 x 10 picture of one colour to the document's cache and draws it at full size,
    // which leaves one decoded frame counted in whichever frame store that document uses.
    auto draw = [](docmodel::CVelmarDoc& doc, uint32_t colour) {
        docmodel::CVelmarDocBinCache& items = doc.GetBinCache();
        const uint16_t id =
            items.AddItem(fixtures::Png(10, 10, std::vector<uint32_t>(100, colour), false), 12, 0, {}, 0);
        return items.FindItem(id)->CreateBitmapForRect(0, {0, 0, 10, 10}, 0, true, {}, 0) != nullptr;
    };
    // Declared outside the block so that they outlive the engine.
    docmodel::CVelmarDoc first, second, alone;
    {
        composition::Engine engine({.screenDpi = 96});
        engine.Adopt(first);
        engine.Adopt(second);
        ASSERT_TRUE(draw(first, 0xFF00FF00));
        ASSERT_TRUE(draw(second, 0xFFFF0000));
        ASSERT_TRUE(draw(alone, 0xFF0000FF));
        // One frame from each adopted document makes 2; the third document was not adopted, so its
        // frame counts only in its own store.
        EXPECT_EQ(engine.Frames()->GetCount(), 2);
        EXPECT_EQ(alone.GetBinCache().Frames().GetCount(), 1);
    }
    // The engine has gone; its documents still draw within the budget they were given.
    EXPECT_EQ(&first.GetBinCache().Frames(), &second.GetBinCache().Frames());
    ASSERT_TRUE(draw(second, 0xFF808080));
    // The two earlier frames and the grey one just drawn make 3, read here through the other
    // document.
    EXPECT_EQ(first.GetBinCache().Frames().GetCount(), 3);
    // Clearing one document takes only its own frame out of the shared store: 3 - 1 leaves the
    // second document's 2.
    first.GetBinCache().RemoveAll();
    EXPECT_EQ(second.GetBinCache().Frames().GetCount(), 2);
}

TEST(EngineRoot, DocumentServicesComeFromTheLibrariesAndGoWithTheRoot) {
    platform::FakeClock clock(
        *platform::CalendarToFileTime({.year = 2024, .month = 3, .day = 7, .hour = 12}));
    platform::ScopedServices services;
    services.Time(clock);
    // Holding the context past the block shows that its hooks do not depend on the engine being
    // alive.
    std::shared_ptr<docmodel::Context> kept;
    {
        composition::Engine root({.screenDpi = 96});
        kept = root.Docs();
        auto& hooks = root.Docs()->hooks;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(hooks.paperSize(9, 1, w, h));  // A4, turned
        // Sizes are in 1/16384 inch, rounded: 297 mm / 25.4 x 16384 gives 191577, and 210 mm gives
        // 135458. Turning the sheet puts the long side in the width.
        EXPECT_EQ(w, 191577);
        EXPECT_EQ(h, 135458);
        EXPECT_EQ(docmodel::TodayString(), u"2024-3-7");

        docmodel::ObjectRecord rect;
        rect.setKind(2);
        rect.rect = rect.frame = {0, 0, 100, 100};
        ASSERT_TRUE(hooks.moveResizeObject);
        hooks.moveResizeObject(rect, {10, 20, 110, 220});
        // The second argument is not the new rectangle: right becomes 100 + 110 = 210 and bottom
        // 100 + 220 = 320.
        EXPECT_EQ(rect.rect, (RECT{10, 20, 210, 320}));
        EXPECT_EQ(rect.frame, rect.rect);
    }
    // What documents were given stays with them; a document made outside an engine has the stand-ins.
    int32_t w = 0, h = 0;
    EXPECT_TRUE(kept->hooks.paperSize(9, 1, w, h));
    docmodel::CVelmarDoc bare;
    EXPECT_FALSE(bare.context().hooks.paperSize(9, 1, w, h));
    // Unlike the paper size hook, which can be called and answers false, these are empty without
    // an engine, so a caller has to test them first.
    EXPECT_FALSE(bare.context().hooks.moveResizeObject);
    EXPECT_FALSE(bare.context().native.recomputeGeometry);
    EXPECT_FALSE(bare.context().textServices);
}

// What a seam held before the root is given back when the root goes, whoever put it there.
TEST(EngineRoot, TakenDownGivesBackWhatTheSeamsHeldBefore) {
    int calls = 0;
    auto& presets = docmodel::PresetPreviews();
    const auto before = presets;
    // The counter shows whose function is in place: it rises only if this one is back after the
    // engine has gone.
    presets = [&](const docmodel::FillRecord&, int, int) {
        ++calls;
        return std::optional<platform::Picture>();
    };
    { composition::Engine root({.screenDpi = 96}); }

    presets(docmodel::FillRecord{}, 1, 1);
    EXPECT_EQ(calls, 1);

    // The seam outlives this test and the function in it refers to a local counter, so the earlier
    // value must go back before returning.
    presets = before;
}

// An imported file's show-guides flag becomes the program's "GuideLineShow", which new documents take.
TEST(EngineRoot, AnImportSetsTheProgramsGuideSetting) {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    const auto path = std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR) / "ppt/apache-poi/bug46441.ppt";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus file " << path;
    platform::RecordingMessageSink sink;
    platform::ScopedServices services;
    services.Messages(sink);
    composition::Engine root({.screenDpi = 96});
    ASSERT_TRUE(root.Shell().environment);
    // Starting from 0 proves that the 1 seen later came from the import.
    EXPECT_EQ(root.Shell().environment->ints().guideLineShow, 0);
    docmodel::CVelmarDoc doc(root.Docs());
    int error = 0;
    docmodel::ReadMessage message;
    ASSERT_GT(doc.ImportPowerPoint(composition::FileReaders(root).powerPoint, platform::OpenFile(path, {}, error), path, 0,
                                   message),
              0);
    EXPECT_EQ(root.Shell().environment->ints().guideLineShow, 1);
    // Made after the import and never given a file, so its guide value can only come from the
    // program's setting.
    docmodel::CVelmarDoc fresh(root.Docs());
    EXPECT_EQ(fresh.viewGrid().tailWords[1], 1);
}

// Every import the engine hands out is given the engine's context: its services, a text sink, the
// environment's guide setting and one temporary-file service, which an engine of its own does not
// share. A reader kept after the engine no longer reaches the environment that went with it.
TEST(EngineRoot, ImportsAreGivenTheEnginesContextWhileItLives) {
    std::shared_ptr<const pptimport::ImportContext> kept;
    {
        composition::Engine root({.screenDpi = 96});
        // Both engines are alive together, so differing pointers below mean two separate services.
        composition::Engine other({.screenDpi = 96});
        kept = root.Imports();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->services, &platform::Services::Current());
        EXPECT_TRUE(kept->textSink);
        EXPECT_TRUE(kept->guideLineShow);
        EXPECT_EQ(kept->temporaryFiles, root.TemporaryFiles());
        EXPECT_NE(other.TemporaryFiles(), root.TemporaryFiles());
        EXPECT_EQ(root.TemporaryFiles()->Folder(), platform::Services::Current().TempFolder());
        EXPECT_TRUE(composition::FileReaders(root).powerPoint);
    }
    // The engine empties this callback as it goes, even in a context others still hold, so a
    // reader must test it before calling.
    EXPECT_FALSE(kept->guideLineShow);
    EXPECT_TRUE(kept->temporaryFiles);
}

}  // namespace
