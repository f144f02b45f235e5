// The reader core: current user, edit chain, persist directory, the read loop, embedded storages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "docmodel/velmar_doc.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/records/record_names.h"
#include "pptimport/tests/support/compound_builder.h"
#include "pptimport/tests/support/ppt_builder.h"

using namespace ppttest;
using pptimport::CPowerPointReader;

namespace {

// Record type 1006 is the slide container in these streams. The braces hold its shapes, so an
// empty list gives a slide that is read but has no objects.
ByteVec Slide(std::initializer_list<ByteVec> shapes) {
    return Page(1006, SlideAtom(), shapes);
}

// Wraps the stream in an in-memory storage and hands over ownership, so each call builds a fresh
// one. The return value is the reader's result code, 0 for success.
int Open(CPowerPointReader& r, const DocStream& d, std::map<std::string, ByteVec> more = {}) {
    return r.OpenStorage(Storage(d, std::move(more)), "test.ppt");
}

// Makes the zlib stream the embedded storage test needs. compressBound gives the largest possible
// output for the buffer, compress then overwrites n with the real length, and the resize drops the
// unused tail.
ByteVec Deflate(const ByteVec& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    ByteVec out(n);
    compress(out.data(), &n, raw.data(), uLong(raw.size()));
    out.resize(n);
    return out;
}

TEST(PptReader, ReadsEveryEditWithNewestObjectWinning) {
    DocStream d;
    // Each pair is a persist id followed by a slide id, so the first listed slide is persist
    // object 2 with slide id 256.
    d.AddObject(1, Document({SlideList({{2, 256}, {3, 257}})}));
    d.AddObject(2, Slide({SimpleShape(1025)}));
    d.AddObject(3, Slide({}));
    d.Commit();
    // Object 3 is stored a second time under a new edit. AddObject returns the offset of the new
    // record, which lets the checks below tell the two copies apart by position as well as by
    // shape count.
    const uint32_t newer = d.AddObject(3, Slide({SimpleShape(1026), SimpleShape(1027)}));
    d.Commit();

    CPowerPointReader r;
    ASSERT_EQ(Open(r, d), 0);
    ASSERT_EQ(r.PersistDirectory().size(), 3u);
    // Order of first appearance, offset of the newest edit.
    EXPECT_EQ(r.PersistDirectory()[2].id, 3u);
    EXPECT_EQ(r.PersistDirectory()[2].offset, newer);
    ASSERT_EQ(r.GetSlideListCount(), 2);
    ASSERT_NE(r.GetSlidePage(0), nullptr);
    ASSERT_NE(r.GetSlidePage(1), nullptr);
    EXPECT_EQ(r.GetSlidePage(0)->GetObjectCount(), 1);
    EXPECT_EQ(r.GetSlidePage(1)->GetObjectCount(), 2);
    EXPECT_EQ(r.GetSlidePage(1)->GetStreamOffset(), newer);
}

// A directory block starts with one word: the first id in the low 20 bits and the number of
// offsets in the 12 above. 1 | (3u << 20) is therefore ids 1, 2 and 3, taking the next three words
// as their offsets. Reading the id as 16 bits would turn 0x10001 into 1 and replace the document's
// entry.
TEST(PptReader, PersistBlocksAddRunsOfIdsAndKeepLargeIdsWhole) {
    DocStream d;
    const uint32_t doc = d.AddRaw(Document({}));
    // One block of three ids from 1, then id 0x10001 which must not alias id 1.
    const uint32_t dir =
        d.AddRaw(Atom(0x1772, U32s({1 | (3u << 20), doc, 100, 200, 0x10001 | (1u << 20), 300})));
    // A hand-made user-edit atom. The third word is the offset of the previous edit, and zero ends
    // the chain; the fourth is the offset of the persist directory; the fifth is the persist id of
    // the document, here 1.
    d.AddRaw(Atom(0x0FF5, U32s({0, 0, 0, dir, 1, 0, 0})));
    // Steps back from the end of the stream to the start of the atom just added: an 8-byte record
    // header plus seven 4-byte words is 36 bytes.
    const uint32_t edit = uint32_t(d.Bytes().size()) - 36;
    auto s = std::make_unique<pptimport::MemoryPptStorage>();
    s->Put("Current User", CurrentUser(edit));
    s->Put("PowerPoint Document", d.Bytes());
    CPowerPointReader r;
    ASSERT_EQ(r.OpenStorage(std::move(s), "x"), 0);
    const auto& p = r.PersistDirectory();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].id, 1u);
    EXPECT_EQ(p[0].offset, doc);
    EXPECT_EQ(p[2].id, 3u);
    EXPECT_EQ(p[2].offset, 200u);
    EXPECT_EQ(p[3].id, 0x10001u);
}

