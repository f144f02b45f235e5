/*
 * Runs the application environment over a settings store and checks what loading accepts, what
 * saving writes and what the document model receives. Session performs the start-up sequence in
 * its constructor, so a test fills the store first, builds a Session and then looks at its
 * environment or document. Tests of the exit call SaveProgramSettings themselves and then read the
 * store, which lives outside the session. Stored records are handled as raw little-endian bytes,
 * so the tests also pin their sizes and offsets.
 */
#include <gtest/gtest.h>

#include "docmodel/record_io.h"
#include "platform/byte_cursor.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "scratch.h"
#include "shell/app_environment.h"
#include "shell/settings_registry.h"

namespace {

using namespace shell;
using Bytes = std::vector<uint8_t>;
constexpr const char* P = "Program";

// An environment over a store, started and ended as the program does.
struct Session {
    // Held by reference: the store has to outlive the session, and a test can still read it after
    // the session's block has closed.
    platform::SettingsStore& store;
    docmodel::DocEnvironment doc;
    ScratchFolder program;
    // Declared before the scope that refers to it, so it is destroyed after that scope.
    platform::RecordingMessageSink messages;
    // Must stay above env, whose initialiser asks for the current services; members are built in
    // declaration order and destroyed in reverse.
    platform::ScopedServices scope;
    CAppEnvironment env{platform::Services::Current(), store, doc};

    // The stored values are read here, so whatever a test wants loaded must be in the store before
    // this runs. The settings come first, then the font name, then the data that needs the program
    // folder.
    explicit Session(platform::SettingsStore& s) : store(s) {
        scope.Messages(messages);
        env.LoadProgramSettings();
        env.InitDefaultFontName();
        env.LoadProgramData(program.path());
    }
};

// Gives nullopt both for a missing name and for a value held as something other than bytes.
// Callers that dereference the result at once therefore rely on the record having been written as
// binary.
std::optional<Bytes> Binary(platform::MemorySettingsStore& store, const std::string& name) {
    const auto v = store.Read(P, name);
    if (!v) return std::nullopt;
    const auto* b = std::get_if<Bytes>(&*v);
    return b ? std::optional<Bytes>(*b) : std::nullopt;
}

// A 64-byte gradient fill image with the given stop count and a stored "address" of garbage.
Bytes GradientImage(int16_t stops) {
    Bytes img(64, 0);
    // Byte 0 selects the kind of fill: 3 is read back as a GradientFill, while the solid brushes
    // further down use 1.
    img[0] = 3;
    // The stop count lies low byte first at 42 and 43, so 200 becomes C8 00.
    img[42] = uint8_t(stops);
    img[43] = uint8_t(uint16_t(stops) >> 8);
    // Four nonzero bytes at 44 to 47, so that a save which copied them through would be noticed.
    img[44] = 0xEF, img[45] = 0xBE, img[46] = 0xAD, img[47] = 0xDE;
    return img;
}

// Starts with an empty store, so the values seen in the session are defaults and the values seen
// after it were written by the start or the save.
TEST(EnvironmentSettings, FirstStartAndExit) {
    platform::MemorySettingsStore store;
    {
        Session s(store);
        std::string dir;
        // With an empty fallback, a directory that was not written at the start fails the
        // comparison below.
        RegReadString(store, P, "ProgramDirectory", dir, "");
        EXPECT_EQ(dir, s.program.path().string()) << "written at every start";
        EXPECT_EQ(s.env.ints().maxUndoBuffer, 20);
        EXPECT_EQ(s.env.ints().maxWMFExtSize, 1440);
        EXPECT_EQ(s.env.texts().importDir, s.program.path().string()) << "folders default to the working folder";
        EXPECT_EQ(s.env.texts().alterFontList, "바탕,토브렐바탕,토브렐돋움");
        EXPECT_EQ(s.env.brushHistoryCount(), 6);
        s.env.SaveProgramSettings();
    }
    EXPECT_EQ(std::get<std::string>(*store.Read(P, "ThumbDirectoryHistory")), "");
    // These names stay out of the store after a first run. CurrentBrushAdi, for one, is written
    // when the brush has gradient stops, and the default brush leaves it out.
    for (const char* absent : {"CurrentGradientColor", "ThumbLastDirectory", "TwoLineColorBar", "AlterFontList",
                               "AlterFontListEng", "CurrentBrushAdi"})
        EXPECT_FALSE(store.Read(P, absent)) << absent;
    // The sizes are part of the stored format: a record longer than the expected one is not read
    // at all, as the 33-byte pen in the damaged-records test shows.
    for (const auto& [name, size] : std::vector<std::pair<std::string, size_t>>{{"CurrentPen", 32},
                                                                                 {"CurrentColor", 14},
                                                                                 {"CurrentDefaults", 40},
                                                                                 {"CurrentHatch", 48},
                                                                                 {"CurrentGradient", 64},
                                                                                 {"CurrentPattern", 52},
                                                                                 {"CurrentVectorPattern", 64},
                                                                                 {"CurrentBrush", 64},
                                                                                 {"PrevBrush6", 64},
                                                                                 {"DefaultPageInfo", 160}}) {
        const auto b = Binary(store, name);
        // Stops the test here when the record is missing, because the next line dereferences it.
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->size(), size) << name;
    }
    // The fallbacks here and on the next check differ from the expected numbers, so a missing
    // value cannot pass for a written one.
    EXPECT_EQ(RegReadInt(store, P, "CurveFitError", 0), 20);
    EXPECT_EQ(RegReadInt(store, P, "TipofDay", 9), 0) << "written though never read";
    // Matches the brush count of 6 seen in the session: records are numbered from 1 and end at the
    // count.
    EXPECT_FALSE(store.Read(P, "PrevBrush7"));
    // The pen keeps its layout: width 170 at 2, the palette colour 5 at 16.
    const Bytes pen = *Binary(store, "CurrentPen");
    EXPECT_EQ(pen[2], 170);
    EXPECT_EQ(pen[15], 0x60);
    EXPECT_EQ(pen[16], 5);
}

