/*
 * Composes binary documents in memory, loads them through ReadNativeFile and checks the model that
 * comes out. A test describes a file with FileComposer and ObjectChunk, calls Build, may patch
 * single fields in the bytes, and passes them to Open, which leaves document and result code in an
 * Opened. The patches rely on fixed places: the info chunk starts at 256, a chunk head is six
 * bytes (16-bit tag, then a 32-bit length that includes the head), and the position of the first
 * slide is stored at 256 + 6 + 4. A layout change in the composer must be matched here.
 */
#include <gtest/gtest.h>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "docmodel/record_io.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/tests/support/test_text_services.h"

using docmodel::CVelmarCacheItem;
using docmodel::CVelmarDocBinCache;
using docmodel::KWString;

using base::KArchive;
using base::KMemoryFile;

namespace docmodel {
namespace {

using native_test::ComposedPage;
using native_test::FileComposer;
using native_test::ObjectChunk;
using native_test::Put16;
using native_test::Put32;

constexpr RECT kBox{16384, 16384, 65536, 49152};

// The result starts at -1, which stands for "no result stored yet", so a test can tell that apart
// from 0 (success) and from the reader's own codes.
struct Opened {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    NativeFileExtras extras;
    int result = -1;
};

// The archive and the memory file are locals and are gone when this returns, so whatever a test
// looks at afterwards must be held by the document itself. The file is declared first because the
// archive works on it and has to be destroyed before it.
void Open(Opened& o, const std::vector<uint8_t>& bytes, int mode = 0, NativeProgress* progress = nullptr) {
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    o.result = ReadNativeFile(o.doc, o.extras, archive, mode, progress);
}

// Returns the composer rather than bytes, so that a caller can still change the page, items or
// masters before Build. An empty object list gives a slide without objects.
FileComposer OneSlide(std::vector<ObjectChunk> objects, uint16_t version = 801) {
    FileComposer f;
    f.version = version;
    ComposedPage p;
    p.objects = std::move(objects);
    f.slides = {p};
    return f;
}

// Falls back to one shared empty record when the first slide is absent or has no objects, so a
// failed read shows up as a failed check and not as a null access. Otherwise the reference points
// into the document and is valid only while the Opened lives.
const ObjectRecord& FirstObject(Opened& o) {
    static const ObjectRecord none;
    const PageRecord* page = o.doc.slides().at(0);
    return page && !page->objects.empty() ? *page->objects[0] : none;
}

TEST(NativeReader, RefusesForeignNewerAndDamagedFiles) {
    // Each row damages a fresh copy of the sample. Cutting to 259 bytes leaves three of the six
    // head bytes at 256. The style head follows the 1528-byte info body, at 256 + 6 + 1528 = 1790.
    // A slide position of size - 3 leaves only three bytes for the slide's head. The last row is a
    // valid combination: the other magic number with version 0x321, which is 801.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int result;
    } cases[] = {
        {"bad magic", [](auto& b) { Put32(b, 128, 0x12345678); }, kNativeNotOurs},
        {"shape library", [](auto& b) { Put32(b, 128, kShapeLibraryMagic); }, kNativeNotOurs},
        {"too new", [](auto& b) { Put16(b, 228, 0x400); }, kNativeTooNew},
        {"short info head", [](auto& b) { b.resize(259); }, kNativeReadFailed},
        {"style head of another tag", [](auto& b) { Put16(b, 256 + 6 + 1528, 321); }, kNativeReadFailed},
        {"short slide head", [](auto& b) { Put32(b, 256 + 6 + 4, static_cast<uint32_t>(b.size() - 3)); },
         kNativeReadFailed},
        {"middle magic at 0x321",
         [](auto& b) {
             Put32(b, 128, kNativeMagicMid);
             Put16(b, 228, 0x321);
         },
         0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = native_test::SampleFile().Build();
        c.damage(bytes);
        Opened o;
        Open(o, bytes);
        EXPECT_EQ(o.result, c.result) << c.what;
    }
}

// The expected values mirror native_test::SampleFile, so the two have to be changed together.
// Pointers and counts that later lines depend on use ASSERT, which leaves the test before an
// access that would need them.
TEST(NativeReader, ReadsEveryKindAndNestedObjects) {
    Opened o;
    Open(o, native_test::SampleFile().Build());
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.doc.slides().count(), 2);
    const PageRecord& first = *o.doc.slides().at(0);
    ASSERT_EQ(first.objectCount(), 3);
    const auto* box = first.objects[0]->as<TextBoxData>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->text.bytes.begin(), box->text.bytes.end()), "Pemora");
    EXPECT_EQ(first.objects[1]->frame.top, 65536);
    const ObjectChain* group = GroupMembers(*first.objects[2]);
    ASSERT_NE(group, nullptr);
    // The group's third member is itself a group, which shows that member chunks are read
    // recursively and keep their stored order.
    ASSERT_EQ(group->size(), 3u);
    EXPECT_EQ((*group)[0]->kind, 3);
    ASSERT_NE(GroupMembers(*(*group)[2]), nullptr);
    EXPECT_EQ(GroupMembers(*(*group)[2])->size(), 2u);

    const PageRecord& second = *o.doc.slides().at(1);
    ASSERT_EQ(second.objectCount(), 5);
    EXPECT_EQ(second.objects[0]->as<PictureData>()->itemNumber, 1);
    EXPECT_EQ(second.objects[1]->as<PathData>()->points.size(), 3u);
    ASSERT_TRUE(second.objects[2]->actions.has_value());
    EXPECT_EQ(second.objects[2]->actions->entries.at(0).media.itemId, 2);
    const auto* table = second.objects[3]->as<TableData>();
    ASSERT_EQ(table->cells.size(), 4u);
    for (const auto& cell : table->cells) ASSERT_NE(cell.content, nullptr);
    ASSERT_NE(second.objects[4]->as<ActionButtonData>()->inner, nullptr);

    ASSERT_EQ(o.doc.masters().count(), 1);
    EXPECT_EQ(o.doc.masters().at(0)->masterKind, 2);
    EXPECT_EQ(o.doc.masters().at(0)->objectCount(), 1);
    EXPECT_EQ(o.doc.GetBinCache().GetCount(), 2);
    ASSERT_EQ(o.doc.textServices()->Count(1), 1);
    EXPECT_EQ(o.doc.textServices()->FacesOf(1, 0)[0], "Nanum Gothic");
    ASSERT_EQ(o.doc.GetCustomShowCount(), 1);
    EXPECT_EQ(o.doc.customShows()[0].name, u"Short");
    EXPECT_EQ(o.doc.customShows()[0].slides, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(o.doc.info().title, u"Composed");
}