// Each stage of opening has its own result code, and these cases break one stage at a time. Codes
// 2 to 6 share message 6518, code 1 gives 6501, and success gives 0.
TEST(PptReader, OpenResultsAndTheirMessages) {
    struct Case {
        const char* what;
        int result;
        int message;
    };
    DocStream good;
    good.AddObject(1, Document({}));
    good.Commit();

    std::vector<std::pair<Case, std::unique_ptr<pptimport::MemoryPptStorage>>> cases;
    cases.emplace_back(Case{"no current user", 2, 6518}, std::make_unique<pptimport::MemoryPptStorage>());
    {
        auto s = std::make_unique<pptimport::MemoryPptStorage>();
        // The offset is a valid one, so the only thing wrong with this storage is the absent
        // document stream.
        s->Put("Current User", CurrentUser(good.LastEdit()));
        cases.emplace_back(Case{"no document stream", 3, 6518}, std::move(s));
    }
    {
        // The stream holds a document and a directory but no user-edit atom, so a search of the
        // stored atoms cannot mend the start of the chain either.
        DocStream d;
        d.AddObject(1, Document({}));
        d.AddRaw(Atom(0x1772, U32s({1 | (1u << 20), 0})));
        auto s = std::make_unique<pptimport::MemoryPptStorage>();
        s->Put("Current User", CurrentUser(3));  // lands inside the document record
        s->Put("PowerPoint Document", d.Bytes());
        cases.emplace_back(Case{"no user edit anywhere", 4, 6518}, std::move(s));
    }
    {
        auto s = std::make_unique<pptimport::MemoryPptStorage>();
        // The second argument marks the file as encrypted in the current user stream. The document
        // stream is the one that opens with 0 in the last case, so this mark alone brings the
        // refusal.
        s->Put("Current User", CurrentUser(good.LastEdit(), true));
        s->Put("PowerPoint Document", good.Bytes());
        cases.emplace_back(Case{"encrypted by current user", 5, 6518}, std::move(s));
    }
    {
        DocStream d;
        d.AddObject(1, Document({}));
        const uint32_t dir = d.AddRaw(Atom(0x1772, U32s({1 | (1u << 20), 0})));
        // The same seven words as a plain edit atom plus an eighth that is not zero, which is what
        // makes the reader report encryption here. The current user stream carries no mark.
        const uint32_t edit = d.AddRaw(Atom(0x0FF5, U32s({0, 0, 0, dir, 1, 0, 0, 7})));
        auto s = std::make_unique<pptimport::MemoryPptStorage>();
        s->Put("Current User", CurrentUser(edit));
        s->Put("PowerPoint Document", d.Bytes());
        cases.emplace_back(Case{"encrypted by edit atom", 5, 6518}, std::move(s));
    }
    {
        DocStream d;
        // The edit chain and directory are sound, but no document is stored in them, so the
        // failure comes one stage later than in the cases above.
        d.AddObject(2, Slide({}));
        d.Commit();
        cases.emplace_back(Case{"no document container", 6, 6518}, Storage(d));
    }
    {
        DocStream d;
        // The header declares 5000 bytes and none follow. The result is the same as for an absent
        // document, because neither can give a slide list.
        d.AddObject(1, RawRecord(1000, 5000, {}, 0xF));  // runs past the stream
        d.Commit();
        cases.emplace_back(Case{"document container unreadable", 6, 6518}, Storage(d));
    }
    cases.emplace_back(Case{"good", 0, 0}, Storage(good));
    // The storages are held by unique_ptr and moved into the reader, so the loop needs a mutable
    // reference and each case can run only once.
    for (auto& [c, storage] : cases) {
        CPowerPointReader r;
        const int got = r.OpenStorage(std::move(storage), "f.ppt");
        EXPECT_EQ(got, c.result) << c.what;
        EXPECT_EQ(pptimport::MessageForOpenResult(got), c.message) << c.what;
    }
    EXPECT_EQ(pptimport::MessageForOpenResult(1), 6501);
    CPowerPointReader r;
    // Code 1 means the file itself could not be opened as a compound file, before any stream is
    // looked for.
    EXPECT_EQ(r.Open("/nonexistent/file.ppt"), 1);
}