// Uses two store objects over one path, so the values have to pass through the INI file and cannot
// come from memory shared between the sessions.
TEST(EnvironmentSettings, RestartReadsBackWhatExitWrote) {
    ScratchFolder dir;
    const auto file = dir.path() / "PemoraViewer.ini";
    {
        platform::IniSettingsStore ini(file);
        Session s(ini);
        s.env.ints().pageSizeX = 800;
        // As 16 bits, -3 is FFFD; read back without sign extension it would be 65533.
        s.env.ints().curveFitBy = -3;
        s.env.texts().userName = "홍길동";
        s.env.customLists()[1] = {"http://a", "http://b"};
        s.env.SaveProgramSettings();
    }
    // Opened after the first store's block has closed, so it starts from what that store left on
    // disk.
    platform::IniSettingsStore ini(file);
    Session s(ini);
    EXPECT_EQ(s.env.ints().pageSizeX, 800);
    EXPECT_EQ(s.env.ints().curveFitBy, -3) << "16-bit values come back sign-extended";
    EXPECT_EQ(s.env.texts().userName, "홍길동");
    EXPECT_EQ(s.doc.userName, u"홍길동");
    EXPECT_EQ(s.env.customLists()[1], (std::vector<std::string>{"http://a", "http://b"}));
    EXPECT_EQ(s.env.brushHistoryCount(), 6);
}

TEST(EnvironmentSettings, OutOfRangeValuesAreReplaced) {
    // The rows sit on both sides of each limit. Some settings fall back to a fixed value (a crop
    // margin of 2 gives 10, not the lower limit 3; a dimension of 5 gives 1), while the WMF extent
    // is clamped to the nearer end (50 gives 100, 20000 gives 10000).
    struct Case {
        const char* name;
        int32_t stored;
        // A pointer to member lets each row name the field it checks; it is applied with .* in the
        // loop.
        int32_t IntSettings::*field;
        int32_t expected;
    } cases[] = {
        {"CropMarkMarginMM", 2, &IntSettings::cropMarkMarginMM, 10},
        {"CropMarkMarginMM", 3, &IntSettings::cropMarkMarginMM, 3},
        {"MaxWMFExtSize", 50, &IntSettings::maxWMFExtSize, 100},
        {"MaxWMFExtSize", 20000, &IntSettings::maxWMFExtSize, 10000},
        {"Dimension", 0, &IntSettings::dimension, 1},
        {"Dimension", 5, &IntSettings::dimension, 1},
        {"Dimension", 4, &IntSettings::dimension, 4},
        {"InformationBox", 3, &IntSettings::informationBox, 0},
        {"InformationBox", 2, &IntSettings::informationBox, 2},
        {"CrossHair", 0x12345, &IntSettings::crossHair, 0x2345},  // a 16-bit field keeps the low bits
    };
    for (const Case& c : cases) {
        // A new store for each row, since several rows write the same name.
        platform::MemorySettingsStore store;
        RegWriteInt(store, P, c.name, c.stored);
        Session s(store);
        EXPECT_EQ(s.env.ints().*c.field, c.expected) << c.name << " " << c.stored;
    }
}