// The rows sit on both sides of two gates. Up to 790 the stored first slide number is ignored and
// 1 is used; from 791 the stored 5 counts. Up to 792 the page name comes from the text field; from
// 793 it comes from the name field. The last row stores 3, so a fixed 5 would not pass.
TEST(NativeReader, VersionGates) {
    struct Case {
        uint16_t version;
        uint16_t storedFirstNumber;
        uint16_t firstNumber;
        const char* name;  // from a name field "abc" and a text field "Intro"
    } cases[] = {
        {790, 5, 1, "Intro"}, {791, 5, 5, "Intro"}, {792, 5, 5, "Intro"},
        {793, 5, 5, "abc"},   {801, 3, 3, "abc"},
    };
    for (const auto& c : cases) {
        FileComposer f = OneSlide({native_test::Shape(2, kBox)}, c.version);
        f.firstSlideNumber = c.storedFirstNumber;
        f.slides[0].name = "abc";
        f.slides[0].textField = "Intro";
        Opened o;
        Open(o, f.Build());
        ASSERT_EQ(o.result, 0) << c.version;
        EXPECT_EQ(o.doc.firstSlideNumber(), c.firstNumber) << c.version;
        EXPECT_EQ(o.doc.slides().at(0)->props.name, c.name) << c.version;
        EXPECT_EQ(o.doc.slides().at(0)->objectCount(), 1) << c.version;
    }
}

// At version 792 the name is taken from the text field, which can be longer than a name. Of the
// 100 characters stored, 39 reach the name, while the text field still has its hundredth, at index
// 99.
TEST(NativeReader, OldPageNamesStayWithinTheirField) {
    FileComposer f = OneSlide({}, 792);
    f.slides[0].textField = std::string(100, 'n');
    Opened o;
    Open(o, f.Build());
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.doc.slides().at(0)->props.name, std::string(39, 'n'));
    EXPECT_EQ(o.doc.slides().at(0)->props.textField[99], 'n');
}

// The slide index is combined with the mode flag and counts from zero: 2 picks the third slide,
// the copy of the first with its three objects. The other slides still exist as empty pages, so
// indexes and the count stay the same as in a full read, and masters and binary items are loaded
// as usual.
TEST(NativeReader, OneSlideModeReadsOnlyThatSlide) {
    FileComposer f = native_test::SampleFile();
    f.slides.push_back(f.slides[0]);
    Opened o;
    Open(o, f.Build(), kNativeOneSlide | 2);
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.doc.slides().count(), 3);
    EXPECT_EQ(o.doc.slides().at(0)->objectCount(), 0);
    EXPECT_EQ(o.doc.slides().at(1)->objectCount(), 0);
    EXPECT_EQ(o.doc.slides().at(2)->objectCount(), 3);
    EXPECT_EQ(o.doc.masters().count(), 1);
    EXPECT_EQ(o.doc.GetBinCache().GetCount(), 2);
}

// Slide chunks carry tag 220. With 221 in the first one the read stops but still reports success:
// the page already counted stays, empty, and neither the second slide nor the masters and items
// behind it are reached.
TEST(NativeReader, SlideChunkOfAnotherTagEndsTheRead) {
    FileComposer f = native_test::SampleFile();
    f.slides[0].tag = 221;
    Opened o;
    Open(o, f.Build());
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.doc.slides().count(), 1);
    EXPECT_EQ(o.doc.slides().at(0)->objectCount(), 0);
    EXPECT_EQ(o.doc.masters().count(), 0);
    EXPECT_EQ(o.doc.GetBinCache().GetCount(), 0);
}