// The walk goes from the newer edit to the older one and then back to the newer, where it must
// stop. Both edits have been read by then, and the newer copy of slide 2, with two shapes, still
// wins.
TEST(PptReader, EditChainThatLoopsEndsAtTheVisitedEdit) {
    DocStream d;
    d.AddObject(1, Document({SlideList({{2, 256}})}));
    d.AddObject(2, Slide({SimpleShape(1025)}));
    const uint32_t older = d.Commit();
    d.AddObject(2, Slide({SimpleShape(1025), SimpleShape(1026)}));
    const uint32_t newer = d.Commit();
    // The older edit names the newer one as its previous: a loop of two.
    ByteVec bytes = d.Bytes();
    // The previous-edit offset lies 16 bytes into the atom, after the 8-byte header and two words.
    // It is stored least significant byte first, hence the shift by 8 * i.
    for (int i = 0; i < 4; ++i) bytes[older + 16 + i] = uint8_t(newer >> (8 * i));
    auto s = std::make_unique<pptimport::MemoryPptStorage>();
    s->Put("Current User", CurrentUser(newer));
    s->Put("PowerPoint Document", bytes);
    CPowerPointReader r;
    ASSERT_EQ(r.OpenStorage(std::move(s), "x"), 0);
    ASSERT_EQ(r.PersistDirectory().size(), 2u);
    ASSERT_NE(r.GetSlidePage(0), nullptr);
    EXPECT_EQ(r.GetSlidePage(0)->GetObjectCount(), 2);
}

// A chain whose start or one of whose links does not lead back to a user-edit atom is mended from
// the atoms the stream holds, and reads as the sound chain does.
TEST(PptReader, BrokenEditChainsAreMendedFromTheStoredAtoms) {
    struct Case {
        const char* what;
        bool garbageStart;
        // Returns the offset to write as the second edit's previous link. It takes all three edit
        // offsets because they are known only once the stream has been built.
        std::function<uint32_t(uint32_t first, uint32_t second, uint32_t third)> secondPrevious;
    };
    const Case cases[] = {
        {"sound chain", false, [](uint32_t first, uint32_t, uint32_t) { return first; }},
        {"garbage current-user offset", true, [](uint32_t first, uint32_t, uint32_t) { return first; }},
        {"link points forward", false, [](uint32_t, uint32_t, uint32_t third) { return third; }},
        {"link points at itself", false, [](uint32_t, uint32_t second, uint32_t) { return second; }},
        {"link lands inside a record", false, [](uint32_t first, uint32_t, uint32_t) { return first - 5; }},
    };
    for (const Case& c : cases) {
        // Each edit adds something the others lack: the first holds the document, the second is
        // the only one with slide 3, and the third has the newer slide 2. Losing any one of them
        // makes a check below fail.
        DocStream d;
        d.AddObject(1, Document({SlideList({{2, 256}, {3, 257}})}));
        d.AddObject(2, Slide({SimpleShape(1025)}));
        const uint32_t first = d.Commit();
        d.AddObject(3, Slide({}));
        const uint32_t second = d.Commit();
        d.AddObject(2, Slide({SimpleShape(1025), SimpleShape(1026)}));
        const uint32_t third = d.Commit();
        ByteVec bytes = d.Bytes();
        const uint32_t previous = c.secondPrevious(first, second, third);
        // Overwrites the link in the middle edit only. The first and third edits stay as they were
        // built, so the first can be reached only through a sound or mended link.
        for (int i = 0; i < 4; ++i) bytes[second + 16 + i] = uint8_t(previous >> (8 * i));
        auto s = std::make_unique<pptimport::MemoryPptStorage>();
        // 0xFFFFFF00 lies far past the end of this small stream, so the newest edit has to be
        // found from the atoms themselves.
        s->Put("Current User", CurrentUser(c.garbageStart ? 0xFFFFFF00u : third));
        s->Put("PowerPoint Document", bytes);
        CPowerPointReader r;
        ASSERT_EQ(r.OpenStorage(std::move(s), "x"), 0) << c.what;
        ASSERT_EQ(r.PersistDirectory().size(), 3u) << c.what;
        ASSERT_EQ(r.GetSlideListCount(), 2) << c.what;
        ASSERT_NE(r.GetSlidePage(0), nullptr) << c.what;
        ASSERT_NE(r.GetSlidePage(1), nullptr) << c.what;
        EXPECT_EQ(r.GetSlidePage(0)->GetObjectCount(), 2) << c.what;  // the newest edit of slide 2
    }
}

