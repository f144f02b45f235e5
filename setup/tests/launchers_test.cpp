#include "setup/launchers.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/services.h"
#include "platform/tests/scratch.h"

namespace fs = std::filesystem;
using platform::FakeInstallerService;
using platform::SystemPlatform;
using platform::SystemVersion;
using Call = FakeInstallerService::Call;
using Kind = FakeInstallerService::Call::Kind;

namespace {

TEST(VersionClass, MapsEachSystemToItsClass) {
    struct Case {
        SystemVersion version;
        uint32_t expected;
    };
    const Case cases[] = {
        {{SystemPlatform::Windows9x, 4, 0, 950}, setup::kWindows95},
        {{SystemPlatform::Windows9x, 4, 9, 0}, setup::kWindows95},
        {{SystemPlatform::Windows9x, 4, 10, 1997}, setup::kOtherSystem},
        {{SystemPlatform::Windows9x, 4, 10, 1998}, setup::kWindows98},
        {{SystemPlatform::Windows9x, 4, 10, 2221}, setup::kWindows98},
        {{SystemPlatform::Windows9x, 4, 10, 2222}, setup::kWindows98SecondEdition},
        // Only the low 16 bits of the build count.
        {{SystemPlatform::Windows9x, 4, 10, 0x040A0000u | 2222}, setup::kWindows98SecondEdition},
        {{SystemPlatform::Windows9x, 4, 11, 3000}, setup::kOtherSystem},
        {{SystemPlatform::Windows9x, 4, 89, 3000}, setup::kOtherSystem},
        {{SystemPlatform::Windows9x, 4, 90, 3000}, setup::kWindowsMe},
        {{SystemPlatform::Windows9x, 4, 91, 3000}, setup::kWindowsMe},
        {{SystemPlatform::WindowsNt, 4, 0, 1381}, setup::kWindowsNt4},
        {{SystemPlatform::WindowsNt, 5, 0, 2195}, setup::kWindows2000},
        {{SystemPlatform::WindowsNt, 5, 1, 2600}, setup::kWindowsXp},
        {{SystemPlatform::WindowsNt, 6, 1, 7601}, setup::kOtherSystem},
        {{SystemPlatform::WindowsNt, 3, 51, 1057}, setup::kOtherSystem},
        {{SystemPlatform::Other, 6, 1, 0}, setup::kOtherSystem},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup::GetWindowsVersionClass(c.version), c.expected)
            << c.version.major << "." << c.version.minor << " build " << c.version.build;
    }
    EXPECT_EQ(setup::GetWindowsVersionClass(std::nullopt), setup::kOtherSystem);
}