TEST(NativeReader, ProgressEndsWithAZeroReport) {
    // Records the four arguments of every report so the sequence can be checked afterwards. The
    // final report must be all zeros, and the first one has 1 as its last argument.
    struct Sink : NativeProgress {
        std::vector<std::array<int, 4>> calls;
        void Report(int a, int b, int c, int d) override { calls.push_back({a, b, c, d}); }
    } sink;
    Opened o;
    Open(o, native_test::SampleFile().Build(), 0, &sink);
    ASSERT_GE(sink.calls.size(), 10u);
    EXPECT_EQ(sink.calls.back(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(sink.calls.front()[3], 1);
}

// A bad length costs only the text, not the object: the text box is still there, with empty text
// and a length reset to 0, so nothing later can rely on the stored number. The value 1 << 30 is
// far larger than the few bytes in the chunk.
TEST(NativeReader, StoredTextLengthsOutsideTheChunkGiveNoText) {
    for (int32_t length : {-1, -5, 1 << 30}) {
        Opened o;
        Open(o, OneSlide({native_test::TextObject(15, kBox, "abc", length)}).Build());
        ASSERT_EQ(o.result, 0);
        const auto* box = FirstObject(o).as<TextBoxData>();
        ASSERT_NE(box, nullptr) << length;
        EXPECT_TRUE(box->text.empty()) << length;
        EXPECT_EQ(box->text.length, 0) << length;
    }
}

TEST(NativeReader, ObjectsThatCannotBeReadAreDropped) {
    // The middle member, of kind 5, is the one that gets dropped. Its neighbours must survive and
    // close up, leaving kinds 2 and 3 in that order.
    ObjectChunk badGroupMember = native_test::Group(
        kBox, {native_test::Shape(2, kBox), native_test::Shape(5, kBox), native_test::Shape(3, kBox)});
    Opened o;
    // Four objects go in and one comes out. The lone shape of kind 5 and the polyline with a
    // single point are dropped, and so is the last group, because its only member is dropped and a
    // group left empty is not kept.
    Open(o, OneSlide({native_test::Shape(5, kBox), native_test::Polyline(kBox, {{0, 0}}), badGroupMember,
                      native_test::Group(kBox, {native_test::Shape(11, kBox)})})
                .Build());
    ASSERT_EQ(o.result, 0);
    const PageRecord& page = *o.doc.slides().at(0);
    ASSERT_EQ(page.objectCount(), 1);
    const ObjectChain* members = GroupMembers(*page.objects[0]);
    ASSERT_EQ(members->size(), 2u);
    EXPECT_EQ((*members)[0]->kind, 2);
    EXPECT_EQ((*members)[1]->kind, 3);
}

TEST(NativeReader, NestedChunksStayInsideTheirParentAndWithinTheDepthLimit) {
    // Deeper than the limit: the innermost groups go, the outer ones that keep a member stay.
    ObjectChunk deep = native_test::Shape(2, kBox);
    for (int i = 0; i < kMaxObjectNesting + 8; ++i) deep = native_test::Group(kBox, {deep});
    Opened o;
    Open(o, OneSlide({deep}).Build());
    ASSERT_EQ(o.result, 0);
    // Here nothing stays at all: the only shape lies beyond the limit and is dropped, which
    // empties the group around it, and that repeats outwards through every level up to the page.
    EXPECT_EQ(o.doc.slides().at(0)->objectCount(), 0);

    // Member offsets count from the start of the group's body, six bytes after its head.
    // 0xFFFFFFFA is -6 in 32 bits and so leads back to the group's own head, which would recurse
    // into itself if followed. A zero in either column leaves that field untouched.
    struct Case {
        const char* what;
        uint32_t memberOffset;
        uint32_t memberLength;  // 0: as written
    } cases[] = {
        {"points back at itself", 0xFFFFFFFA, 0},
        {"beyond the parent", 0x7FFFFFF0, 0},
        {"longer than the parent", 0, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        ObjectChunk g = native_test::Group(kBox, {native_test::Shape(2, kBox)});
        std::vector<uint8_t> bytes = g.Bytes();
        // Two bytes are enough for this small group's offset. The member's head then lies at 6 +
        // first in the group's bytes and its length two bytes further on.
        const uint32_t first = bytes[6 + 82] | (bytes[6 + 83] << 8);
        if (c.memberOffset) Put32(bytes, 6 + 82, c.memberOffset);
        if (c.memberLength) Put32(bytes, 6 + first + 2, c.memberLength);
        ObjectChunk raw(10, kBox);
        FileComposer f = OneSlide({});
        std::vector<uint8_t> file = f.Build();
        // Put the damaged group as the slide's only object.
        const uint32_t slide = file[256 + 6 + 4] | (file[256 + 6 + 5] << 8) | (file[256 + 6 + 6] << 16);
        // Within the page body, 1292 holds the object count and 1256 the position of the first
        // object. Unlike a group's member offsets, that position counts from the start of the
        // file.
        Put32(file, slide + 6 + 1292, 1);
        // The size has to be taken before the insertion below, because the old end of the file is
        // exactly where the group will start.
        Put32(file, slide + 6 + 1256, static_cast<uint32_t>(file.size()));
        file.insert(file.end(), bytes.begin(), bytes.end());
        Opened d;
        Open(d, file);
        EXPECT_EQ(d.result, 0) << c.what;
        EXPECT_EQ(d.doc.slides().at(0)->objectCount(), 0) << c.what;
    }
}

// A table whose two cells both hold the same nested table, `depth` levels down.
ObjectChunk SharedCellTables(int depth) {
    // In the table's body, 88 and 90 hold the two dimensions and 84 the offset of the cell
    // records. A record takes 288 bytes and keeps the offset of its content at 272. With 2 by 1
    // cells that makes 576 bytes, which must be appended before the content offsets can be written
    // into them.
    ObjectChunk t(18, kBox);
    t.Set16(88, 2);
    t.Set16(90, 1);
    const uint32_t cells = t.AppendZeros(2 * 288);
    t.Set32(84, cells);
    if (depth > 0) {
        ObjectChunk inner = SharedCellTables(depth - 1);
        // An object used as cell content carries tag 113.
        inner.SetTag(113);
        // The nested table is appended once and both cells get the same offset. The file therefore
        // grows by one table per level, while a reader following each reference separately would
        // meet twice as many tables at every level.
        const uint32_t at = t.AppendChunk(inner);
        t.Set32(cells + 272, at);
        t.Set32(cells + 288 + 272, at);
    }
    return t;
}

// Counts the object itself plus everything reachable through table cells. Members of a group are
// not followed, so a group would count as one.
size_t CountObjects(const ObjectRecord& o) {
    size_t n = 1;
    if (const auto* t = o.as<TableData>())
        for (const auto& cell : t->cells)
            if (cell.content) n += CountObjects(*cell.content);
    return n;
}

// Depths 30 to 0 make 31 tables in the file, but following both references everywhere would give
// 2^31 - 1 objects. The lower bound asks for every level at least once. The upper bound is the
// number of object chunks that could fit in the file at all, so the reader has to limit its work
// by file size and not just by depth.
TEST(NativeReader, SharedNestedChunksReadNoMoreObjectsThanTheFileHolds) {
    // Two references a level, thirty levels deep: doubling at each level would never end.
    const std::vector<uint8_t> file = OneSlide({SharedCellTables(30)}).Build();
    Opened o;
    Open(o, file);
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.doc.slides().at(0)->objectCount(), 1);
    const size_t read = CountObjects(FirstObject(o));
    EXPECT_GT(read, 30u);  // every level once
    EXPECT_LE(read, file.size() / (ObjectChunk::kHead + kObjectImageSize));
}

// The link claims ten sites but has room for two. All ten, of eight bytes each, are really in the
// chunk, so the result of two comes from the room and not from data running out. The count is
// lowered along with the list to keep them equal.
TEST(NativeReader, LinkSitesAreReadUpToTheirRoom) {
    ObjectChunk r = native_test::Shape(2, kBox);
    std::vector<uint8_t> link(24, 0);
    Put16(link, 2, 10);  // stored number
    Put16(link, 4, 2);   // room
    std::vector<uint8_t> sites(8 * 10, 7);
    // Inner blocks go first: the offset of the sites has to be inside the link before the link is
    // appended, and the link's own offset then goes into the object at 38.
    Put32(link, 6, r.Append(sites));
    r.Set32(38, r.Append(link));
    Opened o;
    Open(o, OneSlide({r}).Build());
    ASSERT_TRUE(FirstObject(o).link.has_value());
    EXPECT_EQ(FirstObject(o).link->siteCount, 2);
    EXPECT_EQ(FirstObject(o).link->sites.size(), 2u);
}

TEST(NativeReader, ObjectLayersStayOnThePage) {
    // Layers count from zero, so on a page of three the highest is 2. The stored 7 is pulled down
    // to 2, while 1 is in range and stays.
    ObjectChunk high = native_test::Shape(2, kBox);
    high.Set16(56, 7);
    ObjectChunk fine = native_test::Shape(2, kBox);
    fine.Set16(56, 1);
    FileComposer f = OneSlide({high, fine});
    f.slides[0].layers = 3;
    Opened o;
    Open(o, f.Build());
    const PageRecord& page = *o.doc.slides().at(0);
    EXPECT_EQ(page.layerCount, 3);
    EXPECT_EQ(page.objects[0]->layer, 2);
    EXPECT_EQ(page.objects[1]->layer, 1);

    // The page's own layer count is held between 1 and 30: a stored 0 becomes 1, and 45 becomes
    // 30.
    for (auto [stored, kept] : {std::pair{0, 1}, {45, 30}}) {
        FileComposer g = OneSlide({});
        g.slides[0].layers = static_cast<int16_t>(stored);
        Opened p;
        Open(p, g.Build());
        EXPECT_EQ(p.doc.slides().at(0)->layerCount, kept) << stored;
    }
}

// Different counts, 2 and 5, make it visible if the guides of one page type were taken for the
// other's.
TEST(NativeReader, MastersKeepTheirGuidesAndSlidesTheirs) {
    FileComposer f = OneSlide({});
    f.slides[0].guideCount = 2;
    ComposedPage master;
    master.guideCount = 5;
    f.masters = {master};
    Opened o;
    Open(o, f.Build());
    EXPECT_EQ(o.doc.slides().at(0)->guides.horizontal.count, 2);
    EXPECT_EQ(o.doc.masters().at(0)->guides.horizontal.count, 5);
}

// Version 777 stores two masters, yet three are expected, with kinds 2, 4 and 8 and generated
// names. The stored pages fill them from the front, which is why the first has the single object
// of m1. The slide's text objects receive their placeholder kinds by position: 3 for the first, 4
// for the second.
TEST(NativeReader, OldFilesGetThreeMastersAndTheSlideMaster) {
    FileComposer f =
        OneSlide({native_test::TextObject(15, kBox, "a", 1), native_test::TextObject(15, kBox, "b", 1)}, 777);
    f.slides[0].master = 3;
    ComposedPage m1, m2;
    m1.objects = {native_test::Shape(2, kBox)};
    m2.objects = {native_test::Shape(3, kBox), native_test::Shape(3, kBox)};
    f.masters = {m1, m2};
    Opened o;
    Open(o, f.Build());
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.doc.masters().count(), 3);
    const uint16_t kinds[] = {2, 4, 8};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(o.doc.masters().at(j)->masterKind, kinds[j]);
        EXPECT_EQ(o.doc.masters().at(j)->props.name, "MasterPage " + std::to_string(j + 1));
    }
    EXPECT_EQ(o.doc.masters().at(0)->objectCount(), 1);
    const PageRecord& slide = *o.doc.slides().at(0);
    EXPECT_EQ(slide.props.master, 1);  // the slide master, not the notes master
    EXPECT_EQ(slide.objects[0]->placeholderKind, 3);
    EXPECT_EQ(slide.objects[1]->placeholderKind, 4);
}

