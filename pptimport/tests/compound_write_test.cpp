// Writing compound files: new files, nested storages, mini/big moves, commits and spill files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/temp_files.h"
#include "platform/tests/scratch.h"
#include "pptimport/src/cfb/compound_file.h"
#include "pptimport/storage.h"
#include "pptimport/storage_listing.h"
#include "support/compound_builder.h"

namespace {

using namespace pptimport;
using cfbtest::Pattern;
using cfbtest::TempFile;
namespace fs = std::filesystem;

constexpr uint16_t kRead = kModeRead | kModeNoCreate | kModeShareExclusive;
constexpr uint16_t kWrite = kModeRead | kModeWrite | kModeShareExclusive;

std::vector<uint8_t> ReadAll(CompoundStorage& st, std::string_view name) {
    auto s = st.OpenStream(name, kRead);
    std::vector<uint8_t> out(s->GetSize());
    out.resize(s->Read(out.data(), static_cast<uint32_t>(out.size())));
    EXPECT_EQ(s->GetError(), 0u) << name;
    return out;
}

void WriteStream(CompoundStorage& st, std::string_view name, const std::vector<uint8_t>& data) {
    auto s = st.OpenStream(name, kWrite);
    ASSERT_TRUE(s->IsValid()) << name;
    // Several writes, so that pieces cross page and mini/big boundaries.
    size_t at = 0;
    while (at < data.size()) {
        size_t part = std::min<size_t>(data.size() - at, 3000);
        ASSERT_EQ(s->Write(data.data() + at, static_cast<uint32_t>(part)), part) << name;
        at += part;
    }
    EXPECT_TRUE(s->Commit());
}

TEST(CompoundWrite, NestedStoragesRoundTrip) {
    const size_t sizes[] = {0, 1, 63, 64, 100, 4095, 4096, 5000, 70000};
    TempFile f;
    {
        CompoundStorage root(f.Path(), kModeRead | kModeWrite | kModeTruncate, true);
        ASSERT_EQ(root.GetError(), 0u);
        for (size_t i = 0; i < std::size(sizes); ++i)
            WriteStream(root, "s" + std::to_string(sizes[i]), Pattern(sizes[i], uint8_t(i)));
        auto sub = root.OpenStorage("Sub", kWrite, true);
        ASSERT_TRUE(sub->IsValid());
        WriteStream(*sub, "inner", Pattern(5000, 77));
        auto deeper = sub->OpenStorage("Deeper", kWrite, true);
        WriteStream(*deeper, "leaf", Pattern(10, 88));
        deeper.reset();
        sub.reset();
        EXPECT_TRUE(root.Commit());
        EXPECT_EQ(root.GetError(), 0u);
    }
    ASSERT_TRUE(IsCompoundFile(f.Path()));
    CompoundStorage root(f.Path(), kModeRead, true);
    ASSERT_EQ(root.GetError(), 0u);
    for (size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(ReadAll(root, "s" + std::to_string(sizes[i])), Pattern(sizes[i], uint8_t(i))) << sizes[i];
    auto sub = root.OpenStorage("Sub", kRead, true);
    EXPECT_EQ(ReadAll(*sub, "inner"), Pattern(5000, 77));
    auto deeper = sub->OpenStorage("Deeper", kRead, true);
    EXPECT_EQ(ReadAll(*deeper, "leaf"), Pattern(10, 88));
    EXPECT_EQ(ListCompoundStreams(f.Path()).streams.size(), std::size(sizes) + 2);
}

TEST(CompoundWrite, GrowingAcrossTheCutoffMovesToBigPages) {
    TempFile f;
    {
        CompoundStorage root(f.Path(), kModeRead | kModeWrite | kModeTruncate, true);
        WriteStream(root, "s", Pattern(4095));
        auto s = root.OpenStream("s", kWrite);
        ASSERT_TRUE(s->SetSize(5000));
        s->Seek(4095);
        std::vector<uint8_t> whole = Pattern(5000);
        std::vector<uint8_t> tail(whole.begin() + 4095, whole.end());
        EXPECT_EQ(s->Write(tail.data(), static_cast<uint32_t>(tail.size())), tail.size());
        s.reset();
        WriteStream(root, "shrinks", Pattern(9000));
        auto t = root.OpenStream("shrinks", kWrite);
        ASSERT_TRUE(t->SetSize(100));
        t.reset();
        ASSERT_TRUE(root.Commit());
    }
    CompoundStorage root(f.Path(), kModeRead, true);
    EXPECT_EQ(ReadAll(root, "s"), Pattern(5000));
    std::vector<uint8_t> shrunk = Pattern(9000);
    shrunk.resize(100);
    EXPECT_EQ(ReadAll(root, "shrinks"), shrunk);
}

TEST(CompoundWrite, TransactedStorageKeepsDataUntilCommitAndSpills) {
    TempFile f;
    {
        CompoundStorage root(f.Path(), kModeRead | kModeWrite | kModeTruncate, true);
        auto sub = root.OpenStorage("T", kWrite, false);
        ASSERT_TRUE(sub->IsValid());
        // 70000 bytes pass the 32 KiB memory limit of uncommitted data.
        WriteStream(*sub, "big", Pattern(70000, 4));
        WriteStream(*sub, "small", Pattern(30, 5));
        EXPECT_TRUE(sub->Commit());
        sub.reset();
        ASSERT_TRUE(root.Commit());
    }
    CompoundStorage root(f.Path(), kModeRead, true);
    auto sub = root.OpenStorage("T", kRead, true);
    EXPECT_EQ(ReadAll(*sub, "big"), Pattern(70000, 4));
    EXPECT_EQ(ReadAll(*sub, "small"), Pattern(30, 5));
}

bool Lists(const CompoundStorage& st, const std::u16string& name) {
    for (const StorageEntryInfo& e : st.List())
        if (e.name == name) return true;
    return false;
}

// Generated entry names and spill files take their numbers from the service a storage is given:
// two files given one service never share a generated name, and the spill files go to its folder.
TEST(CompoundWrite, TemporaryNamesComeFromTheServiceItIsGiven) {
    ScratchFolder scratch;
    auto files = std::make_shared<platform::TemporaryFiles>(scratch.path());
    const fs::path spill = scratch.path() / "~0000000.Tmp";
    TempFile a, b;
    {
        CompoundStorage first(a.Path(), kModeRead | kModeWrite | kModeTruncate, true, files);
        CompoundStorage second(b.Path(), kModeRead | kModeWrite | kModeTruncate, true, files);
        auto one = first.OpenStream("", kWrite);
        auto other = second.OpenStream("", kWrite);
        ASSERT_TRUE(one->IsValid());
        ASSERT_TRUE(other->IsValid());
        EXPECT_TRUE(Lists(first, u"Temp Strm 1"));
        EXPECT_TRUE(Lists(second, u"Temp Strm 2"));
        EXPECT_FALSE(Lists(second, u"Temp Strm 1"));

        auto sub = first.OpenStorage("T", kWrite, false);
        ASSERT_TRUE(sub->IsValid());
        WriteStream(*sub, "big", Pattern(70000, 4));
        // Uncommitted past 32 KiB: the data waits in a spill file of the service's folder.
        EXPECT_TRUE(fs::exists(spill));
        EXPECT_TRUE(sub->Commit());
    }
    EXPECT_FALSE(fs::exists(spill));
    CompoundStorage root(a.Path(), kModeRead, true);
    auto sub = root.OpenStorage("T", kRead, true);
    EXPECT_EQ(ReadAll(*sub, "big"), Pattern(70000, 4));
}

TEST(CompoundWrite, ReopeningForWritingRewritesTheDirectoryElsewhere) {
    cfbtest::Layout l =
        cfbtest::BuildLayout({cfbtest::Stream(u"a", Pattern(100)), cfbtest::Stream(u"b", Pattern(6000))});
    TempFile f(l.Bytes());
    {
        TobPtr<ITobStorage> st;
        ASSERT_EQ(OpenCompoundStorage(f.Path(), 0x803, st), 0u);
    }
    std::vector<uint8_t> bytes = f.Read();
    int32_t dirStart =
        static_cast<int32_t>(bytes[48] | (bytes[49] << 8) | (bytes[50] << 16) | (bytes[51] << 24));
    EXPECT_NE(dirStart, l.dirStart);
    CompoundStorage root(f.Path(), kModeRead, true);
    EXPECT_EQ(ReadAll(root, "a"), Pattern(100));
    EXPECT_EQ(ReadAll(root, "b"), Pattern(6000));
}

TEST(CompoundWrite, ChangesToAnExistingFile) {
    cfbtest::Layout l = cfbtest::BuildLayout(
        {cfbtest::Stream(u"grows", Pattern(300)), cfbtest::Stream(u"empties", Pattern(6000)),
         cfbtest::Storage(u"S", {cfbtest::Stream(u"kept", Pattern(4100, 6))})});
    TempFile f(l.Bytes());
    {
        CompoundStorage root(f.Path(), kModeRead | kModeWrite, true);
        ASSERT_EQ(root.GetError(), 0u);
        WriteStream(root, "grows", Pattern(20000, 2));
        auto e = root.OpenStream("empties", kWrite);
        ASSERT_TRUE(e->SetSize(0));
        e.reset();
        for (int i = 0; i < 40; ++i)
            WriteStream(root, "new" + std::to_string(i), Pattern(100 + 97 * i, uint8_t(i)));
        ASSERT_TRUE(root.Commit());
    }
    CompoundStorage root(f.Path(), kModeRead, true);
    ASSERT_EQ(root.GetError(), 0u);
    EXPECT_EQ(ReadAll(root, "grows"), Pattern(20000, 2));
    EXPECT_TRUE(ReadAll(root, "empties").empty());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ReadAll(root, "new" + std::to_string(i)), Pattern(100 + 97 * i, uint8_t(i)));
    auto sub = root.OpenStorage("S", kRead, true);
    EXPECT_EQ(ReadAll(*sub, "kept"), Pattern(4100, 6));
}

TEST(CompoundWrite, FatGrowsPastTheHeaderSlots) {
    // 110 FAT pages of 128 entries need a master page.
    const size_t n = 110 * 128 * 512;
    TempFile f;
    {
        CompoundStorage root(f.Path(), kModeRead | kModeWrite | kModeTruncate, true);
        auto s = root.OpenStream("huge", kWrite);
        std::vector<uint8_t> data = Pattern(n, 3);
        ASSERT_EQ(s->Write(data.data(), static_cast<uint32_t>(n)), n);
        s.reset();
        ASSERT_TRUE(root.Commit());
    }
    std::vector<uint8_t> bytes = f.Read();
    EXPECT_GE(bytes[72], 1);  // master-FAT page count
    CompoundStorage root(f.Path(), kModeRead, true);
    ASSERT_EQ(root.GetError(), 0u);
    EXPECT_EQ(ReadAll(root, "huge"), Pattern(n, 3));
}

TEST(CompoundWrite, PathsLongerThan511Bytes) {
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int i = 0; i < 8; ++i) dir /= std::string(90, static_cast<char>('a' + i));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "presentation.ppt").string();
    ASSERT_GT(path.size(), 700u);
    {
        CompoundStorage root(path, kModeRead | kModeWrite | kModeTruncate, true);
        ASSERT_EQ(root.GetError(), 0u);
        WriteStream(root, "s", Pattern(5000));
        ASSERT_TRUE(root.Commit());
    }
    TobPtr<ITobStorage> st;
    ASSERT_EQ(OpenCompoundStorage(path, kModeRead, st), 0u);
    EXPECT_EQ(ListCompoundStreams(path).streams.size(), 1u);
    st.Reset();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / std::string(90, 'a'));
}