TEST(VersionText, ComparesNumberByNumber) {
    auto v = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return setup::FixedVersion{a << 16 | b, c << 16 | d}; };
    struct Case {
        setup::FixedVersion version;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {v(2, 0, 0, 0), "2.0.0000.0000", 0},
        {v(1, 20, 0, 0), "2.0.0000.0000", -1},
        {v(2, 0, 0, 1), "2.0.0000.0000", 1},
        {v(2, 6, 1, 0), "2.6.1", 0},           // missing parts are 0
        {v(2, 6, 1, 0), "2.6.1.0.9", 0},       // parts past the fourth are ignored
        {v(1, 21, 22, 0), "1.21.22+deb12u1", 0},  // text after the number is not read
        {v(2, 0, 0, 0), "10.0", -1},          // numbers, not characters
        {v(0xFFFF, 0, 0, 0), "99999999999999", 0},  // a long number saturates instead of wrapping
        {v(0, 0, 0, 0), "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(setup::CompareVersionString(c.version, c.text), c.expected) << c.text;
}

TEST(SetupFolder, EndsInOneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/setup", "/opt/setup/"}, {"/opt/setup/", "/opt/setup/"}, {"/", "/"}, {"", "/"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(setup::AppendBackslash(in), out) << in;
}

TEST(SetupMessagesSet, KoreanLocalesGetTheKoreanTexts) {
    const setup::SetupMessages& korean = setup::SelectSetupMessages(1042);
    EXPECT_EQ(&setup::SelectSetupMessages(2066), &korean);
    EXPECT_EQ(korean.errorCaption, u"설치 - 오류");
    EXPECT_EQ(korean.notice, u"설치를 준비 중입니다. 잠시만 기다려 주세요.");
    const setup::SetupMessages& english = setup::SelectSetupMessages(1033);
    EXPECT_NE(&english, &korean);
    EXPECT_EQ(&setup::SelectSetupMessages(0), &english);
    // The package is one file, whatever the language.
    EXPECT_EQ(english.packageFile, korean.packageFile);
}

// A launcher folder holding the package, on a system the test describes.
class Launcher : public ::testing::Test {
  public:
    Launcher() {
        folder = scratch.path() / "set up";
        package = scratch.Write("set up/pemora-viewer.deb");
        scratch.Write("set up/install/pemora-viewer.deb");
        fake.launcherFolder = folder;
        fake.unpackFolder = scratch.path() / "pemora-viewer-1";
        fake.version = SystemVersion{SystemPlatform::Other, 6, 1, 0};
        fake.executables = {"/usr/bin/apt-get", "/usr/bin/dpkg-deb", "/usr/bin/pkexec"};
        scope.Installer(fake).Messages(sink);
    }

    int Setup(std::string_view commandLine = "") {
        return setup::InstallerBootstrapMain(platform::Services::Current(), commandLine);
    }

    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (const Call& c : fake.calls) kinds.push_back(c.kind);
        return kinds;
    }
    std::vector<fs::path> Programs() const {
        std::vector<fs::path> programs;
        for (const Call& c : fake.calls) programs.push_back(c.program);
        return programs;
    }
    void ExpectOneErrorBox() const {
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(sink.Messages()[0].caption, u"Setup - Error");
    }

    ScratchFolder scratch;
    fs::path folder;
    fs::path package;
    FakeInstallerService fake;
    platform::RecordingMessageSink sink;
    platform::ScopedServices scope;
};

TEST_F(Launcher, ThisSystemInstallsAtOnceWithThePackageAsOneArgument) {
    // Unknown systems never look at the installer's version (an unreadable one once sent them down
    // the old systems' road, with a forced restart).
    fake.toolVersion.reset();
    EXPECT_EQ(Setup(), 1);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0], (Call{Kind::Run, "/usr/bin/apt-get", {"install", "--yes", package.string()}, false}));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(sink.Notices().empty());
}

TEST_F(Launcher, WithoutRootTheInstallGoesThroughPkexec) {
    fake.superUser = false;
    EXPECT_EQ(Setup("anything"), 1);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].program, "/usr/bin/pkexec");
    EXPECT_EQ(fake.calls[0].arguments,
              (std::vector<std::string>{"/usr/bin/apt-get", "install", "--yes", package.string()}));
}

TEST_F(Launcher, OnlyTheExactSwitchUnpacksTheAdministrativeCopy) {
    EXPECT_EQ(Setup("/admininstall"), 1);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0], (Call{Kind::Run,
                                   "/usr/bin/dpkg-deb",
                                   {"-x", (folder / "install/pemora-viewer.deb").string(), fake.unpackFolder->string()},
                                   false}));
    for (const char* line : {"/AdminInstall", "/admininstall now", "/admininstall ", " /admininstall"}) {
        fake.calls.clear();
        EXPECT_EQ(Setup(line), 1) << line;
        EXPECT_EQ(Programs(), std::vector<fs::path>{"/usr/bin/apt-get"}) << line;
    }
}