TEST(NativeReader, TailWalkAndItems) {
    FileComposer f = OneSlide({});
    f.items = {{2, 5, std::vector<uint8_t>(10, 1)},
               {2, 6, std::vector<uint8_t>(10, 2), 11},  // the data does not fit its chunk
               {2, 7, {}}};                              // a bare head adds nothing
    // The repeated name is registered once, so three stored names give a count of two.
    f.fonts = {"Face", "Face", "Other"};
    Opened o;
    Open(o, f.Build());
    EXPECT_EQ(o.doc.GetBinCache().GetCount(), 1);
    EXPECT_NE(o.doc.GetBinCache().FindItem(5), nullptr);
    EXPECT_EQ(o.doc.textServices()->Count(1), 2);

    // Items are skipped before 784; a file without an end chunk reads to its end.
    FileComposer old = f;
    old.version = 783;
    old.endChunk = false;
    Opened p;
    Open(p, old.Build());
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.doc.GetBinCache().GetCount(), 0);
    EXPECT_EQ(p.doc.textServices()->Count(1), 2);
}

// The first added chunk claims three bytes, less than its own six-byte head. The second is well
// formed, with one byte of body, so a count of 0 shows that the walk stopped at the first and did
// not try to resume behind it. Both this and a head cut off after four bytes end the read with
// success.
TEST(NativeReader, ShortTailChunkEndsTheWalk) {
    FileComposer f = OneSlide({}, 790);
    f.endChunk = false;
    std::vector<uint8_t> bytes = f.Build();
    const size_t at = bytes.size();
    FileComposer::Head(bytes, 260, 3);  // would not move the walk forward
    FileComposer::Head(bytes, 260, 7);
    bytes.push_back('x');
    Opened o;
    Open(o, bytes);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.doc.textServices()->Count(1), 0);
    bytes.resize(at + 4);  // a head cut short
    Opened p;
    Open(p, bytes);
    EXPECT_EQ(p.result, 0);
}

TEST(NativeReader, LongInfoBodyIsReadAndTheRestSkipped) {
    FileComposer f = native_test::SampleFile();
    std::vector<uint8_t> bytes = f.Build();
    const size_t styles = 256 + 6 + 1528;
    // The filler goes between the known part of the info body and the style head. A reader that
    // assumed a fixed body size would take 0xEEEE for the style tag and fail, so success means it
    // moved on by the stored chunk length, patched below to 6 + 1528 + 100 = 1634.
    bytes.insert(bytes.begin() + styles, 100, 0xEE);
    Put32(bytes, 256 + 2, 6 + 1528 + 100);
    const uint32_t first = bytes[256 + 6 + 4] | (bytes[256 + 6 + 5] << 8) | (bytes[256 + 6 + 6] << 16);
    Put32(bytes, 256 + 6 + 4, first + 100);
    // Every later absolute offset moved by 100: only the slide table start is patched, so read one
    // slide's page chunk without objects.
    Opened o;
    Open(o, bytes);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.doc.info().title, u"Composed");
    EXPECT_GE(o.doc.slides().count(), 1);
}

