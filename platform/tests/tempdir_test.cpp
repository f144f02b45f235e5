/*
 * Runs the temporary-folder and unique-file functions against real entries in scratch folders. The
 * folder tests lay out links, files and modes first, then check which path comes back and that it
 * is private to the user. The file tests follow one counter through successive calls, since each
 * call goes on from the number the last one left. Modes are compared exactly, so the set-up uses
 * chmod wherever the umask could change the outcome.
 */
#include "platform/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "scratch.h"

namespace fs = std::filesystem;
using platform::TempEnvironment;

namespace {

// Uses lstat so that a link shows its own mode and not its target's. The mask drops the file-type
// bits; if lstat fails, the zeroed struct gives 0, which matches none of the expected modes.
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(TempFolder, ChoosesAPrivateFolderAndRefusesUnsafeOnes) {
    const uid_t me = getuid();
    const std::string mine = "Pemora-" + std::to_string(me);
    // Runtime is "Pemora" in the runtime folder, Tmp is the name with the user id in the tmp
    // folder, and Fresh is that name with "-" and a further ending, for when the plain name cannot
    // be used.
    enum class Expect { Runtime, Tmp, Fresh };
    struct Case {
        const char* what;
        std::function<void(const fs::path& run, const fs::path& tmp)> setUp;
        bool withRuntime;
        Expect expect;
    };
    const Case cases[] = {
        {"runtime folder usable", [](auto&, auto&) {}, true, Expect::Runtime},
        {"no runtime folder", [](auto&, auto&) {}, false, Expect::Tmp},
        {"runtime folder open to others", [](auto& run, auto&) { chmod(run.c_str(), 0755); }, true,
         Expect::Tmp},
        {"runtime folder missing", [](auto& run, auto&) { fs::remove(run); }, true, Expect::Tmp},
        {"runtime Pemora is a link",
         [](auto& run, auto& tmp) {
             fs::create_directory(tmp / "elsewhere");
             // The target is given mode 0700 so that it would pass by itself; only the link is
             // left as the reason to fall back to tmp.
             chmod((tmp / "elsewhere").c_str(), 0700);
             fs::create_directory_symlink(tmp / "elsewhere", run / "Pemora");
         },
         true, Expect::Tmp},
        {"runtime Pemora is a file", [](auto& run, auto&) { std::ofstream(run / "Pemora") << "x"; }, true,
         Expect::Tmp},
        {"tmp folder exists and is ours", [&](auto&, auto& tmp) { mkdir((tmp / mine).c_str(), 0700); }, false,
         Expect::Tmp},
        {"tmp folder open to others",
         [&](auto&, auto& tmp) {
             mkdir((tmp / mine).c_str(), 0700);
             // The umask cuts the mode given to mkdir, so 0777 has to be set by chmod to be
             // certain.
             chmod((tmp / mine).c_str(), 0777);
         },
         false, Expect::Fresh},
        {"tmp name taken by a file", [&](auto&, auto& tmp) { std::ofstream(tmp / mine) << "x"; }, false,
         Expect::Fresh},
        {"tmp name is a link to our folder",
         [&](auto&, auto& tmp) {
             // As with the runtime link, the target is ours and private, so a check that followed
             // the link would accept it.
             fs::create_directory(tmp / "bait");
             chmod((tmp / "bait").c_str(), 0700);
             fs::create_directory_symlink(tmp / "bait", tmp / mine);
         },
         false, Expect::Fresh},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        const fs::path run = scratch.path() / "run", tmp = scratch.path() / "tmp";
        fs::create_directories(run);
        fs::create_directories(tmp);
        // Set before setUp runs, as a case may loosen the mode or remove the folder again.
        chmod(run.c_str(), 0700);
        c.setUp(run, tmp);
        // An empty runtime path stands for a system that has none.
        TempEnvironment env{c.withRuntime ? run.string() : std::string(), tmp.string(), me};

        const fs::path got = platform::PrepareTempFolder(env);
        switch (c.expect) {
            case Expect::Runtime:
                EXPECT_EQ(got, run / "Pemora") << c.what;
                break;
            case Expect::Tmp:
                EXPECT_EQ(got, tmp / mine) << c.what;
                break;
            case Expect::Fresh:
                EXPECT_EQ(got.parent_path(), tmp) << c.what;
                // rfind with position 0 only looks at the start of the name, so a result of 0
                // means that it begins with the prefix.
                EXPECT_EQ(got.filename().string().rfind(mine + "-", 0), 0u) << c.what << " " << got;
                break;
        }
        EXPECT_TRUE(platform::IsPrivateFolder(got, me)) << c.what;
        EXPECT_EQ(ModeOf(got), 0700u) << c.what;
        // An empty result also shows that the "x" written by a case was not taken over.
        EXPECT_TRUE(fs::is_empty(got)) << c.what;
    }
}

TEST(TempFolder, NeverUsesAFolderOfAnotherUser) {
    ScratchFolder scratch;
    // The test cannot make a folder for another user, so it turns the roles round: the folder is
    // ours and the environment claims the next user id.
    const uid_t other = getuid() + 1;
    const fs::path theirs = scratch.path() / ("Pemora-" + std::to_string(other));
    mkdir(theirs.c_str(), 0700);  // owned by us, so not by `other`
    const fs::path got = platform::PrepareTempFolder(TempEnvironment{"", scratch.path().string(), other});
    EXPECT_NE(got, theirs);
    EXPECT_FALSE(platform::IsPrivateFolder(theirs, other));
}

TEST(TempFolder, FromProcessReadsTheEnvironment) {
    const TempEnvironment env = TempEnvironment::FromProcess();
    EXPECT_EQ(env.uid, getuid());
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    // getenv gives null for an unset variable, which has to read as an empty string here.
    EXPECT_EQ(env.runtimeDir, run ? run : "");
}

TEST(UniqueFile, NamesFromACounterPattern) {
    struct Case {
        const char* pattern;
        int value;
        const char* name;  // null: the pattern is refused
    };
    // The precision is a minimum: "%.5d" pads 1 to 00001 but leaves 123456 whole. "%5d" pads with
    // blanks, and "%%" is a plain per cent sign that does not count as a conversion. Exactly one
    // integer conversion is accepted, and no slash or backslash.
    const Case cases[] = {
        {"cif%.5d", 1, "cif00001"},  {"cif%.5d", 123456, "cif123456"},
        {"EMB%04d.", 7, "EMB0007."}, {"~%07d.Tmp", 0, "~0000000.Tmp"},
        {"a%5d", 42, "a   42"},      {"%d%%", 5, "5%"},
        {"plain", 1, nullptr},       {"%s", 1, nullptr},
        {"%d%d", 1, nullptr},        {"a/%d", 1, nullptr},
        {"a\\%d", 1, nullptr},       {"%", 1, nullptr},
        {"%5", 1, nullptr},
    };
    for (const auto& c : cases) {
        const auto name = platform::FormatCounterName(c.pattern, c.value);
        if (c.name) {
            EXPECT_EQ(name, std::string(c.name)) << c.pattern;
        } else {
            EXPECT_FALSE(name) << c.pattern;
        }
    }
}

TEST(UniqueFile, CreatesNewFilesAndNeverClobbers) {
    ScratchFolder scratch;
    const fs::path dir = scratch.path();
    scratch.Write("cif00002.wav", "keep");
    fs::create_symlink(dir / "target", dir / "cif00003.wav");  // a dangling link must not be followed

    int counter = 1;
    auto first = platform::CreateUniqueFile(dir, "cif%.5d", counter, ".wav");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, dir / "cif00001.wav");
    EXPECT_GE(first->fd.get(), 0);
    EXPECT_EQ(ModeOf(first->path), 0600u);
    EXPECT_EQ(counter, 2);