TEST(CompoundWrite, ReadOnlyFilesAreNotWritten) {
    cfbtest::Layout l = cfbtest::BuildLayout({cfbtest::Stream(u"a", Pattern(100))});
    TempFile f(l.Bytes());
    {
        CompoundStorage root(f.Path(), kModeRead, true);
        EXPECT_FALSE(root.Commit());
        EXPECT_EQ(root.GetError(), kErrAccessDenied);
        auto s = root.OpenStream("a", kRead);
        EXPECT_EQ(s->Write("x", 1), 0u);
        EXPECT_FALSE(s->SetSize(10));
    }
    EXPECT_EQ(f.Read(), l.Bytes());
}

TEST(CompoundDirTree, InsertionRotatesAndRemovalRelinks) {
    CompoundFile io;
    std::unique_ptr<CompoundDirEntry> root;
    auto add = [&](std::string_view name) {
        auto e = std::make_unique<CompoundDirEntry>(nullptr);
        e->current.SetName(name);
        return CompoundDirStream::TreeInsert(root, e);
    };
    auto names = [&] {
        std::string out;
        for (CompoundDirEntry* e : CompoundDirStream::InOrder(root.get())) out += e->current.narrowName + ",";
        return out;
    };
    EXPECT_TRUE(add("a"));
    EXPECT_TRUE(add("bb"));
    EXPECT_TRUE(add("ccc"));
    EXPECT_EQ(root->current.narrowName, "bb");  // right-right rotation
    EXPECT_FALSE(add("bb"));                    // equal names are refused
    // Left-right: "e" then "dd"'s neighbours.
    EXPECT_TRUE(add("dddd"));
    EXPECT_TRUE(add("eeee5"));
    EXPECT_EQ(root->right->current.narrowName, "dddd");
    EXPECT_EQ(names(), "a,bb,ccc,dddd,eeee5,");
    CompoundDirEntryRecord key;
    key.SetName(std::string_view("bb"));
    EXPECT_TRUE(CompoundDirStream::TreeRemove(root, key));
    EXPECT_EQ(names(), "a,ccc,dddd,eeee5,");
    EXPECT_EQ(root->current.narrowName, "a");  // rightmost of the left subtree took its place
    EXPECT_FALSE(CompoundDirStream::TreeRemove(root, key));
}

