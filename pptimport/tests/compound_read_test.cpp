// Reading compound files: header checks, chains, the directory tree, streams and seeks.
#include <gtest/gtest.h>

#include <functional>

#include "pptimport/storage.h"
#include "pptimport/storage_listing.h"
#include "support/compound_builder.h"

namespace {

using namespace pptimport;
using cfbtest::BuildLayout;
using cfbtest::DirRecord;
using cfbtest::Layout;
using cfbtest::Pattern;
using cfbtest::TempFile;

constexpr uint16_t kRead = kModeRead | kModeNoCreate | kModeShareExclusive;

std::vector<cfbtest::Node> ThreeStreams() {
    return {cfbtest::Stream(u"PowerPoint Document", Pattern(5000)),
            cfbtest::Stream(u"Current User", Pattern(60, 3)), cfbtest::Stream(u"Pictures", Pattern(9000, 5))};
}

StreamListing List(const std::vector<uint8_t>& bytes) {
    TempFile f(bytes);
    return ListCompoundStreams(f.Path());
}

std::vector<uint8_t> ReadAll(CompoundStorage& root, std::string_view name, uint32_t* error = nullptr) {
    auto s = root.OpenStream(name, kRead);
    std::vector<uint8_t> out(s->GetSize());
    out.resize(s->Read(out.data(), static_cast<uint32_t>(out.size())));
    uint32_t e = s->GetError();
    if (error) *error = e;
    return out;
}

TEST(CompoundHeader, RefusesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::function<void(Layout&, std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"bad signature", [](Layout& l, auto&) { l.signature[7] = 0; }},
        {"major version 2", [](Layout& l, auto&) { l.major = 2; }},
        {"major version 5", [](Layout& l, auto&) { l.major = 5; }},
        {"page shift 16 (a page size of 0 in 16 bits)", [](Layout& l, auto&) { l.pageShift = 16; }},
        {"page shift 31", [](Layout& l, auto&) { l.pageShift = 31; }},
        {"page shift 0", [](Layout& l, auto&) { l.pageShift = 0; }},
        {"shorter than a header", [](Layout&, std::vector<uint8_t>& b) { b.resize(300); }},
        {"directory start outside the file", [](Layout& l, auto&) { l.dirStart = 0x7FFFFF00; }},
        {"FAT slot outside the file", [](Layout& l, auto&) { l.masterSlots[0] = 0x40000000; }},
    };
    for (const Case& c : cases) {
        Layout l = BuildLayout(ThreeStreams());
        std::vector<uint8_t> scratch;
        c.damage(l, scratch);
        // Shift changes only touch the header field, so the file's pages stay 512 bytes.
        uint16_t shift = l.pageShift;
        l.pageShift = 9;
        std::vector<uint8_t> bytes = l.Bytes();
        bytes[30] = static_cast<uint8_t>(shift);
        if (!scratch.empty() || std::string(c.what).starts_with("shorter")) bytes.resize(300);
        StreamListing r = List(bytes);
        EXPECT_EQ(r.result, kErrWrongFormat) << c.what;
        EXPECT_TRUE(r.streams.empty()) << c.what;
        TempFile f(bytes);
        EXPECT_FALSE(IsCompoundFile(f.Path())) << c.what;
    }
}

TEST(CompoundHeader, ReadsBothPageSizes) {
    for (uint16_t shift : {9, 12}) {
        Layout l = BuildLayout(ThreeStreams(), shift);
        StreamListing r = List(l.Bytes());
        ASSERT_EQ(r.result, 0u) << shift;
        ASSERT_EQ(r.streams.size(), 3u);
        // Name order: shorter names first.
        EXPECT_EQ(r.streams[0].path, "Pictures");
        EXPECT_EQ(r.streams[1].path, "Current User");
        EXPECT_EQ(r.streams[2].path, "PowerPoint Document");
        EXPECT_EQ(r.streams[2].size, 5000u);

        TempFile f(l.Bytes());
        CompoundStorage root(f.Path(), kModeRead, true);
        EXPECT_EQ(ReadAll(root, "Pictures"), Pattern(9000, 5)) << shift;
        EXPECT_EQ(ReadAll(root, "Current User"), Pattern(60, 3)) << shift;
    }
}