TEST_F(Launcher, WhatCannotStartGivesTheErrorBoxAndZero) {
    struct Case {
        const char* what;
        std::function<void(Launcher&)> arrange;
        const char* commandLine;
    };
    const Case cases[] = {
        {"no apt-get", [](Launcher& t) { t.fake.executables.erase("/usr/bin/apt-get"); }, ""},
        {"apt-get fails to start", [](Launcher& t) { t.fake.failing.insert("/usr/bin/apt-get"); }, ""},
        {"no root and no pkexec",
         [](Launcher& t) {
             t.fake.superUser = false;
             t.fake.executables.erase("/usr/bin/pkexec");
         },
         ""},
        {"no dpkg-deb", [](Launcher& t) { t.fake.executables.erase("/usr/bin/dpkg-deb"); }, "/admininstall"},
        {"no unpack folder", [](Launcher& t) { t.fake.unpackFolder.reset(); }, "/admininstall"},
        {"no package", [](Launcher& t) { fs::remove(t.package); }, ""},
        {"no administrative package", [](Launcher& t) { fs::remove_all(t.folder / "install"); }, "/admininstall"},
        {"no launcher folder", [](Launcher& t) { t.fake.launcherFolder.reset(); }, ""},
    };
    const FakeInstallerService pristine = fake;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake = pristine;
        sink.Clear();
        scratch.Write("set up/pemora-viewer.deb");
        scratch.Write("set up/install/pemora-viewer.deb");
        c.arrange(*this);
        EXPECT_EQ(Setup(c.commandLine), 0);
        EXPECT_TRUE(fake.calls.empty());
        ExpectOneErrorBox();
    }
}

TEST_F(Launcher, KoreanLocaleShowsTheKoreanErrorBox) {
    fake.localeId = 1042;
    fake.launcherFolder.reset();
    EXPECT_EQ(Setup(), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].caption, u"설치 - 오류");
    EXPECT_EQ(sink.Messages()[0].text, setup::SelectSetupMessages(1042).error);
}

// Old systems, as far as the interface reaches them.
class OldSystem : public Launcher {
  protected:
    std::string Under(const char* relative) const { return (folder / relative).string(); }
    Call Updater(const char* relative) const { return {Kind::Updater, Under(relative), {"/r:n", "/q:a"}, true}; }
    void Exists(std::initializer_list<const char*> relatives) {
        for (const char* r : relatives) fake.executables.insert(Under(r));
    }
};

TEST_F(OldSystem, Windows98UpdatesRegistersTheInstallAndRestartsWithoutInstallingTwice) {
    fake.version = SystemVersion{SystemPlatform::Windows9x, 4, 10, 2222};
    fake.toolVersion = "1.10.0.0";
    Exists({"MSI/9X/InstMsi.EXE", "Redist/COMCTL32/50COMUPD.EXE", "Redist/DCOM/DCOM95.EXE"});
    EXPECT_EQ(Setup(), 1);
    const std::vector<Call> expected{
        Updater("MSI/9X/InstMsi.EXE"),
        Updater("Redist/COMCTL32/50COMUPD.EXE"),
        {Kind::RunOnce, "QDX Install", {"/usr/bin/apt-get", "install", "--yes", package.string()}, false},
        {Kind::Restart, {}, {}, false},
    };
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(sink.Notices(), std::vector<std::u16string>{u"Preparing the installation. Please wait."});
    EXPECT_FALSE(sink.NoticeShown());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(sink.Messages()[0].caption, u"Pemora Viewer");
}

TEST_F(OldSystem, WithoutARegisteredCommandThereIsNoRestartAndTheInstallStarts) {
    fake.version = SystemVersion{SystemPlatform::Windows9x, 4, 10, 2000};
    fake.runOnceWorks = false;
    Exists({"MSI/9X/InstMsi.EXE", "Redist/COMCTL32/50COMUPD.EXE"});
    EXPECT_EQ(Setup(), 1);
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Updater, Kind::Updater, Kind::Run}));
    EXPECT_TRUE(sink.Messages().empty());  // no restart announced that does not come
}

