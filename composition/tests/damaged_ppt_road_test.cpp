// Damaged PowerPoint files on the viewer's open road: one read-error message, then what was read plays;
// a copy that gives no slide is refused with that message; a whole copy opens silently. The viewer
// opens the file once and hands it to the reader: the reader takes the name off the folder before it
// reads, so a second open of the path would find nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "composition/readers.h"
#include "composition/root.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "pptimport/tests/support/damaged_copy.h"
#include "shell/viewer_app.h"

namespace {

TEST(DamagedPptRoad, SaysOnceThatTheFileIsDamagedAndPlaysWhatWasRead) {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    const auto file = std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR) / "ppt/jodconverter/test_multi_page.ppt";
    const auto original = ppttest::ReadPptStreams(file);
    if (!original) GTEST_SKIP() << "no corpus file " << file;
    composition::Engine root({.screenDpi = 96});
    const struct {
        const char* name;
        std::function<bool(ppttest::PptStreams&)> damage;
        bool opens;
        int lost;  // slides
        std::vector<uint32_t> messages;
    } cases[] = {
        {"whole", [](ppttest::PptStreams&) { return true; }, true, 0, {}},
        {"a slide's container of another kind", [](ppttest::PptStreams& s) { return ppttest::ChangeSlideType(s, 1); },
         true, 1, {41582}},
        {"every slide's container of another kind",
         [](ppttest::PptStreams& s) {
             bool any = false;
             while (ppttest::ChangeSlideType(s, 0)) any = true;
             return any;
         },
         false, 0, {41582}},
    };
    int whole = 0;
    int handed = 0;
    shell::DocumentReaders readers = composition::FileReaders(root);
    readers.powerPoint = [&handed, real = readers.powerPoint](docmodel::CVelmarDoc& doc, platform::FileDescriptor file,
                                                              const std::filesystem::path& path, int mode,
                                                              docmodel::ReadMessage& message) {
        ++handed;
        std::filesystem::remove(path);
        return real(doc, std::move(file), path, mode, message);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ppttest::PptStreams s = *original;
        ASSERT_TRUE(c.damage(s));
        cfbtest::TempFile copy(ppttest::RebuildPpt(s).Bytes(), "road");
        const std::string path = copy.Path() + ".ppt";
        std::filesystem::copy_file(copy.Path(), path);
        platform::RecordingMessageSink messages;
        platform::ScopedServices scope;
        scope.Messages(messages);
        shell::CPemoraViewerDoc doc(platform::Services::Current(), readers, root.Docs());
        handed = 0;
        EXPECT_EQ(doc.OnOpenDocument(path), c.opens);
        EXPECT_EQ(handed, 1);
        EXPECT_FALSE(std::filesystem::exists(path));
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::vector<uint32_t> ids;
        for (const auto& m : messages.Messages()) ids.push_back(m.stringId);
        EXPECT_EQ(ids, c.messages);
        if (!c.opens) continue;
        if (whole == 0) whole = doc.slides().count();
        EXPECT_EQ(doc.slides().count(), whole - c.lost);
        EXPECT_EQ(doc.IsCutShort(), c.lost > 0);
    }
}

}  // namespace