// The page body keeps its background fill at 1004. The same bytes are written for every type,
// because the fill types use overlapping places for their own fields. The type must survive, but
// the stored sizes and pointer values must not: 12345 is not a place to read from, so the record
// has to come out with zero counts and no data.
TEST(NativeReader, OldBackgroundsKeepNoStoredOffsets) {
    for (uint16_t type : {3, 4, 5}) {
        FileComposer f = OneSlide({}, 800);
        std::vector<uint8_t> bytes = f.Build();
        const uint32_t slide = bytes[256 + 6 + 4] | (bytes[256 + 6 + 5] << 8) | (bytes[256 + 6 + 6] << 16);
        const size_t fill = slide + 6 + 1004;
        Put16(bytes, fill, type);
        Put16(bytes, fill + 42, 4);      // stop count / part of a pointer
        Put32(bytes, fill + 44, 12345);  // stop pointer
        Put32(bytes, fill + 52, 99);     // picture size
        Put32(bytes, fill + 56, 12345);  // picture pointer
        Opened o;
        Open(o, bytes);
        const FillRecord& bg = o.doc.slides().at(0)->props.background;
        EXPECT_EQ(bg.type(), type);
        // The body holds one alternative at a time and get_if gives null for the others, so each
        // pass of the loop enters at most one of these blocks.
        if (auto* g = std::get_if<GradientFill>(&bg.body)) {
            EXPECT_EQ(g->stopCount, 0);
            EXPECT_FALSE(g->stops);
        }
        if (auto* p = std::get_if<PictureFill>(&bg.body)) {
            EXPECT_EQ(p->length, 0);
            EXPECT_FALSE(p->data);
        }
        if (auto* p = std::get_if<PatternFill>(&bg.body)) {
            EXPECT_FALSE(p->fileName);
        }
    }
}

TEST(NativeReader, DamagedFilesReadWithoutFault) {
    const std::vector<uint8_t> whole = native_test::SampleFile().Build();
    // Cuts the sample at every seventh byte, starting with an empty file. Because the step is odd,
    // the cuts fall on all alignments of 16-bit and 32-bit fields. A cut may end in an error code
    // or in success, but success must come with the cut-short mark; the uncut file read below must
    // not have it.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        Opened o;
        Open(o, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_NE(o.result, -1);
        // What reads as success is marked as cut short.
        if (o.result == 0) EXPECT_TRUE(o.doc.IsCutShort()) << "cut at " << cut << " of " << whole.size();
    }
    Opened whole_read;
    Open(whole_read, whole);
    EXPECT_EQ(whole_read.result, 0);
    EXPECT_FALSE(whole_read.doc.IsCutShort());
    // Huge counts: slides, objects, group members, table cells, action entries.
    FileComposer f = OneSlide({native_test::Shape(2, kBox)});
    std::vector<uint8_t> bytes = f.Build();
    // The info body begins with the slide count and the page body has its object count at 1292.
    // Both now claim far more than the file holds, so the reader must go by the chunks it actually
    // finds and end with the one real object.
    Put16(bytes, 256 + 6, 0x7FFF);
    const uint32_t slide = bytes[256 + 6 + 4] | (bytes[256 + 6 + 5] << 8) | (bytes[256 + 6 + 6] << 16);
    Put32(bytes, slide + 6 + 1292, 0x7FFFFFFF);
    Opened o;
    Open(o, bytes);
    EXPECT_EQ(o.result, 0);  // the chunk after the only slide is no slide: the read ends there
    EXPECT_EQ(o.doc.slides().at(0)->objectCount(), 1);

    ObjectChunk t = native_test::Table(kBox, 1, 1, false);
    // The two dimensions multiply to 1,073,676,289 cells, at 288 bytes a record. The table object
    // is kept, but with no cells, rather than making room for a number the chunk cannot contain.
    t.Set16(88, 0x7FFF);
    t.Set16(90, 0x7FFF);
    ObjectChunk a = native_test::WithSoundAction(native_test::Shape(2, kBox), 1);
    // The bytes are little-endian: an entry count of 0x7FFFFFFF followed by four zero bytes. The
    // action list is referenced from 50 in the object's body.
    a.Set32(50, a.Append(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
    Opened p;
    Open(p, OneSlide({t, a}).Build());
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(FirstObject(p).as<TableData>()->cells.empty());
}

TEST(BinaryItems, ReferencesAreCountedAndRemapped) {
    Opened o;
    FileComposer f = OneSlide(
        {native_test::Group(kBox, {native_test::Picture(kBox, 1), native_test::Picture(kBox, 1)}),
         native_test::Media(21, kBox, 2, {}), native_test::WithSoundAction(native_test::Shape(2, kBox), 2)});
    f.items = {{2, 1, std::vector<uint8_t>(8, 1)}, {22, 2, std::vector<uint8_t>(8, 2)}};
    Open(o, f.Build());
    ASSERT_EQ(o.result, 0);
    PageRecord& page = *o.doc.slides().at(0);
    // Groups are walked into. Both member pictures show item 1, so the call returns 2 and that
    // single item ends up with two references.
    EXPECT_EQ(AddBinaryReferences(o.doc.GetBinCache(), *page.objects[0]), 2);
    EXPECT_EQ(o.doc.GetBinCache().FindItem(1)->GetReferenceCount(), 2);
    EXPECT_EQ(AddBinaryReferences(o.doc.GetBinCache(), *page.objects[1]), 1);

    // Into a table that already holds other items: every id moves, those of actions included.
    CVelmarDocBinCache target;
    // These take up ids in the target first, so the incoming items cannot simply keep theirs. They
    // are of kind 2 like the picture's item, but four bytes long instead of eight, which is how
    // the size check below tells them apart.
    target.AddItem(std::vector<uint8_t>(4, 9), 2, 0, KWString(), 0);
    target.AddItem(std::vector<uint8_t>(4, 8), 2, 0, KWString(), 0);
    // Four places are rewritten: two pictures in the group, one media object and one action. The
    // count is of references and not of items, as the page uses only two different ones.
    EXPECT_EQ(RemapPageItems(target, o.doc.GetBinCache(), page), 4);
    const uint16_t pic =
        static_cast<uint16_t>(GroupMembers(*page.objects[0])->at(0)->as<PictureData>()->itemNumber);
    EXPECT_EQ(target.FindItem(pic)->GetKind(), 2);
    EXPECT_EQ(target.FindItem(pic)->GetDataSize(), 8);
    const int32_t movie = MediaItemId(*page.objects[1], 0);
    EXPECT_EQ(target.FindItem(movie)->GetKind(), 22);
    // The media object and the action both referred to item 2, so after the remap they must still
    // agree on one id.
    EXPECT_EQ(page.objects[2]->actions->entries[0].media.itemId, movie);

    // A pattern fill whose item the source lacks keeps its id and still counts.
    FillRecord fill = FillRecord::OfType(4);
    std::get<PatternFill>(fill.body).itemNumber = 77;
    EXPECT_EQ(RemapFillItem(target, o.doc.GetBinCache(), fill), 1);
    EXPECT_EQ(GetFillItemId(fill), 77);
}

}  // namespace
}  // namespace docmodel