TEST(CompoundDirTree, NameOrderIsLengthFirstAndCaseSensitive) {
    struct Case {
        const char* a;
        const char* b;
        int expect;
    };
    const Case cases[] = {
        {"Current User", "PowerPoint Document", -1},
        {"B", "a", -1},
        {"a", "A", 1},
        {"abc", "abc", 0},
        {"\xC0", "A", 1},  // sign-extended high bytes sort after ASCII
    };
    for (const Case& c : cases) {
        CompoundDirEntryRecord a, b;
        a.SetName(std::string_view(c.a));
        b.SetName(std::string_view(c.b));
        EXPECT_EQ(CompoundDirEntryRecord::Compare(a, b), c.expect) << c.a << " vs " << c.b;
    }
}

TEST(CompoundTempStream, SpillsPastThirtyTwoKiBIntoAPrivateFile) {
    auto owner = std::make_unique<CompoundTempStream>(16);
    CompoundTempStream& t = *owner;
    std::vector<uint8_t> data = Pattern(0x8000);
    ASSERT_EQ(t.Write(data.data(), 0x8000), 0x8000u);
    EXPECT_FALSE(t.Spilled());
    ASSERT_EQ(t.Write("z", 1), 1u);
    ASSERT_TRUE(t.Spilled());
    EXPECT_EQ(t.GetSize(), 0x8001u);
    struct stat st {};
    ASSERT_EQ(::stat(t.SpillPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::filesystem::path(t.SpillPath()).filename().string().size(),
              std::string("~0000000.Tmp").size());
    struct stat dir {};
    ASSERT_EQ(::stat(std::filesystem::path(t.SpillPath()).parent_path().c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
    std::vector<uint8_t> back(0x8001);
    t.Seek(0);
    EXPECT_EQ(t.Read(back.data(), 0x8001), 0x8001u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    EXPECT_EQ(back.back(), 'z');
    std::string path = t.SpillPath();
    owner.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CompoundChainStream, SeekToTheEndOfAWholePage) {
    cfbtest::Layout l = cfbtest::BuildLayout({cfbtest::Stream(u"s", Pattern(5120))});
    TempFile f(l.Bytes());
    CompoundFile io;
    ASSERT_TRUE(io.OpenFile(f.Path(), kModeRead));
    ASSERT_TRUE(io.Load());
    CompoundDataStream s(io, &io.fat->Table(), nullptr, l.dir[1].start, 5120u);
    // 5120 bytes are ten whole pages: the end is the far side of the tenth page.
    EXPECT_TRUE(s.SeekToPage(5120));
    EXPECT_EQ(s.CurrentPage(), l.dir[1].start + 9);
    EXPECT_EQ(s.Offset(), 512u);
    EXPECT_TRUE(s.SeekToPage(512));
    EXPECT_EQ(s.CurrentPage(), l.dir[1].start + 1);
    EXPECT_EQ(s.Offset(), 0u);
}

TEST(CompoundFatTable, FindBlockTakesTheFirstRunLongEnough) {
    struct Case {
        std::vector<int32_t> entries;
        int32_t want;
        int32_t start;
        int32_t got;
    };
    const Case cases[] = {
        {{5, -1, -1, 7, -1, -1, -1, -1, -1, -2}, 3, 4, 3},
        {{5, -1, -1, 7, -1, 9, 9, 9, 9, -2}, 3, 1, 2},
        {{5, 6, 7, 8, 9, 9, 9, 9, 9, -2}, 1, -2, 1},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> table = c.entries;
        table.resize(128, 9);
        cfbtest::Layout l = cfbtest::BuildLayout({});
        TempFile f(l.Bytes());
        CompoundFile io;
        ASSERT_TRUE(io.OpenFile(f.Path(), kModeRead));
        ASSERT_TRUE(io.Load());
        CompoundPage* p = io.GetPage(l.fatPages[0], true);
        ASSERT_TRUE(p);
        for (size_t i = 0; i < table.size(); ++i)
            for (int k = 0; k < 4; ++k)
                p->data[i * 4 + k] = static_cast<uint8_t>(uint32_t(table[i]) >> (8 * k));
        io.BumpGeneration();
        int32_t count = c.want;
        EXPECT_EQ(io.fat->Table().FindBlock(count), c.start);
        EXPECT_EQ(count, c.got);
    }
}

}  // namespace