TEST_F(OldSystem, Windows95WithoutAnInstallerUpdatesEverythingAndInstallsWithoutRestart) {
    fake.version = SystemVersion{SystemPlatform::Windows9x, 4, 0, 950};
    fake.executables.erase("/usr/bin/apt-get");  // no tool, so no version; the updater brings one
    Exists({"MSI/9X/InstMsi.EXE", "Redist/COMCTL32/50COMUPD.EXE", "Redist/DCOM/DCOM95.EXE"});
    EXPECT_EQ(Setup(), 0);  // and here the tool is still missing afterwards
    const std::vector<Call> updates{Updater("MSI/9X/InstMsi.EXE"), Updater("Redist/COMCTL32/50COMUPD.EXE"),
                                    Updater("Redist/DCOM/DCOM95.EXE")};
    EXPECT_EQ(fake.calls, updates);

    fake.calls.clear();
    sink.Clear();
    fake.executables.insert("/usr/bin/apt-get");
    fake.toolVersion.reset();  // present but unreadable
    EXPECT_EQ(Setup(), 1);
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Updater, Kind::Updater, Kind::Updater, Kind::Run}));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(OldSystem, NtUpdatesFromItsOwnFolderAndSkipsUpdatersThatCannotStart) {
    fake.version = SystemVersion{SystemPlatform::WindowsNt, 4, 0, 1381};
    fake.toolVersion = "1.1";
    Exists({"MSI/NT/InstMsi.EXE"});  // no system component updaters beside it
    EXPECT_EQ(Setup(), 1);
    EXPECT_EQ(fake.calls.front(), Updater("MSI/NT/InstMsi.EXE"));
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Updater, Kind::Run}));

    fake.calls.clear();
    fake.toolVersion = "2.0.0000.0000";  // new enough: no update
    EXPECT_EQ(Setup(), 1);
    EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Run});
    EXPECT_EQ(sink.Notices().size(), 1u);
}

TEST_F(OldSystem, AnInstallerUpdateThatCannotStartEndsWithTheErrorBox) {
    fake.version = SystemVersion{SystemPlatform::Windows9x, 4, 10, 2222};
    EXPECT_EQ(Setup(), 0);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_FALSE(sink.NoticeShown());
    ExpectOneErrorBox();
}

TEST_F(OldSystem, SystemsThatNeedNoUpdateInstallAtOnce) {
    fake.toolVersion = "1.0";
    for (const SystemVersion& v : {SystemVersion{SystemPlatform::Windows9x, 4, 90, 3000},
                                   SystemVersion{SystemPlatform::WindowsNt, 5, 0, 2195},
                                   SystemVersion{SystemPlatform::WindowsNt, 5, 1, 2600}}) {
        fake.calls.clear();
        fake.version = v;
        EXPECT_EQ(Setup(), 1);
        EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Run});
    }
    EXPECT_TRUE(sink.Notices().empty());
}

TEST_F(Launcher, UninstallRemovesThePackageAndEndsWithZeroWhatever) {
    EXPECT_EQ(setup::UninstallerMain(platform::Services::Current()), 0);
    EXPECT_EQ(fake.calls, (std::vector<Call>{{Kind::Run, "/usr/bin/apt-get", {"remove", "--yes", "pemora-viewer"}, false}}));

    fake.calls.clear();
    fake.superUser = false;
    EXPECT_EQ(setup::UninstallerMain(platform::Services::Current()), 0);
    EXPECT_EQ(fake.calls, (std::vector<Call>{{Kind::Run,
                                              "/usr/bin/pkexec",
                                              {"/usr/bin/apt-get", "remove", "--yes", "pemora-viewer"},
                                              false}}));

    fake.calls.clear();
    fake.executables.clear();
    EXPECT_EQ(setup::UninstallerMain(platform::Services::Current()), 0);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
