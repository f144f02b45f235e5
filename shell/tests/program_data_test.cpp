/*
 * Checks what the viewer loads at its start and the helpers around it: folders derived from the
 * program path, date and time field codes, path macros, fill base colours and palette files. The
 * environment tests build a CAppEnvironment on a settings store and a DocEnvironment of their own,
 * then call LoadProgramSettings before LoadProgramData on a scratch program folder. ScopedServices
 * puts a recording message sink in place before those calls, so a box the program would show
 * becomes an entry the test can count.
 */
#include <gtest/gtest.h>

#include "docmodel/velmar_doc.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "scratch.h"
#include "shell/app_environment.h"
#include "shell/src/path_tools.h"

namespace {

using namespace shell;

// The second function takes the result of the first, not the program path. A trailing separator
// does not count as a level of its own, and a bare name has an empty parent. The template path is
// joined with backslashes where the parent uses them and with slashes otherwise, also after an
// empty parent.
TEST(ProgramFolders, ParentAndSharedTemplates) {
    struct Case {
        const char* program;
        const char* parent;
        const char* shared;
    } cases[] = {
        {"C:\\Apps\\Viewer", "C:\\Apps", "C:\\Apps\\Shared\\SlideTemplate"},
        {"C:\\Apps\\Viewer\\", "C:\\Apps", "C:\\Apps\\Shared\\SlideTemplate"},
        {"Viewer", "", "/Shared/SlideTemplate"},
        {"/usr/lib/pemora-viewer/program", "/usr/lib/pemora-viewer", "/usr/lib/pemora-viewer/Shared/SlideTemplate"},
    };
    for (const Case& c : cases) {
        const std::string parent = ParentFolderOf(c.program);
        EXPECT_EQ(parent, c.parent) << c.program;
        EXPECT_EQ(SharedTemplateFolderOf(parent), c.shared) << c.program;
    }
}

// An environment on a program folder holding the given list files.
struct DataSession {
    ScratchFolder program;
    platform::MemorySettingsStore store;
    docmodel::DocEnvironment doc;
    platform::FakeClock clock{platform::UnixTimeToFileTime(1700000000)};
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    // Declared last because it is built from `store` and `doc`, and members are built in order of
    // declaration. It is also destroyed first, while the clock, the message sink and the service
    // scope still exist.
    CAppEnvironment env{platform::Services::Current(), store, doc};

    // An empty `dateList` writes no file at all, so it stands for a missing list and not for an
    // empty one.
    explicit DataSession(std::string_view dateList = {}) {
        scope.Time(clock).Messages(messages);
        if (!dateList.empty()) program.Write("DT-.LST", dateList);  // found ignoring case
        env.LoadProgramSettings();
        env.LoadProgramData(program.path());
    }
};

TEST(FieldNames, WithoutAListEveryKindIsNamed) {
    DataSession s;
    // Five sets make up the 68 names. The list file test below shows 22 for sets 1 and 3 together,
    // 13 for set 2 and 15 for set 4, which leaves 18 for KDT, set 0. KDT19 is thus one past the
    // end and expands to nothing. Codes count from 1 but the formatter from 0, so KDT7 is (0, 6).
    const auto& names = s.env.fieldNames();
    ASSERT_EQ(names.size(), 68u);
    EXPECT_EQ(names.front(), u"KDT1");
    EXPECT_EQ(names.back(), u"EDT15");
    EXPECT_EQ(s.env.ExpandDateTimeField(u"KDT7"), docmodel::FormatDateTimeField(0, 6));
    // Two empty strings would also have passed the comparison above.
    EXPECT_FALSE(s.env.ExpandDateTimeField(u"KDT7").empty());
    EXPECT_EQ(s.env.ExpandDateTimeField(u"HLDT2"), docmodel::FormatDateTimeField(3, 1));
    EXPECT_EQ(s.env.ExpandDateTimeField(u"ADT2"), u"") << "that set never enters the list";
    EXPECT_EQ(s.env.ExpandDateTimeField(u"KDT19"), u"");
    EXPECT_TRUE(s.messages.Messages().empty()) << "no palette objects, no boxes";
}

TEST(FieldNames, ListFileChoosesTheKinds) {
    struct Case {
        const char* file;
        std::vector<std::u16string> firstAndLast;
        size_t count;
    } cases[] = {
        {"# kinds shown\r\n1, 3\r\n7\r\n", {u"KLDT1", u"HLDT11"}, 22},  // 7 is no kind
        {"-1\n4\n", {u"EDT1", u"EDT15"}, 15},                          // neither is -1
        {"  \n# only a comment\n", {u"KDT1", u"EDT15"}, 68},            // nothing listed: all kinds
        {"junk, 2 ,x2\n", {u"HDT1", u"HDT13"}, 13},                     // garbage tokens pass
    };
    for (const Case& c : cases) {
        DataSession s(c.file);
        const auto& names = s.env.fieldNames();
        ASSERT_EQ(names.size(), c.count) << c.file;
        EXPECT_EQ(names.front(), c.firstAndLast[0]) << c.file;
        EXPECT_EQ(names.back(), c.firstAndLast[1]) << c.file;
        // The document environment must receive the same codes in the same order.
        EXPECT_EQ(s.doc.dateFieldCodes, names);
    }
    DataSession s("1, 3\n");
    EXPECT_EQ(s.env.ExpandDateTimeField(u"KDT1"), u"") << "not in the list";
}

TEST(FieldNames, DocumentFieldNames) {
    EXPECT_EQ(CAppEnvironment::IsFieldName(u"Slide/Number"), 1);
    EXPECT_EQ(CAppEnvironment::IsFieldName(u"UserCompany"), 1);
    EXPECT_EQ(CAppEnvironment::IsFieldName(u"header"), 0);
    EXPECT_EQ(CAppEnvironment::IsFieldName(u"KDT1"), 0);
}

TEST(PathMacros, ExpandToNothingAndStayInTheirText) {
    // Macros vanish and the text around them stays; one that is never closed, as in "${TEMP",
    // takes the rest with it. A "$" without "{" after it is ordinary text.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"${Temp}\\x", "\\x"},
        {"${TEMP", ""},
        {"a${}b", "ab"},
        {"${tob}\\qdx65\\TobBL20.dll", "\\qdx65\\TobBL20.dll"},
        {"${Unknown}c", "c"},
        {"plain$path{", "plain$path{"},
        {"\xB0\xA1${App}\xB0", "\xB0\xA1"},  // a lead byte without its pair ends the copy
        {"${\xB0}}x", "x"},                   // a "}" that trails a lead byte belongs to it
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandPathMacros(c.in), c.out) << c.in;
}