// The stored count is clamped to 0 through 60: 61 loads as 60 and -1 as 0, while 0 and 3 pass
// unchanged.
TEST(EnvironmentSettings, BrushHistoryCountStaysInsideTheHistory) {
    for (const auto& [stored, count] : std::vector<std::pair<int, int>>{{0, 0}, {61, 60}, {-1, 0}, {3, 3}}) {
        platform::MemorySettingsStore store;
        // Two bytes, low one first: 61 is 3D 00 and -1 is FF FF.
        RegWriteBinary(store, P, "PreviousBrushNumber",
                       std::vector<uint8_t>{uint8_t(stored), uint8_t(uint16_t(stored) >> 8)});
        Bytes red(64, 0);
        red[0] = 1;  // solid, red 1
        red[2] = 1;
        // Writes one record more than the history holds, so a count of 61 would find a record to
        // read past the end.
        for (int n = 1; n <= 61; ++n) RegWriteBinary(store, P, "PrevBrush" + std::to_string(n), red);
        Session s(store);
        EXPECT_EQ(s.env.brushHistoryCount(), count) << stored;
        // Only the records counted are read: the first keeps its default (grey) when none are.
        const auto& first = std::get_if<docmodel::SolidFill>(&s.env.brushHistory()[0].body);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->color.entry.red, count > 0 ? 1 : 128) << stored;
        s.env.SaveProgramSettings();
        // The save writes the clamped count back, so a stored 61 becomes 60. The fallback of -5
        // matches none of the expected counts.
        EXPECT_EQ(RegReadInt(store, P, "PreviousBrushNumber", -5), count);
    }
}

// The fill image carries the number of stops, and the stop table is stored beside it under
// CurrentBrushAdi. Loading joins the two and saving splits them again.
TEST(EnvironmentSettings, GradientBrushStopsTravelInTheirOwnValue) {
    platform::MemorySettingsStore store;
    RegWriteBinary(store, P, "CurrentBrush", GradientImage(2));
    Bytes stops(160, 0);
    stops[0] = 25;  // first stop at 25 %
    RegWriteBinary(store, P, "CurrentBrushAdi", stops);
    {
        Session s(store);
        const auto* g = std::get_if<docmodel::GradientFill>(&s.env.currentBrush().body);
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->stops);
        EXPECT_EQ(g->stopCount, 2);
        EXPECT_EQ(g->stops->positions[0], 25);
        s.env.SaveProgramSettings();
    }
    const Bytes saved = *Binary(store, "CurrentBrush");
    EXPECT_EQ(Bytes(saved.begin() + 44, saved.begin() + 48), Bytes(4, 0)) << "no address goes into the file";
    EXPECT_EQ(Binary(store, "CurrentBrushAdi")->at(0), 25);

    // Without stops the table value is removed at exit.
    RegWriteBinary(store, P, "CurrentBrush", GradientImage(0));
    {
        // The store still holds the table saved by the first session, yet a stop count of 0 loads
        // no stops from it.
        Session s(store);
        const auto* g = std::get_if<docmodel::GradientFill>(&s.env.currentBrush().body);
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->stops);
        s.env.SaveProgramSettings();
    }
    EXPECT_FALSE(store.Read(P, "CurrentBrushAdi"));
}

