#include "platform/temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "scratch.h"

namespace fs = std::filesystem;

namespace {

std::string NameOf(const std::optional<platform::UniqueFile>& file) {
    return file ? file->path.filename().string() : std::string("(none)");
}

// Everyone given one service draws from the same running number of a pattern, so that no two of them
// ever take the same name; names already in the folder are passed over and left as they were, also
// by a service that counts on its own.
TEST(TemporaryFiles, NamesNeverRepeatAcrossTheirUsersNorMeetFilesThatExist) {
    ScratchFolder scratch;
    scratch.Write("EMB0002.png", "kept");
    platform::TemporaryFiles files(scratch.path());
    EXPECT_EQ(files.Folder(), scratch.path());

    // Two imports in turn, on one service: the second goes on where the first stopped.
    EXPECT_EQ(NameOf(files.Create("EMB%04d", ".png")), "EMB0000.png");
    EXPECT_EQ(NameOf(files.Create("EMB%04d", ".wmf")), "EMB0001.wmf");
    EXPECT_EQ(NameOf(files.CreateIn(scratch.path(), "EMB%04d", ".png")), "EMB0003.png");
    // Patterns count apart.
    EXPECT_EQ(NameOf(files.Create("~%07d", ".Tmp")), "~0000000.Tmp");
    std::ifstream kept(scratch.path() / "EMB0002.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");

    // A service of its own starts from 0 but never opens a name that is taken.
    platform::TemporaryFiles own(scratch.path());
    EXPECT_EQ(NameOf(own.Create("EMB%04d", ".png")), "EMB0001.png");

    // Names that are not files count per kind, from 1, apart from the file patterns.
    EXPECT_EQ(files.NextNumber("entry"), 1);
    EXPECT_EQ(files.NextNumber("entry"), 2);
    EXPECT_EQ(files.NextNumber("other"), 1);
    EXPECT_EQ(own.NextNumber("entry"), 1);
}

TEST(TemporaryFiles, WorkerThreadsNeverDrawTheSameNumber) {
    platform::TemporaryFiles files(fs::path("/nonexistent"));
    std::vector<std::vector<int>> drawn(4);
    std::vector<std::thread> workers;
    for (auto& mine : drawn)
        workers.emplace_back([&files, &mine] {
            for (int i = 0; i < 500; ++i) mine.push_back(files.NextNumber("entry"));
        });
    for (auto& w : workers) w.join();
    std::set<int> all;
    for (const auto& mine : drawn) all.insert(mine.begin(), mine.end());
    EXPECT_EQ(all.size(), 2000u);
    EXPECT_EQ(*all.rbegin(), 2000);
}

TEST(TemporaryFiles, WithoutAFolderTheProgramsPrivateTemporaryFolderIsUsed) {
    platform::TemporaryFiles files;
    const fs::path folder = files.Folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, platform::PrepareTempFolder(platform::TempEnvironment::FromProcess()));
    EXPECT_TRUE(platform::IsPrivateFolder(folder, ::getuid()));
    // A folder that cannot take files makes none.
    platform::TemporaryFiles nowhere(fs::path("/nonexistent/folder"));
    EXPECT_FALSE(nowhere.Create("x%d"));
}

}  // namespace