namespace docmodel {
namespace {

// Stored style entries: the fixed fields, and a gradient stop table after the second entry.
std::vector<uint8_t> StyleEntries(uint16_t version, int count) {
    // Entries take 560 bytes before version 790 and 308 from then on. The extra 252 bytes lie in
    // front of the level field, which therefore moves from 266 to 518, and behind the fill at 76,
    // whose fields written here have the same place in both forms.
    const bool old = version < 790;
    const size_t size = old ? 560 : 308;
    const size_t line266 = old ? 518 : 266;
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> e(size, 0);
        // The running index marks each entry, so a reader that loses its place between entries is
        // noticed at once.
        Put16(e, 0, static_cast<uint16_t>(i));
        Put16(e, line266, 3);
        if (i == 0) {
            // A solid fill whose colour is of kind 5: its last six bytes and the unread places stay zero.
            Put16(e, 76, 1);
            e[76 + 2 + 4] = 5;
            // Non-zero filler in places that have no meaning for this colour and fill. The test
            // expects zeros there, so the reader must not pass these bytes on.
            std::fill_n(e.begin() + 76 + 2 + 8, 6, 0xAA);
            e[76 + 20] = 0x55;
        }
        // A gradient with two stops and a non-zero stop pointer, which here means that a table
        // follows directly: 4 + 160 bytes after the entry. The reader must consume them, or the
        // third entry and all later ones would be read 164 bytes too early.
        if (i == 1) {
            Put16(e, 76, 3);
            Put16(e, 76 + 42, 2);
            Put32(e, 76 + 44, 4);
            e.resize(size + 4 + 160, 0);
            Put16(e, size + 4, 25);  // first stop position
        }
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

// Versions 789 and 801 cover both entry sizes. Seventeen entries, one more than sixteen, bring the
// capacity to 32.
TEST(NativeReader, TextStyleEntries) {
    for (uint16_t version : {789, 801}) {
        FileComposer f = OneSlide({}, version);
        f.styleCount = 17;
        f.styleBytes = StyleEntries(version, 17);
        Opened o;
        Open(o, f.Build());
        ASSERT_EQ(o.result, 0) << version;
        const TextStyleTable& t = o.doc.defaultStyles();
        EXPECT_EQ(t.capacity, 32) << version;
        ASSERT_EQ(t.entries.size(), 17u) << version;
        for (int i = 0; i < 17; ++i) {
            const auto& e = t.entries[static_cast<size_t>(i)];
            EXPECT_EQ(e.plain[0], i) << version;
            // StyleEntries leaves these places at zero, so the 1, 18 and 23 here, and the 9 of
            // para226 below, have to be supplied by the reader.
            EXPECT_EQ(e.plain[34], 1) << version;
            EXPECT_EQ(e.plain[36], 18) << version;
            EXPECT_EQ(e.plain[40], 23) << version;
            EXPECT_EQ(e.level, 3) << version;
            EXPECT_EQ(e.para226, 9) << version;
        }
        const auto* solid = std::get_if<SolidFill>(&t.entries[0].fillA.body);
        ASSERT_NE(solid, nullptr) << version;
        EXPECT_EQ(solid->color.detail, (std::array<uint8_t, 4>{})) << version;
        EXPECT_EQ(solid->color.plain, 0) << version;
        EXPECT_EQ(solid->alpha, 0) << version;
        const auto* g = std::get_if<GradientFill>(&t.entries[1].fillA.body);
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->stops.has_value()) << version;
        EXPECT_EQ(g->stops->positions[0], 25) << version;
        EXPECT_EQ(o.doc.slides().count(), 1) << version;
    }
}

TEST(NativeReader, OldPageBodies) {
    // A 2050-byte body of a file before 775: layers, paper, name and the object table move places.
    struct Case {
        // Paper codes change meaning with the version: at 774 a stored 2 stays 2, at 513 it
        // becomes 9, and at 512 a stored 9 becomes 256.
        uint16_t version;
        uint16_t storedPaper, paper;
    } cases[] = {{774, 2, 2}, {513, 2, 9}, {512, 9, 256}};
    for (const auto& c : cases) {
        FileComposer f = OneSlide({}, c.version);
        std::vector<uint8_t> bytes = f.Build();
        const uint32_t slide = bytes[256 + 6 + 4] | (bytes[256 + 6 + 5] << 8) | (bytes[256 + 6 + 6] << 16);
        // Drops the composed slide and everything behind it. The old-style chunk built below takes
        // its place, and the file ends with it.
        bytes.resize(slide);
        std::vector<uint8_t> body(2050, 0);
        Put16(body, 0, 2);
        Put16(body, 964, c.storedPaper);
        Put32(body, 968, 300000);
        Put32(body, 972, 200000);
        const std::string name = "Old";
        std::copy(name.begin(), name.end(), body.begin() + 1052);
        // The object count is a 16-bit value at 1222 here, with the first object's position right
        // behind it at 1224.
        Put16(body, 1222, 1);
        ObjectChunk obj = native_test::Shape(2, kBox);
        std::vector<uint8_t> chunk = obj.Bytes();
        // Before version 513 the body has only 1280 bytes. The fields written above all end by
        // 1228, so shortening the body loses none of them. The size must be known before the
        // object's position is computed, since the object chunk follows the body directly.
        const size_t bodySize = c.version < 513 ? 1280 : 2050;
        Put32(body, 1224, static_cast<uint32_t>(slide + 6 + bodySize));
        body.resize(bodySize);
        FileComposer::Head(bytes, 220, static_cast<uint32_t>(6 + bodySize + chunk.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        Opened o;
        Open(o, bytes);
        ASSERT_EQ(o.result, 0) << c.version;
        const PageRecord& page = *o.doc.slides().at(0);
        EXPECT_EQ(page.layerCount, 2) << c.version;
        EXPECT_EQ(page.props.paperCode, c.paper) << c.version;
        EXPECT_EQ(page.props.width, 300000) << c.version;
        EXPECT_EQ(page.props.name, "Old") << c.version;
        EXPECT_EQ(page.props.background.type(), 1) << c.version;
        EXPECT_EQ(page.objectCount(), 1) << c.version;
    }
}

TEST(NativeReader, OldObjectForms) {
    // Text layouts of 380 bytes before 789 store left, top, width and height.
    ObjectChunk t = native_test::Shape(2, kBox);
    // The layout holds left at 4 and width at 12, while the model wants insets. The right inset is
    // expected to equal the left one, 500; a reader that copied the fields across would deliver
    // the width, 9000, instead.
    std::vector<uint8_t> layout(380, 0);
    Put32(layout, 4, 500);
    Put32(layout, 12, 9000);
    t.Set32(42, t.Append(layout));
    // Preset adjust values before 791 are eight 16-bit values.
    ObjectChunk preset = native_test::Shape(24, kBox);
    // The cast stores the negative values in two's complement, so -100 becomes 65436. The reader
    // must extend the sign when it widens them, or the check would see 65436 in place of -100.
    for (int i = 0; i < 8; ++i) preset.Set16(204 + 2 * i, static_cast<uint16_t>(-100 * (i + 1)));
    FileComposer f = OneSlide({t, preset}, 786);
    Opened o;
    Open(o, f.Build());
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.doc.slides().at(0)->objectCount(), 2);
    const PageRecord& page = *o.doc.slides().at(0);
    ASSERT_TRUE(page.objects[0]->textLayout.has_value());
    EXPECT_EQ(page.objects[0]->textLayout->insets.left, 500);
    EXPECT_EQ(page.objects[0]->textLayout->insets.right, 500);
    const auto* widened = page.objects[1]->as<PresetData>();
    ASSERT_NE(widened, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(widened->adjust[static_cast<size_t>(i)], -100 * (i + 1)) << i;
}

}  // namespace
}  // namespace docmodel

namespace docmodel {
namespace {

// The default properties may stand before or after the tail chunks, and both layouts must give the
// same document. Masters and items are checked too, because a chunk in an unexpected place could
// end the walk before they are reached.
TEST(NativeReader, DefaultPropertiesAndRecentColoursInBothPlaces) {
    for (bool afterTail : {false, true}) {
        FileComposer f = native_test::SampleFile();
        f.defaultsAfterTail = afterTail;
        // A 12-byte head followed by one 32-byte record. Only the value at 4 is set, announcing a
        // line, so no fill may be reported.
        f.defaults.assign(12 + 32, 0);
        Put32(f.defaults, 4, 1);  // a line record
        Put16(f.defaults, 12, 1);
        f.recentColours = {0x0000FF, 0x00FF00};
        Opened o;
        Open(o, f.Build());
        ASSERT_EQ(o.result, 0) << afterTail;
        EXPECT_TRUE(o.doc.defaultProperties().hasLine()) << afterTail;
        EXPECT_FALSE(o.doc.defaultProperties().hasFill()) << afterTail;
        EXPECT_EQ(o.doc.recentColours().colours().size(), 2u) << afterTail;
        EXPECT_EQ(o.doc.masters().count(), 1) << afterTail;
        EXPECT_EQ(o.doc.GetBinCache().GetCount(), 2) << afterTail;
    }
}

// A chunk length of 0 gives no way to get to the next slide; going on would read the same chunk
// again, up to 32767 times with the patched count. The first slide is kept and the sample's second
// one is not reached.
TEST(NativeReader, SlideChunkShorterThanItsHeadEndsTheSlides) {
    FileComposer f = native_test::SampleFile();
    std::vector<uint8_t> bytes = f.Build();
    const uint32_t slide = bytes[256 + 6 + 4] | (bytes[256 + 6 + 5] << 8) | (bytes[256 + 6 + 6] << 16);
    Put16(bytes, 256 + 6, 0x7FFF);
    Put32(bytes, slide + 2, 0);
    Opened o;
    Open(o, bytes);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.doc.slides().count(), 1);
}

// One effect carries two media blocks, at 14 and at 60. The first has data that cannot be reached,
// so its length must return to 0 along with the missing data, while the effect itself, the second
// block and the object's action stay intact.
TEST(NativeReader, EffectsAndActionsCarryTheirMedia) {
    ObjectChunk obj = native_test::Shape(2, kBox);
    std::vector<uint8_t> effect(108, 0);
    Put16(effect, 0, 1);
    Put32(effect, 14 + 8, 3);            // first media: 3 bytes of data
    Put32(effect, 14 + 12, 0x7FFFFFF0);  // at an offset beyond the file: no data
    Put32(effect, 60 + 16, 9);           // second media: item 9
    obj.Set32(60, obj.Append(effect));
    Opened o;
    Open(o, OneSlide({native_test::WithSoundAction(obj, 4)}).Build());
    ASSERT_EQ(o.result, 0);
    const ObjectRecord& r = FirstObject(o);
    ASSERT_TRUE(r.effect.has_value());
    EXPECT_EQ(r.effect->a.media.dataLength, 0);
    EXPECT_FALSE(r.effect->a.media.data);
    EXPECT_EQ(r.effect->b.media.itemId, 9);
    ASSERT_TRUE(r.actions.has_value());
    EXPECT_EQ(r.actions->entries.at(0).media.itemId, 4);
}

}  // namespace
}  // namespace docmodel

namespace docmodel {
namespace {

// A picture holding one 2 x 2 frame of 8 bits with a 4-entry palette.
ObjectChunk FramedPicture() {
    ObjectChunk p(8, kBox);
    // Appending nothing returns the current end of the chunk, which is where the frame will start.
    // The frame needs this value for its own palette offset, so nothing else may be appended
    // before the frame is.
    const uint32_t at = p.AppendZeros(0);
    std::vector<uint8_t> frame(82, 0);
    // The first 40 bytes follow the Windows BITMAPINFOHEADER: its size, width, height and, at 14,
    // the bits per pixel. Rows are padded to four bytes, so two pixels take 1, 2, 0, 0 and both
    // rows together eight bytes. The palette of 4 x 4 = 16 bytes therefore starts at 82 + 8 from
    // the frame's start.
    Put32(frame, 0, 40);
    Put32(frame, 4, 2);
    Put32(frame, 8, 2);
    Put16(frame, 14, 8);
    Put16(frame, 40, 4);
    Put32(frame, 44, at + 82 + 8);  // the palette, after the rows
    Put32(frame, 48, 1);
    frame.insert(frame.end(), {1, 2, 0, 0, 3, 4, 0, 0});  // the pixel rows follow the entry
    frame.insert(frame.end(), 16, 0x7F);
    p.Append(frame);
    p.Set16(82, 1);
    p.Set32(96, at);
    return p;
}

TEST(NativeReader, PictureFramesAndTheirConversionInOldFiles) {
    Opened o;
    Open(o, OneSlide({FramedPicture()}).Build());
    ASSERT_EQ(o.result, 0);
    const auto* pic = FirstObject(o).as<PictureData>();
    ASSERT_TRUE(pic->frames.has_value());
    ASSERT_EQ(pic->frames->size(), 1u);
    const PictureFrame& f = pic->frames->front();
    EXPECT_EQ(f.palette.size(), 4u);
    ASSERT_TRUE(f.pixels.has_value());
    EXPECT_EQ(*f.pixels, (std::vector<uint8_t>{1, 2, 0, 0, 3, 4, 0, 0}));

    // Below 784 the frames are turned into a binary item and the picture refers to that item by
    // number. The stored item 5 is skipped in such a file, so the one item found afterwards can
    // only be the converted picture.
    FileComposer old = OneSlide({FramedPicture()}, 783);
    old.items = {{2, 5, std::vector<uint8_t>(4, 1)}};  // skipped before 784
    Opened p;
    Open(p, old.Build());
    ASSERT_EQ(p.result, 0);
    const auto* converted = FirstObject(p).as<PictureData>();
    EXPECT_FALSE(converted->frames.has_value());
    EXPECT_EQ(converted->pictureType, 17);
    ASSERT_EQ(p.doc.GetBinCache().GetCount(), 1);
    const CVelmarCacheItem* item = p.doc.GetBinCache().FindItem(converted->itemNumber);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetKind(), 17);
    // Head (18 bytes), one entry head, its palette and its rows.
    EXPECT_EQ(item->GetDataSize(), 18 + 40 + 2 + 2 + 8 + 16 + 16 + 8);
}

}  // namespace
}  // namespace docmodel