TEST(PathMacros, TrailingBackslash) {
    std::string empty;
    EXPECT_EQ(AddTrailingBackslash(empty), std::string::npos);
    EXPECT_EQ(empty, "");
    std::string path = "C:\\a\\b";
    // The result is the index of the last backslash before the call adds one: 4 in "C:\a\b". The
    // second call finds the path already ending in one, at index 6, and adds nothing.
    EXPECT_EQ(AddTrailingBackslash(path), 4u);
    EXPECT_EQ(path, "C:\\a\\b\\");
    EXPECT_EQ(AddTrailingBackslash(path), 6u);
    EXPECT_EQ(path, "C:\\a\\b\\");
}

TEST(FillBaseColor, ByFillType) {
    docmodel::FillRecord solid = docmodel::FillRecord::OfType(1);
    std::get<docmodel::SolidFill>(solid.body).color.entry.red = 12;
    EXPECT_EQ(GetFillBaseColor(solid).entry.red, 12);
    docmodel::FillRecord gradient = docmodel::FillRecord::OfType(3);
    std::get<docmodel::GradientFill>(gradient.body).first.entry.green = 34;
    EXPECT_EQ(GetFillBaseColor(gradient).entry.green, 34);
    for (uint16_t type : {0, 4, 5, 6}) {
        const docmodel::ColorRecord c = GetFillBaseColor(docmodel::FillRecord::OfType(type));
        // Other fill types fall back to white: three channels of at most 255 reach 765 only if
        // each is 255.
        EXPECT_EQ(c.entry.red + c.entry.green + c.entry.blue, 3 * 255) << type;
        EXPECT_EQ(c.entry.kind, 0) << type;
    }
}

// Palettes that load only from files that exist, as the real ones fail on a missing file.
struct FilePalettes : ProgramObjects {
    // Static because the factory's object belongs to the environment and is gone with it, while
    // the calls are compared afterwards. The test has to clear it first.
    static inline std::vector<std::string> calls;
    std::map<PaletteSlot, int> counts;
    void CreateCatalogues(const ProgramFolders&) override { calls.push_back("catalogues"); }
    void CreateSoundCatalogue(const ProgramFolders&) override { calls.push_back("sounds"); }
    bool KeepsPalettes() const override { return true; }
    bool LoadPalette(PaletteSlot slot, const std::filesystem::path& file) override {
        // 3 for a file that exists differs from the 24 of the built-in colours, so a count tells
        // where a slot was filled from.
        counts[slot] = std::filesystem::exists(file) ? 3 : 0;
        return counts[slot] > 0;
    }
    int PaletteColourCount(PaletteSlot slot) const override {
        const auto it = counts.find(slot);
        return it == counts.end() ? 0 : it->second;
    }
    void SetBuiltInColours(PaletteSlot slot) override { counts[slot] = 24; }
    void SetPaletteFile(PaletteSlot, const std::filesystem::path&) override {}
    void Teardown() override { calls.push_back("teardown"); }
};

TEST(ProgramData, MissingPalettesShowOneBoxEachAndStartGoesOn) {
    FilePalettes::calls.clear();
    ScratchFolder program;
    // The user's data folder holds no custom palette of an earlier run.
    const std::string data = program.path().string() + "/data";
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, since the setenv call below may invalidate what getenv returned. Later `old` is only
    // tested for null, which tells a variable that was unset from one that was empty.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    program.Write("Print.PAL", "x");
    program.Write("pencolor.pal", "x");
    platform::MemorySettingsStore store;
    docmodel::DocEnvironment doc;
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    scope.Messages(messages);
    {
        // The inner block ends the environment's life before the list of calls is compared, and
        // that list must include "teardown".
        CAppEnvironment env(platform::Services::Current(), store, doc);
        env.LoadProgramSettings();
        EXPECT_EQ(env.LoadProgramData(program.path(),
                                      [] { return std::unique_ptr<ProgramObjects>(std::make_unique<FilePalettes>()); }),
                  1);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, u"Cannot load default palette file");
        EXPECT_EQ(env.programObjects()->PaletteColourCount(PaletteSlot::Custom), 24) << "built-in colours";
        EXPECT_EQ(env.masterFile(), program.path() / "basic.mas");
        env.SaveProgramSettings();
    }
    old ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FilePalettes::calls, (std::vector<std::string>{"catalogues", "sounds", "teardown"}));
}

}  // namespace