TEST(CompoundHeader, TruncatedFileIsBrokenNotZeros) {
    Layout l = BuildLayout(ThreeStreams());
    std::vector<uint8_t> bytes = l.Bytes();
    // Cut inside the first data page: the directory and FAT are gone.
    bytes.resize(512 + 100);
    EXPECT_NE(List(bytes).result, 0u);
}

DirRecord& Entry(Layout& l, std::u16string_view name) {
    for (auto& d : l.dir)
        if (d.name == name) return d;
    ADD_FAILURE() << "no entry";
    return l.dir[0];
}

// One damaged stream beside an intact one: the file is listed whole with the directory sizes, the
// damaged stream fails when it is opened, the intact one reads in full.
TEST(CompoundChain, ADamagedStreamFailsAloneWhenOpened) {
    struct Case {
        const char* what;
        std::function<void(Layout&)> damage;
        const char* damaged;
    };
    // Page 0.. of "PowerPoint Document" (5000 bytes, 10 pages) comes first in the file.
    const Case cases[] = {
        {"loop back to the first page", [](Layout& l) { l.fat[5] = 0; }, "PowerPoint Document"},
        {"page linked to itself", [](Layout& l) { l.fat[3] = 3; }, "PowerPoint Document"},
        {"next page outside the file", [](Layout& l) { l.fat[2] = 100000; }, "PowerPoint Document"},
        {"next page far outside 32-bit offsets", [](Layout& l) { l.fat[2] = 0x7FFFFFF0; },
         "PowerPoint Document"},
        {"free entry inside a chain", [](Layout& l) { l.fat[4] = -1; }, "PowerPoint Document"},
        {"first page outside the file", [](Layout& l) { Entry(l, u"PowerPoint Document").start = 5000; },
         "PowerPoint Document"},
        {"mini chain loops", [](Layout& l) { l.miniFat[0] = 0; }, "Current User"},
        {"mini page outside the mini stream", [](Layout& l) { l.miniFat[0] = 5000; }, "Current User"},
    };
    for (const Case& c : cases) {
        Layout l = BuildLayout({cfbtest::Stream(u"PowerPoint Document", Pattern(5000)),
                                cfbtest::Stream(u"Current User", Pattern(200, 3))});
        c.damage(l);
        StreamListing r = List(l.Bytes());
        ASSERT_EQ(r.result, 0u) << c.what;
        ASSERT_EQ(r.streams.size(), 2u) << c.what;
        EXPECT_EQ(r.streams[0].size, 200u) << c.what;
        EXPECT_EQ(r.streams[1].size, 5000u) << c.what;
        TempFile read(l.Bytes());
        StreamListing whole = ListCompoundStreams(read.Path(), true);
        ASSERT_EQ(whole.streams.size(), 2u) << c.what;
        for (const ListedStream& s : whole.streams)
            EXPECT_EQ(s.error, s.path == c.damaged ? kErrWrongFormat : 0u) << c.what << " " << s.path;

        TempFile f(l.Bytes());
        CompoundStorage root(f.Path(), kModeRead, true);
        ASSERT_EQ(root.GetError(), 0u) << c.what;
        EXPECT_EQ(root.OpenStream(c.damaged, kRead)->GetError(), kErrWrongFormat) << c.what;
        const bool bigDamaged = std::string_view(c.damaged) == "PowerPoint Document";
        uint32_t err = 1;
        const auto intact = ReadAll(root, bigDamaged ? "Current User" : "PowerPoint Document", &err);
        EXPECT_EQ(intact, bigDamaged ? Pattern(200, 3) : Pattern(5000)) << c.what;
        EXPECT_EQ(err, 0u) << c.what;
    }
}