namespace docmodel {
namespace {

TEST(NativeReader, NotesAreKeptAsUtf8) {
    // The row for 789 stores UTF-16 little-endian: 00 AC is U+AC00, which becomes EA B0 80 in
    // UTF-8. Its length counts 16-bit units, so 3 stands for six bytes. The string is built with
    // an explicit size because its first byte is zero and would otherwise end it. A length that
    // cannot be met gives no note at all, not an empty one.
    struct Case {
        uint16_t version;
        std::string stored;
        int32_t length;
        std::optional<std::string> note;
    } cases[] = {
        {801, "note", -1, "note"},
        {789, std::string("\x00\xAC\x01\xAC\x02\xAC", 6), 3, "\xEA\xB0\x80\xEA\xB0\x81\xEA\xB0\x82"},
        {801, "note", 1 << 30, std::nullopt},  // longer than the file
    };
    for (const auto& c : cases) {
        FileComposer f = OneSlide({}, c.version);
        f.slides[0].note = c.stored;
        f.slides[0].noteLength = c.length;
        Opened o;
        Open(o, f.Build());
        ASSERT_EQ(o.result, 0) << c.version;
        EXPECT_EQ(o.doc.slides().at(0)->note, c.note) << c.version;
    }
}

}  // namespace
}  // namespace docmodel

