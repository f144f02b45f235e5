#include "platform/services.h"

#include <gtest/gtest.h>

#include "platform/tempdir.h"
#include "scratch.h"

namespace fs = std::filesystem;
using platform::ScopedServices;
using platform::Services;

namespace {

TEST(Services, ScopesReplacePartsAndRestoreThem) {
    Services& s = Services::Current();
    platform::MessageService* realMessages = &s.Messages();
    platform::Clock* realClock = &s.Time();
    EXPECT_NE(dynamic_cast<platform::DialogMessageService*>(realMessages), nullptr);
    EXPECT_NE(dynamic_cast<platform::SystemClock*>(realClock), nullptr);

    platform::RecordingMessageSink outer, inner;
    platform::FakeClock clock(platform::kUnixEpochFileTime);
    {
        ScopedServices scope;
        scope.Messages(outer).Time(clock).ProgramFolder("/opt/pemora").TempFolder("/run/user/7/Pemora");
        Services::Current().Messages().ShowString(41582);
        EXPECT_EQ(Services::Current().Time().Now(), platform::kUnixEpochFileTime);
        EXPECT_EQ(Services::Current().Paths().ToNative(u"C:\\tmp\\x"), fs::path("/run/user/7/Pemora/x"));
        EXPECT_EQ(Services::Current().Paths().DataFile(u"basic.mas"), fs::path("/opt/pemora/basic.mas"));
        {
            ScopedServices nested;
            nested.Messages(inner);
            Services::Current().Messages().ShowString(41446, u"a.pmx");
            EXPECT_EQ(&Services::Current().Time(), &clock);
        }
        EXPECT_EQ(&Services::Current().Messages(), &outer);
    }
    EXPECT_EQ(&s.Messages(), realMessages);
    EXPECT_EQ(&s.Time(), realClock);
    EXPECT_EQ(s.ProgramFolder(), platform::RunningProgramFolder());
    ASSERT_EQ(outer.Messages().size(), 1u);
    EXPECT_EQ(outer.Messages()[0].stringId, 41582u);
    ASSERT_EQ(inner.Messages().size(), 1u);
    EXPECT_EQ(inner.Messages()[0].stringId, 41446u);
}

TEST(Services, DefaultTempFolderIsPrivate) {
    // The test environment gives a private runtime folder, so the folder lands there.
    const fs::path& temp = Services::Current().TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(platform::IsPrivateFolder(temp, getuid()));
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        EXPECT_EQ(temp, fs::path(run) / "Pemora");
    }
}

}  // namespace
