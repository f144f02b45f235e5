#include "platform/paths.h"

#include <gtest/gtest.h>

#include "scratch.h"

namespace fs = std::filesystem;

namespace {

TEST(PathPolicy, TurnsWindowsPathsIntoNativeOnes) {
    const platform::PathPolicy policy("/opt/pemora", "/run/user/7/Pemora");
    struct Case {
        std::u16string_view text;
        const char* native;
    };
    const Case cases[] = {
        {u"Shared\\SlideTemplate", "Shared/SlideTemplate"},
        {u"/opt/pemora\\Shared\\SlideTemplate", "/opt/pemora/Shared/SlideTemplate"},  // built by joining
        {u"C:\\Apps\\Viewer\\", "/Apps/Viewer"},
        {u"d:/Data/a.pmx", "/Data/a.pmx"},
        {u"\\root\\x", "/root/x"},
        {u"C:relative\\x", "relative/x"},
        {u"a\\\\b\\", "a/b"},
        {u"C:\\tmp\\dout.txt", "/run/user/7/Pemora/dout.txt"},  // never the shared /tmp
        {u"c:\\TEMP\\PEMORA\\BinData", "/run/user/7/Pemora/PEMORA/BinData"},
        {u"C:\\tmpfile.txt", "/tmpfile.txt"},
        {u"/tmp/a.pmx", "/tmp/a.pmx"},  // a native path from the command line
        {u"사진\\그림.png", "사진/그림.png"},
        {u"\\\\server\\share\\x", ""},
        {u"//server/share", ""},
        {u"\\\\?\\C:\\x", ""},
        {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(policy.ToNative(c.text), fs::path(c.native)) << fs::path(policy.ToNative(c.text));

    EXPECT_EQ(policy.ToNativeAnsi("\xB1\xBC\xB8\xB2\\a.txt"), fs::path("굴림/a.txt"));
    // Without a temporary folder a path into it leads nowhere.
    EXPECT_EQ(platform::PathPolicy("/opt/pemora", "").ToNative(u"C:\\tmp\\dout.txt"), fs::path());
}

TEST(PathPolicy, FindsDataFilesWhateverTheirCase) {
    ScratchFolder scratch;
    const fs::path prog = scratch.path() / "Viewer";
    scratch.Write("Viewer/basic.mas");
    scratch.Write("Viewer/Button/Ok.clp");
    scratch.Write("Shared/SlideTemplate/Backgrounds.LST");
    scratch.Write("Viewer/Dup");
    scratch.Write("Viewer/dup");
    const platform::PathPolicy policy(prog, scratch.path() / "tmp");

    struct Case {
        std::u16string_view relative;
        fs::path found;
    };
    const Case cases[] = {
        {u"basic.mas", prog / "basic.mas"},
        {u"BASIC.MAS", prog / "basic.mas"},
        {u"BUTTON\\ok.CLP", prog / "Button/Ok.clp"},
        {u"..\\shared\\slidetemplate\\backgrounds.lst", prog / "../Shared/SlideTemplate/Backgrounds.LST"},
        {u"button\\New.clp", prog / "Button/New.clp"},       // a new name keeps its spelling
        {u"nothere\\Button\\x", prog / "nothere/Button/x"},  // nothing past a missing folder is matched
        {u"dup", prog / "dup"},                              // an exact name wins
        {u"DUP", prog / "Dup"},                              // else the first in name order
    };
    for (const auto& c : cases) EXPECT_EQ(policy.DataFile(c.relative), c.found) << c.found;

    const std::u16string text = platform::PathToText(prog) + u"\\Button\\OK.CLP";
    EXPECT_EQ(policy.Resolve(text), prog / "Button/Ok.clp");
}

TEST(PathPolicy, ProgramFolderIsWhereTheExecutableIs) {
    const fs::path folder = platform::RunningProgramFolder();
    EXPECT_TRUE(fs::exists(folder / "platform_tests")) << folder;
    EXPECT_EQ(platform::PathToText("/a/굴림"), u"/a/굴림");
}

}  // namespace