// Seeds four fills or pens with wrong lengths or contents at once and checks that each is
// replaced, cut or completed on its own.
TEST(EnvironmentSettings, DamagedRecordsFallBackSafely) {
    platform::MemorySettingsStore store;
    RegWriteBinary(store, P, "CurrentPen", Bytes(33, 9));        // longer than its record: not read
    RegWriteBinary(store, P, "CurrentHatch", Bytes{2, 0, 7, 7});  // shorter: fills its own length
    RegWriteBinary(store, P, "CurrentGradient", GradientImage(200));
    RegWriteBinary(store, P, "CurrentGradientColor", Bytes(500, 1));  // too long: stops stay zero
    Bytes vector(64, 0);
    vector[0] = 5;
    vector[52] = 0xFF, vector[56] = 0xAB;  // a stored picture size and address
    RegWriteBinary(store, P, "CurrentVectorPattern", vector);
    Session s(store);
    // Had the 33 bytes of 9 been read, the width at offset 2 would be 9 * 256 + 9 = 2313 instead
    // of the default 170.
    EXPECT_EQ(s.env.GetDefaultLineAttr1().width, 170);
    const auto* g = std::get_if<docmodel::GradientFill>(&s.env.currentGradient().body);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->stopCount, docmodel::kMaxGradientStops) << "a fill holds at most 16 stops";
    ASSERT_TRUE(g->stops);
    EXPECT_EQ(g->stops->positions[0], 0);
    s.env.SaveProgramSettings();
    const Bytes saved = *Binary(store, "CurrentVectorPattern");
    // Covers the stored size at 52 and the address at 56, four bytes each; both leave the save as
    // zeros.
    EXPECT_EQ(Bytes(saved.begin() + 52, saved.begin() + 60), Bytes(8, 0));
    const Bytes hatch = *Binary(store, "CurrentHatch");
    EXPECT_EQ(hatch[2], 7);
    // 3225 is 0C99, so the low byte is 99. Offset 34 lies beyond the four stored bytes, which
    // reached only offsets 0 to 3.
    EXPECT_EQ(hatch[34], uint8_t(3225 & 0xFF)) << "the rest keeps the default";
}

TEST(EnvironmentSettings, ReadOnlyProfileGivesDefaultsAndKeepsNothing) {
    platform::MemorySettingsStore store;
    // Must precede the session, because the start itself writes the program directory.
    store.SetReadOnly(true);
    Session s(store);
    EXPECT_EQ(s.env.ints().maxHistoryFile, 10);
    s.env.SaveProgramSettings();
    EXPECT_TRUE(store.Values().empty());
}

// An empty stored working folder counts as not set and gives way to the program folder, which the
// print folder then takes too.
TEST(EnvironmentSettings, EmptyWorkingFolderKeepsTheProgramFolder) {
    platform::MemorySettingsStore store;
    RegWriteString(store, P, "WorkingDirectory", "");
    RegWriteString(store, P, "lastOpenFile", "*.pmx");
    Session s(store);
    EXPECT_EQ(s.env.texts().working, s.program.path().string());
    EXPECT_EQ(s.env.texts().printFileDir, s.program.path().string());
    EXPECT_EQ(s.env.texts().lastOpenFile, "*.pmx");
    EXPECT_EQ(s.env.texts().thumbLastDirectory, (s.program.path() / "Clipart" / "gif").string());
}

TEST(EnvironmentSettings, ModelBlockTakesTheLoadedDefaults) {
    platform::MemorySettingsStore store;
    RegWriteInt(store, P, "GridIntervalX", 2580);
    RegWriteInt(store, P, "Dimension", 3);
    RegWriteString(store, P, "CompanyName", "토브");
    Session s(store);
    EXPECT_EQ(s.doc.defaultLine1.width, 170);
    EXPECT_EQ(s.doc.dimension, 3);
    EXPECT_EQ(s.doc.viewWords[0], 3);
    // 2580 is 0A14, so the view block holds 14 at offset 4 and 0A at offset 5, low byte first.
    EXPECT_EQ(s.doc.viewBlock[4], uint8_t(2580 & 0xFF));
    EXPECT_EQ(s.doc.viewBlock[5], uint8_t(2580 >> 8));
    EXPECT_EQ(s.doc.userCompany, u"토브");
    EXPECT_EQ(s.doc.defaultPage.paperCode, 125);
    const auto* white = std::get_if<docmodel::SolidFill>(&s.doc.defaultPage.background.body);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->color.entry.red, 255);
    EXPECT_EQ(s.doc.dateFieldCodes.size(), 68u);
    const auto* grey = std::get_if<docmodel::SolidFill>(&s.doc.defaultFill.body);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->color.entry.paletteIndex, 6);
}

}  // namespace