// The mini stream itself broken after its first page: mini streams inside that page still read.
TEST(CompoundChain, MiniStreamsBeforeABreakInTheirContainerStillRead) {
    // "b" is written first: mini page 0, in the container's first page; "a" follows it.
    Layout l = BuildLayout({cfbtest::Stream(u"a", Pattern(1500, 2)), cfbtest::Stream(u"b", Pattern(64, 1))});
    const int32_t first = l.dir[0].start;
    ASSERT_GE(first, 0);
    l.fat[first] = 90000;  // the container's second page lies outside the file
    TempFile f(l.Bytes());
    CompoundStorage root(f.Path(), kModeRead, true);
    ASSERT_EQ(root.GetError(), 0u);
    uint32_t err = 1;
    EXPECT_EQ(ReadAll(root, "b", &err), Pattern(64, 1));
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(root.OpenStream("a", kRead)->GetError(), kErrWrongFormat);
}

TEST(CompoundChain, ChainShorterThanItsSizeStopsEarly) {
    Layout l = BuildLayout({cfbtest::Stream(u"Data", Pattern(5000))});
    l.fat[3] = -2;
    TempFile f(l.Bytes());
    CompoundStorage root(f.Path(), kModeRead, true);
    uint32_t err = 1;
    auto bytes = ReadAll(root, "Data", &err);
    EXPECT_EQ(bytes.size(), 4u * 512);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), Pattern(5000).begin()));
    EXPECT_EQ(err, 0u);  // a short read, not a broken chain
    // Stated far beyond the file: listed with its stated size, read as far as its chain goes.
    Entry(l, u"Data").size = 50'000'000;
    StreamListing r = List(l.Bytes());
    ASSERT_EQ(r.result, 0u);
    ASSERT_EQ(r.streams.size(), 1u);
    EXPECT_EQ(r.streams[0].size, 50'000'000u);
    TempFile g(l.Bytes());
    CompoundStorage again(g.Path(), kModeRead, true);
    EXPECT_EQ(ReadAll(again, "Data").size(), 4u * 512);
}

TEST(CompoundChain, MasterTableBeyondTheHeaderSlots) {
    // 110 FAT pages need one master page; FAT index 109 is slot 0 of it.
    Layout l = BuildLayout({cfbtest::Stream(u"Big", Pattern(110 * 128 * 512 - 20 * 512))});
    ASSERT_GT(l.fatPageCount, 109u);
    ASSERT_EQ(l.masterPageCount, 1u);
    StreamListing r = List(l.Bytes());
    ASSERT_EQ(r.result, 0u);
    {
        TempFile f(l.Bytes());
        CompoundStorage root(f.Path(), kModeRead, true);
        EXPECT_EQ(ReadAll(root, "Big"), Pattern(110 * 128 * 512 - 20 * 512));
    }
    // A master chain shorter than the FAT promises ends the lookup (0x20D inside), and the
    // directory behind it cannot load: the file is refused, not read as zeros.
    l.masterPageCount = 0;
    EXPECT_EQ(List(l.Bytes()).result, kErrWrongFormat);
}

TEST(CompoundDirectory, LoadsTreesInNameOrder) {
    Layout l = BuildLayout(
        {cfbtest::Stream(u"PowerPoint Document", Pattern(10)), cfbtest::Stream(u"Current User", Pattern(10)),
         cfbtest::Storage(u"ObjectPool",
                          {cfbtest::Storage(u"_1", {cfbtest::Stream(u"\u0001Ole", Pattern(20))}),
                           cfbtest::Stream(u"b", {}), cfbtest::Stream(u"a", {})}),
         cfbtest::Stream(u"한글", Pattern(3))});
    StreamListing r = List(l.Bytes());
    ASSERT_EQ(r.result, 0u);
    std::vector<std::string> paths;
    for (auto& s : r.streams) paths.push_back(s.path);
    EXPECT_EQ(paths,
              (std::vector<std::string>{"한글", "ObjectPool/a", "ObjectPool/b", "ObjectPool/_1/\u0001Ole",
                                        "Current User", "PowerPoint Document"}));
}

