#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "composition/root.h"
#include "docmodel/context.h"
#include "docmodel/velmar_doc.h"
#include "geometry/screen.h"
#include "platform/font.h"
#include "platform/messages.h"
#include "platform/tests/scratch.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "render/seams.h"
#include "shell/app_environment.h"
#include "shell/context.h"
#include "shell/settings_registry.h"

namespace {

struct TempIni {
    std::filesystem::path dir;
    TempIni() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/pemora-root-XXXXXX";
        if (::mkdtemp(templ.data())) dir = templ;
    }
    ~TempIni() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TEST(ShellBinding, StartAndExitReadAndWriteTheProfile) {
    TempIni tmp;
    const auto file = tmp.dir / "PemoraViewer.ini";
    {
        platform::IniSettingsStore ini(file);
        shell::RegWriteInt(ini, "Program", "Dimension", 2);
        shell::RegWriteString(ini, "Program", "UserName", "김토브");
    }
    platform::IniSettingsStore ini(file);
    platform::ScopedServices scope;
    scope.Settings(ini).ProgramFolder(tmp.dir / "program");
    platform::RecordingMessageSink messages;
    scope.Messages(messages);
    ScopedEnv data("XDG_DATA_HOME", (tmp.dir / "data").string());
    {
        composition::Engine root({.screenDpi = 96, .programSettings = true});
        ASSERT_NE(root.Shell().environment, nullptr);
        const docmodel::DocEnvironment& env = root.Docs()->environment;
        EXPECT_EQ(env.dimension, 2);
        EXPECT_EQ(env.userName, u"김토브");
        EXPECT_EQ(env.defaultLine1.width, 170);

        // A new document takes the environment's author and grid.
        docmodel::CVelmarDoc doc(root.Docs());
        ASSERT_EQ(doc.Reset(1), 1);
        EXPECT_EQ(doc.info().author, u"김토브");
        EXPECT_EQ(doc.viewGrid().words[0], 2);
        root.Shell().environment->ints().pageSizeX = 777;
    }
    platform::IniSettingsStore after(file);
    std::string folder;
    shell::RegReadString(after, "Program", "ProgramDirectory", folder, "");
    EXPECT_EQ(folder, (tmp.dir / "program").string());
    EXPECT_EQ(shell::RegReadInt(after, "Program", "PageSizeX", 0), 777);
}

TEST(ShellBinding, OneScreenResolution) {
    composition::Engine root({.screenDpi = 120});
    EXPECT_EQ(GetScreenLogPixelsY(FALSE, nullptr), 120);
    EXPECT_EQ(geometry::GetScreenLogPixelsY(), 120);
    EXPECT_EQ(root.Docs()->environment.screenDpi, 120);
    // A refresh of the one cache is what geometry sees.
    platform::SetFixedScreenDpi(144);
    GetScreenLogPixelsY(TRUE, nullptr);
    EXPECT_EQ(geometry::GetScreenLogPixelsY(), 144);
}

TEST(ShellBinding, WithoutTheProfileNothingIsWritten) {
    TempIni tmp;
    platform::IniSettingsStore ini(tmp.dir / "PemoraViewer.ini");
    platform::ScopedServices scope;
    scope.Settings(ini);
    { composition::Engine root({.screenDpi = 96}); }
    EXPECT_FALSE(ini.Read("Program", "ProgramDirectory"));
}

}  // namespace