// A damaged optional stream is left out; a damaged required one refuses the file.
TEST(PptReader, DamagedStreamsOfTheCompoundFile) {
    DocStream d;
    d.AddObject(1, Document({SlideList({{2, 256}})}));
    d.AddObject(2, Slide({SimpleShape(1025)}));
    d.Commit();
    struct Case {
        const char* damaged;
        int result;
    };
    for (const Case c : {Case{"Pictures", 0}, Case{"\x05SummaryInformation", 0}, Case{"Current User", 2},
                         Case{"PowerPoint Document", 3}}) {
        // The layout is rebuilt for every case because the loop below alters its directory.
        // Pictures has 5000 bytes, over the 4096-byte limit of the mini stream, while the 300-byte
        // summary falls under it, so both ways of storing a stream are covered.
        cfbtest::Layout l =
            cfbtest::BuildLayout({cfbtest::Stream(u"Current User", CurrentUser(d.LastEdit())),
                                  cfbtest::Stream(u"PowerPoint Document", d.Bytes()),
                                  cfbtest::Stream(u"Pictures", ByteVec(5000, 7)),
                                  cfbtest::Stream(u"\x05SummaryInformation", ByteVec(300, 1))});
        for (auto& e : l.dir)
            if (e.name == std::u16string(c.damaged, c.damaged + std::strlen(c.damaged)))
                e.start = 100000;  // outside the file, or outside the mini stream for small ones
        cfbtest::TempFile f(l.Bytes());
        CPowerPointReader r;
        EXPECT_EQ(r.Open(f.Path()), c.result) << c.damaged;
        if (c.result == 0) EXPECT_EQ(r.GetSlideListCount(), 1) << c.damaged;
    }
}

// Files kept readable for an older program: the current streams live in a storage of their own.
TEST(PptReader, ReadsTheCurrentStreamsOfADualStorageFile) {
    DocStream d;
    d.AddObject(1, Document({SlideList({{2, 256}})}));
    d.AddObject(2, Slide({SimpleShape(1025)}));
    d.Commit();
    cfbtest::TempFile f(
        cfbtest::BuildLayout({cfbtest::Stream(u"Current User", ByteVec(28, 0x41)),
                              cfbtest::Stream(u"PowerPoint Document", ByteVec(600, 0xFF)),
                              cfbtest::Storage(u"PP97_DUALSTORAGE",
                                               {cfbtest::Stream(u"Current User", CurrentUser(d.LastEdit())),
                                                cfbtest::Stream(u"PowerPoint Document", d.Bytes())})})
            .Bytes());
    CPowerPointReader r;
    ASSERT_EQ(r.Open(f.Path()), 0);
    ASSERT_EQ(r.GetSlideListCount(), 1);
    ASSERT_NE(r.GetSlidePage(0), nullptr);
    EXPECT_EQ(r.GetSlidePage(0)->GetObjectCount(), 1);
}