TEST(CompoundDirectory, MalformedTreesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(Layout&)> damage;
        uint32_t error;
    };
    const Case cases[] = {
        {"child points back at its storage", [](Layout& l) { l.dir[1].child = 1; }, kErrWrongFormat},
        {"sibling cycle", [](Layout& l) { l.dir[2].left = 1; }, kErrWrongFormat},
        {"root without children", [](Layout& l) { l.dir[0].child = 0; }, kErrWrongFormat},
    };
    for (const Case& c : cases) {
        // dir: 0 root, 1 storage "S" (child 2..), 2 and 3 streams inside it.
        Layout l = BuildLayout(
            {cfbtest::Storage(u"S", {cfbtest::Stream(u"aa", Pattern(5)), cfbtest::Stream(u"bb", Pattern(5)),
                                     cfbtest::Stream(u"c", Pattern(5))})});
        ASSERT_EQ(l.dir[1].name, u"S");
        c.damage(l);
        EXPECT_EQ(List(l.Bytes()).result, c.error) << c.what;
    }
}

TEST(CompoundDirectory, MalformedRecordsAreLeftOut) {
    struct Case {
        const char* what;
        std::function<void(Layout&)> damage;
        std::vector<std::string> streams;
    };
    // Storage "S" holds "aa", "bb" and "c"; "aa" heads the sibling tree, "bb" is a leaf.
    const Case cases[] = {
        {"duplicate name", [](Layout& l) { Entry(l, u"bb").name = u"aa"; }, {"S/c", "S/aa"}},
        {"name length of 32 characters", [](Layout& l) { Entry(l, u"bb").nameLength = 66; }, {"S/c", "S/aa"}},
        {"odd name length of 1", [](Layout& l) { Entry(l, u"bb").nameLength = 1; }, {"S/c", "S/aa"}},
    };
    for (const Case& c : cases) {
        Layout l = BuildLayout(
            {cfbtest::Storage(u"S", {cfbtest::Stream(u"aa", Pattern(5)), cfbtest::Stream(u"bb", Pattern(5)),
                                     cfbtest::Stream(u"c", Pattern(5))})});
        c.damage(l);
        StreamListing r = List(l.Bytes());
        ASSERT_EQ(r.result, 0u) << c.what;
        std::vector<std::string> paths;
        for (auto& s : r.streams) paths.push_back(s.path);
        EXPECT_EQ(paths, c.streams) << c.what;
    }
}

TEST(CompoundDirectory, ZeroReferencesDropOnlyTheEntry) {
    Layout l = BuildLayout({cfbtest::Stream(u"aa", Pattern(5)), cfbtest::Stream(u"b", Pattern(5)),
                            cfbtest::Stream(u"ccc", Pattern(5))});
    // dir 1 is the middle name "aa", the sub-tree root; its left sibling link to entry 0 drops it.
    ASSERT_EQ(l.dir[1].name, u"aa");
    l.dir[1].left = 0;
    StreamListing r = List(l.Bytes());
    ASSERT_EQ(r.result, 0u);
    EXPECT_TRUE(r.streams.empty());
}

TEST(CompoundDirectory, AcceptsLongestNameAndDeepTrees) {
    std::u16string longest(31, u'x');
    std::vector<cfbtest::Node> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(cfbtest::Stream(u"s" + std::u16string(1, char16_t(0x100 + i)), {}));
    many.push_back(cfbtest::Stream(longest, Pattern(7)));
    Layout l = BuildLayout(many);
    // Turn the balanced sibling tree into one long right-leaning list, as another writer may.
    std::vector<size_t> order;
    for (size_t i = 1; i < l.dir.size(); ++i) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto &x = l.dir[a].name, &y = l.dir[b].name;
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    for (size_t k = 0; k < order.size(); ++k) {
        l.dir[order[k]].left = -1;
        l.dir[order[k]].right = k + 1 < order.size() ? static_cast<int32_t>(order[k + 1]) : -1;
    }
    l.dir[0].child = static_cast<int32_t>(order[0]);
    StreamListing r = List(l.Bytes());
    ASSERT_EQ(r.result, 0u);
    ASSERT_EQ(r.streams.size(), 3001u);
    EXPECT_EQ(r.streams.back().path, std::string(31, 'x'));
}