namespace docmodel {
namespace {

TEST(NativeReader, PageSubBlocksByVersion) {
    struct Case {
        // The same page is described for each version, so the differences come from the version
        // alone: sound appears at 801 but not at 777, footer and animation order at 777 but not at
        // 775. The 70 scheme colours are limited to 64 in all three, and the object must be read
        // whichever blocks are left out.
        uint16_t version;
        bool sound, footerAndOrder;
    } cases[] = {{801, true, true}, {777, false, true}, {775, false, false}};
    for (const auto& c : cases) {
        FileComposer f = OneSlide({native_test::Shape(2, kBox)}, c.version);
        f.slides[0].schemeCount = 70;
        f.slides[0].soundItem = 3;
        f.slides[0].footer = u"Footer";
        f.slides[0].animation = {1};
        Opened o;
        Open(o, f.Build());
        ASSERT_EQ(o.result, 0) << c.version;
        const PageRecord& page = *o.doc.slides().at(0);
        EXPECT_EQ(page.colourScheme.colors.size(), 64u) << c.version;
        EXPECT_EQ(page.timing.sound.has_value(), c.sound) << c.version;
        if (page.timing.sound) {
            EXPECT_EQ(page.timing.sound->itemId, 3);
        }
        EXPECT_EQ(page.headerFooter.has_value(), c.footerAndOrder) << c.version;
        if (page.headerFooter) {
            EXPECT_EQ(page.headerFooter->texts[0], u"Footer");
        }
        EXPECT_EQ(page.animationOrder.size(), c.footerAndOrder ? 1u : 0u) << c.version;
        EXPECT_EQ(page.objectCount(), 1) << c.version;
    }
}

}  // namespace
}  // namespace docmodel
