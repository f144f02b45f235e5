#include "platform/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/services.h"
#include "scratch.h"

namespace fs = std::filesystem;
using platform::kLocaleEnglish;
using platform::kLocaleKorean;

namespace {

TEST(InstallerLocale, OnlyTheLanguageOfTheFirstSetVariableCounts) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        uint32_t expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ko_KR.UTF-8", kLocaleKorean},
        {nullptr, nullptr, "ko", kLocaleKorean},
        {nullptr, nullptr, "ko.UTF-8", kLocaleKorean},
        {nullptr, nullptr, "ko@euro", kLocaleKorean},
        {nullptr, "ko_KR.UTF-8", "en_US.UTF-8", kLocaleKorean},
        {"en_US.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", kLocaleEnglish},
        {"", "", "ko_KR", kLocaleKorean},  // empty variables are unset
        {nullptr, nullptr, "kok_IN", kLocaleEnglish},  // Konkani, not Korean
        {nullptr, nullptr, "C.UTF-8", kLocaleEnglish},
        {nullptr, nullptr, nullptr, kLocaleEnglish},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::LocaleIdFromEnvironment(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// A program that writes its arguments, one a line, into `out`, and its version on --version.
fs::path WriteEchoProgram(const ScratchFolder& scratch, const fs::path& out) {
    const fs::path program = scratch.Write("bin/tool",
                                           "#!/bin/sh\n"
                                           "if [ \"$1\" = --version ]; then echo 'tool 2.6.1 (amd64)'; echo 9.9; exit 0; fi\n"
                                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                               out.string() + "'\n");
    ::chmod(program.c_str(), 0755);
    return program;
}

TEST(SystemInstaller, StartsProgramsByAbsolutePathWithTheirArgumentsApart) {
    ScratchFolder scratch;
    const fs::path out = scratch.path() / "args.txt";
    const fs::path program = WriteEchoProgram(scratch, out);
    platform::SystemInstallerService service;

    EXPECT_TRUE(service.IsExecutable(program));
    EXPECT_TRUE(service.Run(program, {"install", "/a folder/with spaces.deb", "$(touch x)"}, platform::RunWait::UntilEnd));
    EXPECT_EQ(ReadAll(out), "install\n/a folder/with spaces.deb\n$(touch x)\n");

    // A relative name is never looked up, neither on the search path nor in the working folder.
    EXPECT_FALSE(service.IsExecutable("sh"));
    EXPECT_FALSE(service.Run("sh", {"-c", "true"}, platform::RunWait::UntilEnd));
    EXPECT_FALSE(service.Run(scratch.path() / "missing", {}, platform::RunWait::UntilEnd));
    EXPECT_FALSE(service.IsExecutable(scratch.path()));
}

TEST(SystemInstaller, ReadsAProgramsVersionFromItsFirstLine) {
    ScratchFolder scratch;
    const fs::path program = WriteEchoProgram(scratch, scratch.path() / "unused");
    platform::SystemInstallerService service;
    EXPECT_EQ(service.ProgramVersion(program), "2.6.1");
    EXPECT_EQ(service.ProgramVersion(scratch.path() / "missing"), std::nullopt);
    const fs::path quiet = scratch.Write("bin/quiet", "#!/bin/sh\necho no version here\n");
    ::chmod(quiet.c_str(), 0755);
    EXPECT_EQ(service.ProgramVersion(quiet), std::nullopt);
}

TEST(SystemInstaller, IsTheServicesDefaultUntilAScopeReplacesIt) {
    EXPECT_NE(dynamic_cast<platform::SystemInstallerService*>(&platform::Services::Current().Installer()), nullptr);
    platform::FakeInstallerService fake;
    {
        platform::ScopedServices scope;
        scope.Installer(fake);
        EXPECT_EQ(&platform::Services::Current().Installer(), &fake);
    }
    EXPECT_NE(&platform::Services::Current().Installer(), &fake);
}

TEST(SystemInstaller, DescribesTheRunningSystemAndRefusesOldSystemsOperations) {
    platform::SystemInstallerService service;
    const auto folder = service.LauncherFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(fs::exists(*folder / "platform_tests"));
    const auto version = service.QuerySystemVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->platform, platform::SystemPlatform::Other);
    EXPECT_EQ(service.IsSuperUser(), ::geteuid() == 0);
    EXPECT_FALSE(service.RunUpdater("/bin/true", {}));
    EXPECT_FALSE(service.RegisterRunOnce("QDX Install", {"/bin/true"}));
    EXPECT_FALSE(service.RequestRestart());
}

TEST(SystemInstaller, UnpackFoldersAreNewFoldersInTheWorkingFolder) {
    ScratchFolder scratch;
    const fs::path before = fs::current_path();
    fs::current_path(scratch.path());
    platform::SystemInstallerService service;
    const auto a = service.MakeUnpackFolder();
    const auto b = service.MakeUnpackFolder();
    fs::current_path(before);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->parent_path(), scratch.path());
    EXPECT_TRUE(fs::is_directory(*a));
    EXPECT_TRUE(fs::is_empty(*a));
    EXPECT_EQ(fs::status(*a).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
}

}  // namespace