// Two directory entries are bad in different ways: id 9 points outside the stream, and id 2 points
// at a record whose declared length does not fit. Both add to the unreachable count, which is why
// 2 is expected.
TEST(PptReader, UnreadablePersistObjectIsSkippedAndTheRestRead) {
    DocStream d;
    d.AddEntryAt(9, 0x7FFFFFFF);  // far past the end of the stream
    d.AddObject(1, Document({SlideList({{2, 256}, {3, 257}})}));
    d.AddObject(2, RawRecord(1006, 0x7FFFFFF0, {}, 0xF));  // longer than the stream
    d.AddObject(3, Slide({SimpleShape(1025)}));
    d.Commit();
    CPowerPointReader r;
    ASSERT_EQ(Open(r, d), 0);
    // An unreadable slide keeps its place in the list as a null page, so list indexes still match
    // the slide list. Callers must check for null before using a page.
    EXPECT_EQ(r.GetSlidePage(0), nullptr);
    ASSERT_NE(r.GetSlidePage(1), nullptr);
    EXPECT_EQ(r.GetSlidePage(1)->GetObjectCount(), 1);
    EXPECT_EQ(r.UnreachableObjects(), 2);  // counted, so that the import can say the file is damaged
    docmodel::CVelmarDoc doc;
    doc.AppendSlide();
    // The return value is the number of slides converted. Only the second listed slide could be
    // read, so it is 1.
    EXPECT_EQ(pptimport::ConvertPowerPoint(doc, r, "t.ppt", 0, nullptr), 1);
    EXPECT_TRUE(doc.IsCutShort());
}