    // The counter stands at 2. Numbers 2 and 3 are taken by the file and the dangling link, so 4
    // is used and the counter is left at 5, one past the name made.
    auto second = platform::CreateUniqueFile(dir, "cif%.5d", counter, ".wav");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path, dir / "cif00004.wav");
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(ReadAll(dir / "cif00002.wav"), "keep");
    // Opening through the link would have created its target.
    EXPECT_FALSE(fs::exists(dir / "target"));

    // The descriptor writes the new file and closes with its owner.
    ASSERT_EQ(write(second->fd.get(), "ab", 2), 2);
    second.reset();
    EXPECT_EQ(ReadAll(dir / "cif00004.wav"), "ab");
}

// Folders on the way are made private; an entry on the way that is a link or a file stops it.
TEST(TempFolder, FoldersAreMadeOnTheWayButNeverThroughALink) {
    ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    scratch.Write("file");
    struct Case {
        fs::path path;
        bool made;
    };
    const Case cases[] = {
        {dir / "a" / "b" / "c", true},
        {dir / "real" / "d", true},
        {dir / "link" / "e", false},
        {dir / "file" / "f", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CreateFolders(c.path), c.made) << c.path;
        if (c.made) EXPECT_EQ(ModeOf(c.path), 0700u) << c.path;
    }
    // Had the link been followed, "link/e" would have appeared here.
    EXPECT_FALSE(fs::exists(dir / "real" / "e"));
    EXPECT_TRUE(platform::IsOwnFolder(dir / "real"));
    EXPECT_FALSE(platform::IsOwnFolder(dir / "link"));
    EXPECT_FALSE(platform::IsOwnFolder(dir / "file"));
}

TEST(UniqueFile, RefusesUnsafeNamesAndGivesUp) {
    ScratchFolder scratch;
    int counter = 0;
    // The ending is checked as well as the pattern: separators in it could lead out of the folder.
    EXPECT_FALSE(platform::CreateUniqueFile(scratch.path(), "EMB%04d.", counter, "/../x"));
    EXPECT_FALSE(platform::CreateUniqueFile(scratch.path(), "EMB%04d.", counter, "..\\x"));
    EXPECT_FALSE(platform::CreateUniqueFile(scratch.path(), "noconversion", counter));
    EXPECT_FALSE(platform::CreateUniqueFile(scratch.path() / "missing", "x%d", counter));
    EXPECT_TRUE(fs::is_empty(scratch.path()));

    scratch.Write("x0");
    scratch.Write("x1");
    counter = 0;
    // The last argument limits the tries to 2. Both x0 and x1 exist, so the call gives up with the
    // counter at 2, past the names it tried.
    EXPECT_FALSE(platform::CreateUniqueFile(scratch.path(), "x%d", counter, {}, 2));
    EXPECT_EQ(counter, 2);
}

}  // namespace
