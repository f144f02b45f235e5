#include "shell/settings_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/settings.h"
#include "scratch.h"

namespace {

using namespace shell;
using Bytes = std::vector<uint8_t>;
constexpr const char* P = "Program";

TEST(SettingsStore, ProfileLivesInTheUserConfigFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    platform::IniSettingsStore store;
    EXPECT_EQ(store.FilePath(), std::filesystem::path(config) / "Tob" / "PemoraViewer.ini");
}

// Each value is written through one store, flushed, and read back through a fresh store on the same
// file, so that what counts is what the INI file keeps.
TEST(SettingsStore, ValuesSurviveTheIniFile) {
    ScratchFolder dir;
    const auto file = dir.path() / "Tob" / "PemoraViewer.ini";
    const std::string korean = "사용자 이름";
    {
        platform::IniSettingsStore store(file);
        RegWriteInt(store, P, "Number", 1440);
        RegWriteInt(store, P, "Negative", -1);
        RegWriteString(store, P, "Name", korean);
        RegWriteString(store, P, "List", "a,b,c");
        RegWriteBinary(store, P, "Record", Bytes{1, 2, 3, 4, 5, 6});
        RegWriteBinary(store, P, "Three", Bytes{0x01, 0x02, 0x03});
        RegWriteInt(store, P, "Gone", 5);
        RegDeleteSettingValue(store, P, "Gone");
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_NE(dir.Read("Tob/PemoraViewer.ini").find(korean), std::string::npos) << "texts are UTF-8 in the file";

    platform::IniSettingsStore store(file);
    EXPECT_EQ(RegReadInt(store, P, "Number", 0), 1440);
    EXPECT_EQ(RegReadInt(store, P, "Negative", 0), -1);
    EXPECT_EQ(RegReadInt(store, P, "Three", 0), 0x030201) << "a short binary is a little-endian number";
    EXPECT_EQ(RegReadInt(store, P, "Record", 77), 77) << "a binary longer than 4 bytes is no number";
    EXPECT_EQ(RegReadInt(store, P, "Gone", 9), 9);
    EXPECT_EQ(RegReadInt(store, P, "Missing", 9), 9);
    EXPECT_EQ(RegReadInt(store, P, "Name", 9), 9) << "a text is no number";

    std::string text;
    EXPECT_EQ(RegReadString(store, P, "Name", text, "x"), int(korean.size()));
    EXPECT_EQ(text, korean);
    RegReadString(store, P, "List", text, "");
    EXPECT_EQ(text, "a,b,c");
    RegReadString(store, P, "Missing", text, "default");
    EXPECT_EQ(text, "default");

    // Records: an exact or shorter stored value fills its own length; a longer one fails.
    std::array<uint8_t, 6> exact{};
    EXPECT_TRUE(RegReadBinary(store, P, "Record", exact));
    EXPECT_EQ(Bytes(exact.begin(), exact.end()), (Bytes{1, 2, 3, 4, 5, 6}));
    std::array<uint8_t, 8> longer;
    longer.fill(0xEE);
    EXPECT_TRUE(RegReadBinary(store, P, "Record", longer));
    EXPECT_EQ(Bytes(longer.begin(), longer.end()), (Bytes{1, 2, 3, 4, 5, 6, 0xEE, 0xEE}));
    std::array<uint8_t, 4> shorter;
    shorter.fill(0xEE);
    EXPECT_FALSE(RegReadBinary(store, P, "Record", shorter));
    EXPECT_EQ(shorter[0], 0xEE) << "a failed read leaves the buffer alone";
    EXPECT_FALSE(RegReadBinary(store, P, "Missing", shorter));
}

TEST(SettingsStore, LongTextsKeepAtMost2047BytesOnACharacterBoundary) {
    platform::MemorySettingsStore store;
    std::string text;
    RegWriteString(store, P, "Plain", std::string(2048, 'a'));
    EXPECT_EQ(RegReadString(store, P, "Plain", text, ""), 2047);
    // 2046 bytes of ASCII and a three-byte character: the character would end past 2047.
    RegWriteString(store, P, "Korean", std::string(2046, 'a') + "가");
    RegReadString(store, P, "Korean", text, "");
    EXPECT_EQ(text, std::string(2046, 'a'));
    RegWriteString(store, P, "Fits", std::string(2044, 'a') + "가");
    EXPECT_EQ(RegReadString(store, P, "Fits", text, ""), 2047);
}

TEST(SettingsStore, DamagedIniReadsWhatItCan) {
    ScratchFolder dir;
    dir.Write("p.ini",
              "garbage line without equals\n[Program]\nMaxUndoBuffer=many\nPageSizeX=  640 \n\x01\x02=\x03\n"
              "Record=@ByteArray(\\x1\\x2)\n[Program\nAfter=1\n");
    platform::IniSettingsStore store(dir.path() / "p.ini");
    EXPECT_EQ(RegReadInt(store, P, "MaxUndoBuffer", 20), 20);
    EXPECT_EQ(RegReadInt(store, P, "PageSizeX", 600), 640);
    std::array<uint8_t, 4> rec{};
    EXPECT_TRUE(RegReadBinary(store, P, "Record", rec));
    EXPECT_EQ(rec[1], 2);
}

TEST(SettingsStore, ReadOnlyStoreKeepsNothing) {
    platform::MemorySettingsStore store;
    store.SetReadOnly(true);
    RegWriteInt(store, P, "A", 5);
    EXPECT_FALSE(RegWriteBinary(store, P, "B", Bytes{1}));
    EXPECT_EQ(RegReadInt(store, P, "A", 1), 1);
    EXPECT_TRUE(store.Values().empty());
}

}  // namespace