// Whatever the reader skips or cuts because of damage marks the document; what was read stays.
TEST(PptReader, WhatIsSkippedForDamageMarksTheDocumentCutShort) {
    const struct {
        const char* name;
        ByteVec list;   // the document's slide list
        ByteVec third;  // persist object 3
        bool cutShort;
    } cases[] = {
        {"whole", SlideList({{2, 256}, {3, 257}}), Slide({SimpleShape(1026)}), false},
        {"a shape runs past its drawing", SlideList({{2, 256}, {3, 257}}),
         Slide({SimpleShape(1026), RawRecord(0xF004, 4000, {}, 0xF)}), true},
        {"a listed slide's container is of another kind", SlideList({{2, 256}, {3, 257}}), Atom(0x0FFF, {}), true},
        {"a slide list text runs past the list", Container(4080, {SlidePersist(2, 256), SlidePersist(3, 257),
                                                                   RawRecord(4000, 0xFFFFFFFF, {'a', 0})}),
         Slide({}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocStream d;
        d.AddObject(1, Document({c.list}));
        d.AddObject(2, Slide({SimpleShape(1025)}));
        d.AddObject(3, c.third);
        d.Commit();
        CPowerPointReader r;
        ASSERT_EQ(Open(r, d), 0);
        EXPECT_EQ(r.CutShort(), c.cutShort);
        // Slide 2 is sound in every case and must come through with its one shape, whatever
        // happened to object 3 or to the list.
        ASSERT_NE(r.GetSlidePage(0), nullptr);
        EXPECT_EQ(r.GetSlidePage(0)->GetObjectCount(), 1);
        docmodel::CVelmarDoc doc;
        doc.AppendSlide();
        // At least one rather than an exact number, because object 3 gives a slide in some cases
        // and not in others.
        EXPECT_GE(pptimport::ConvertPowerPoint(doc, r, "t.ppt", 0, nullptr), 1);
        EXPECT_EQ(doc.IsCutShort(), c.cutShort);
    }
}

// No slide read: a file that lists slides, or whose reading met damage, is refused as damaged; a file
// without slides opens nothing and says nothing.
TEST(PptReader, NoSlideReadIsRefusedAsDamagedUnlessTheFileHasNone) {
    const struct {
        const char* name;
        ByteVec document;
        uint32_t message;
    } cases[] = {
        {"listed slide not read", Document({SlideList({{2, 256}})}), uint32_t(pptimport::kMsgDamaged)},
        {"slide list cut", Document({RawRecord(4080, 900, SlidePersist(2, 256), 0xF)}), uint32_t(pptimport::kMsgDamaged)},
        {"no slides", Document({}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocStream d;
        d.AddObject(1, c.document);
        d.AddObject(2, Atom(0x0FFF, {}));
        d.Commit();
        // ImportPowerPointFile takes a path, so the streams go into a real compound file here and
        // not into the in-memory storage used elsewhere.
        cfbtest::TempFile f(cfbtest::BuildLayout({cfbtest::Stream(u"Current User", CurrentUser(d.LastEdit())),
                                                  cfbtest::Stream(u"PowerPoint Document", d.Bytes())})
                                .Bytes());
        docmodel::CVelmarDoc doc;
        std::string message;
        // Starts at 1 so that the expected 0 in the last case shows the import wrote the value.
        uint32_t id = 1;
        // The import returns 0 in every case, so a caller can tell damage from an empty file only
        // by the message and its id.
        EXPECT_EQ(pptimport::ImportPowerPointFile(doc, f.Path(), nullptr, message, 0, nullptr, &id), 0);
        EXPECT_EQ(id, c.message);
        EXPECT_EQ(message.empty(), c.message == 0) << message;
    }
}

TEST(PptReader, MasterFlagIsSetWhileAMasterIsRead) {
    DocStream d;
    // The second argument of 1 makes the first list the master list. The master's id has its top
    // bit set and is negative as int32_t, so lookups must compare the whole value and not treat
    // negative ids as missing.
    d.AddObject(1, Document({SlideList({{2, int32_t(0x80000001)}}, 1), SlideList({{3, 256}})}));
    d.AddObject(2, Page(1016, SlideAtom(0), {}));
    d.AddObject(3, Slide({}));
    d.Commit();
    CPowerPointReader r;
    ASSERT_EQ(Open(r, d), 0);
    EXPECT_EQ(r.GetMasterListCount(), 1);
    EXPECT_EQ(r.GetMasterRefById(int32_t(0x80000001)), 2);
    EXPECT_EQ(r.GetMasterPageById(int32_t(0x80000001)), r.GetMasterPage(0));
    EXPECT_EQ(r.LookupPageId(3), 256);
    // Persist object 2 is a master, and the page id lookup covers listed slides only, so it
    // answers -1.
    EXPECT_EQ(r.LookupPageId(2), -1);
    EXPECT_FALSE(r.IsMasterBeingRead());  // only during the walk
}

// A stored object is a 4-byte inflated size followed by zlib data. It is kept only if the data
// inflates to its end within that size; otherwise the file still opens and the object stays listed
// without a storage.
TEST(PptReader, EmbeddedStoragesInflateWithinTheirBounds) {
    const ByteVec file(5000, 0xAB);
    const ByteVec z = Deflate(file);
    // Cutting the compressed data in half removes the end of the zlib stream, so inflating can
    // never report completion.
    const ByteVec truncated(z.begin(), z.begin() + long(z.size() / 2));
    struct Case {
        const char* what;
        ByteVec body;
        bool kept;
    };
    const Case cases[] = {
        {"whole stream", Cat({U32s({5000}), z}), true},
        {"stream cut short", Cat({U32s({5000}), truncated}), false},
        {"declared size smaller than the output", Cat({U32s({100}), z}), false},
        {"not zlib data", Cat({U32s({5000}), ByteVec(64, 0x11)}), false},
    };
    for (const auto& c : cases) {
        DocStream d;
        // In this atom the third word, 7, is the object's own id and the fifth, 5, is the persist
        // id of its storage. The checks below find both again, as oleId and as the offset of
        // object 5.
        const ByteVec ole = Container(4044, {Atom(4035, U32s({0, 0, 7, 0, 5, 0}))});
        d.AddObject(1, Document({Container(1033, {ole})}));
        const uint32_t stg = d.AddObject(5, Atom(4113, c.body));
        d.Commit();
        CPowerPointReader r;
        ASSERT_EQ(Open(r, d), 0) << c.what;
        ASSERT_EQ(r.OleObjects().size(), 1u) << c.what;
        // The offset is resolved through the persist directory before inflating, so it is set even
        // for objects whose data is then rejected. Only storageIndex tells whether there is a
        // usable block.
        EXPECT_EQ(r.OleObjects()[0].storageOffset, stg) << c.what;
        if (!c.kept) {
            EXPECT_TRUE(r.OleStorages().empty()) << c.what;
            EXPECT_EQ(r.OleObjects()[0].storageIndex, -1) << c.what;
            continue;
        }
        ASSERT_EQ(r.OleStorages().size(), 1u) << c.what;
        const auto& block = r.OleStorages()[0];
        EXPECT_EQ(block.oleId, 7u);
        // Each block is a 22-byte header followed by the inflated bytes. The header begins with
        // the 16-bit value 256, stored as 0 then 1, and has the size at byte 18: 5000 is 0x1388,
        // stored as 0x88 then 0x13.
        ASSERT_EQ(block.data.size(), 22u + 5000u);
        EXPECT_EQ(block.data[0], 0);
        EXPECT_EQ(block.data[1], 1);  // 256
        EXPECT_EQ(block.data[18] | block.data[19] << 8, 5000);
        EXPECT_EQ(block.data[22], 0xAB);
        EXPECT_EQ(r.OleObjects()[0].storageIndex, 0);
    }
}

TEST(PptReader, OpensCompoundFilesReadOnlyAndLeavesThemUnchanged) {
    DocStream d;
    d.AddObject(1, Document({SlideList({{2, 256}})}));
    d.AddObject(2, Slide({SimpleShape(1025)}));
    d.Commit();
    const auto bytes = cfbtest::BuildLayout({cfbtest::Stream(u"Current User", CurrentUser(d.LastEdit())),
                                             cfbtest::Stream(u"PowerPoint Document", d.Bytes())})
                           .Bytes();
    for (bool readOnly : {false, true}) {
        cfbtest::TempFile file(bytes, "deck");
        // With mode 0400 the owner may not write, so a reader that asked for write access would
        // normally fail to open the file.
        if (readOnly) chmod(file.Path().c_str(), 0400);
        CPowerPointReader r;
        ASSERT_EQ(r.Open(file.Path()), 0) << readOnly;
        ASSERT_NE(r.GetSlidePage(0), nullptr);
        EXPECT_EQ(r.GetSlidePage(0)->GetObjectCount(), 1);
        // Reset comes before the comparison so that anything written while the file is being
        // released would show up too.
        r.Reset();
        EXPECT_EQ(file.Read(), bytes) << readOnly;
    }
    const auto noDocument =
        cfbtest::BuildLayout({cfbtest::Stream(u"Current User", CurrentUser(d.LastEdit()))}).Bytes();
    cfbtest::TempFile missing(noDocument, "deck");
    CPowerPointReader r;
    EXPECT_EQ(r.Open(missing.Path()), 3);
    // 600 bytes of the same value have no compound file signature, so this fails with 1, whereas
    // the valid container without a document stream above gets as far as 3.
    cfbtest::TempFile notCompound(ByteVec(600, 7), "deck");
    CPowerPointReader r2;
    EXPECT_EQ(r2.Open(notCompound.Path()), 1);
}

// Ids outside the tables give a fallback string and not null, and the two tables use different
// ones. Names are compared letter for letter, and the two counts fix the table sizes, so adding or
// removing an entry means updating them here.
TEST(PptReader, RecordNames) {
    EXPECT_STREQ(pptimport::GetRecordName(5), "UNKONWN");
    EXPECT_STREQ(pptimport::GetRecordName(4085), "EPP_UserEditAtom");
    EXPECT_STREQ(pptimport::GetRecordName(61730), "MsofbtUDefProp");
    EXPECT_EQ(pptimport::RecordNameCount(), 206u);
    EXPECT_STREQ(pptimport::GetEscherPropertyName(4), "rotation");
    EXPECT_STREQ(pptimport::GetEscherPropertyName(959), "fPrint");
    EXPECT_STREQ(pptimport::GetEscherPropertyName(5), "unknown");
    EXPECT_EQ(pptimport::PropertyNameCount(), 272u);
}

}  // namespace