TEST(CompoundStream, MiniAndBigPagesMeetAt4096) {
    for (size_t n : {0, 1, 63, 64, 65, 4095, 4096, 4097}) {
        Layout l = BuildLayout({cfbtest::Stream(u"s", Pattern(n, 9))});
        TempFile f(l.Bytes());
        CompoundStorage root(f.Path(), kModeRead, true);
        uint32_t err = 1;
        EXPECT_EQ(ReadAll(root, "s", &err), Pattern(n, 9)) << n;
        EXPECT_EQ(err, 0u) << n;
    }
}

TEST(CompoundStream, ReadOnlySeekStopsAtTheEnd) {
    Layout l = BuildLayout({cfbtest::Stream(u"s", Pattern(1000))});
    TempFile f(l.Bytes());
    CompoundStorage root(f.Path(), kModeRead, true);
    auto s = root.OpenStream("s", kRead);
    EXPECT_EQ(s->Seek(400), 400u);
    EXPECT_EQ(s->Seek(5000), 1000u);
    EXPECT_EQ(s->GetSize(), 1000u);
    uint8_t b[4];
    EXPECT_EQ(s->Read(b, 4), 0u);
    EXPECT_EQ(s->Seek(kSeekEnd), 1000u);
    EXPECT_EQ(s->Seek(996), 996u);
    EXPECT_EQ(s->Read(b, 8), 4u);
    EXPECT_EQ(b[3], Pattern(1000)[999]);
}

TEST(CompoundInterfaces, OpenAndSeekResults) {
    Layout l = BuildLayout({cfbtest::Stream(u"Current User", Pattern(100)),
                            cfbtest::Storage(u"Sub", {cfbtest::Stream(u"x", Pattern(3))})});
    TempFile f(l.Bytes());
    TobPtr<ITobStorage> root;
    ASSERT_EQ(OpenCompoundStorage(f.Path(), kModeRead, root), 0u);
    TobPtr<ITobStream> s;
    EXPECT_EQ(root->OpenStream(u"Missing", kRead, s), kResultNotFound);
    EXPECT_FALSE(s);
    EXPECT_EQ(root->OpenStream(u"Sub", kRead, s), kResultNotFound);  // a storage, not a stream
    ASSERT_EQ(root->OpenStream(u"Current User", kRead, s), 0u);
    uint64_t pos = 0;
    EXPECT_EQ(s->Seek(10, 0, &pos), 0u);
    EXPECT_EQ(pos, 10u);
    EXPECT_EQ(s->Seek(5, 1, &pos), 0u);
    EXPECT_EQ(pos, 15u);
    EXPECT_EQ(s->Seek(0, 2, &pos), 1u);
    EXPECT_EQ(s->GetPosition(), 15u);
    uint8_t buf[200];
    uint32_t got = 0;
    EXPECT_EQ(s->Read(buf, 200, &got), 1u);
    EXPECT_EQ(got, 85u);
    uint64_t size = 0;
    EXPECT_EQ(s->GetSize(&size), 0u);
    EXPECT_EQ(size, 100u);

    TobPtr<ITobStorage> sub;
    ASSERT_EQ(root->OpenStorage(u"Sub", kRead, sub), 0u);
    TobPtr<ITobStream> x;
    EXPECT_EQ(sub->OpenStream(u"x", kRead, x), 0u);

    TempFile junk(std::vector<uint8_t>(2000, 0x41));
    TobPtr<ITobStorage> none;
    EXPECT_EQ(OpenCompoundStorage(junk.Path(), kModeRead, none), 1u);
    EXPECT_FALSE(none);
}

TEST(CompoundInterfaces, OpenStreamModes) {
    Layout l = BuildLayout({cfbtest::Stream(u"s", Pattern(10))});
    TempFile f(l.Bytes());
    CompoundStorage root(f.Path(), kModeRead, true);
    auto missing = root.OpenStream("nope", kModeRead | kModeNoCreate);
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(missing->GetError(), kErrNotFound);
    // A read request without a sharing bit is refused.
    auto plain = root.OpenStream("s", kModeRead);
    EXPECT_EQ(plain->GetError(), kErrAccessDenied);
    // Writing through a stream opened for reading.
    auto s = root.OpenStream("s", kRead);
    EXPECT_EQ(s->Write("x", 1), 0u);
    EXPECT_EQ(s->GetError(), kErrAccessDenied);
}

}  // namespace
