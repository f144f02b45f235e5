// The document container: geometry, fonts, master styles, header/footer sets, show settings, named
// shows, guides, hyperlinks.
#include <gtest/gtest.h>

#include "pptimport/ppt_reader.h"
#include "pptimport/tests/support/ppt_builder.h"

using namespace ppttest;
using pptimport::CPowerPointReader;

namespace {

// Opens a file whose only persist object is a document container holding `children` (after the
// document atom `atom`, when given).
std::unique_ptr<CPowerPointReader> OpenDocument(std::vector<ByteVec> children,
                                                std::optional<ByteVec> atom = std::nullopt) {
    // The atom goes in front of the other children, so the reader meets the slide geometry before
    // anything else in the container.
    if (atom) children.insert(children.begin(), *atom);
    DocStream d;
    d.AddObject(1, Container(1000, children));
    d.Commit();
    auto r = std::make_unique<CPowerPointReader>();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The damaged documents below go through here too, so a walk that stops early must still give
    // an open result of 0.
    EXPECT_EQ(r->OpenStorage(Storage(d), "doc.ppt"), 0);
    return r;
}

// The resize pads a short name with zeros and cuts a long one. The default 68 bytes hold at most
// 34 UTF-16 characters, so a test with a longer name has to pass a larger size.
ByteVec FontEntity(const std::u16string& name, size_t bodySize = 68) {
    ByteVec body = Utf16(name);
    body.resize(bodySize, 0);
    return Atom(4023, body);
}

// One style level: paragraph mask with alignment, character mask with size (each only when given).
ByteVec Level(std::optional<uint16_t> align, std::optional<uint16_t> size,
              std::optional<uint16_t> level = {}) {
    // Both masks are written even when nothing is set, as zero, because the reader needs them to
    // find where the next level starts. Level({}, 20, 1) gives the level number 1, a zero
    // paragraph mask, the character mask 0x20000 and the size 20.
    ByteVec out;
    if (level) out = U16s({*level});
    out = Cat({out, U32s({align ? 0x0800u : 0u})});
    if (align) out = Cat({out, U16s({*align})});
    out = Cat({out, U32s({size ? 0x20000u : 0u})});
    if (size) out = Cat({out, U16s({*size})});
    return out;
}

TEST(PptDocument, DocumentAtomReadsWhatItHoldsAndKeepsDefaults) {
    struct Case {
        const char* what;
        std::optional<ByteVec> atom;
        int32_t sw, sh, nw, nh;
        uint32_t first;
    };
    // The short atom holds 8 bytes, enough for the slide size only, so the notes size and first
    // slide number stay at their defaults. In the whole atom the first slide number is the ninth
    // 32-bit value, and it is expected in full as 0x20005.
    const Case cases[] = {
        {"no atom", std::nullopt, 5760, 4320, 4320, 5760, 1},
        {"short atom", Atom(1001, U32s({7000, 5000})), 7000, 5000, 4320, 5760, 1},
        {"whole atom", Atom(1001, U32s({100, 200, 300, 400, 0, 0, 0, 0, 0x20005, 0})), 100, 200, 300, 400,
         0x20005},
    };
    for (const auto& c : cases) {
        auto r = OpenDocument({}, c.atom);
        EXPECT_EQ(r->GetSlideWidth(), c.sw) << c.what;
        EXPECT_EQ(r->GetSlideHeight(), c.sh) << c.what;
        EXPECT_EQ(r->GetNotesWidth(), c.nw) << c.what;
        EXPECT_EQ(r->GetNotesHeight(), c.nh) << c.what;
        EXPECT_EQ(r->GetFirstSlideNumber(), c.first) << c.what;
    }
}

TEST(PptDocument, GuidesKeepFiftyAndConvertPositions) {
    std::vector<ByteVec> guides;
    for (int i = 1; i <= 60; ++i) guides.push_back(Atom(1019, U32s({0, uint32_t(i == 60 ? 576 : i)})));
    // A negative position is stored as its 32-bit two's complement and has to be read back as
    // signed.
    guides.push_back(Atom(1019, U32s({1, uint32_t(-1000)})));
    guides.push_back(Atom(1019, U32s({2, 5})));  // other types are ignored
    guides.push_back(Atom(1019, U32s({1})));     // too short
    auto r = OpenDocument({Container(1010, guides)});
    const auto& g = r->GetGuides();
    EXPECT_EQ(g.count[0], 50);
    // Slots count from 1. The sixtieth guide, at 576, ends up in slot 50 while the count stays 50;
    // had the fiftieth guide been kept, the slot would hold about 1422. The scale is roughly 28.44
    // to one, so 1 becomes 28 and -1000 becomes -28440.
    EXPECT_EQ(g.pos[0][50], 16382);
    EXPECT_EQ(g.pos[0][1], 28);
    EXPECT_EQ(g.count[1], 1);
    EXPECT_EQ(g.pos[1][1], -28440);
}

TEST(PptDocument, FontsTakeIndexesAndNamesOfTheirNameField) {
    const std::u16string longest = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    // The last name has 36 characters, 72 bytes, and its 76-byte body holds them all. The cut to
    // 32 is therefore the reader's work and not the helper's.
    auto r = OpenDocument({Container(1010, {Container(2005, {FontEntity(u"Arial"), FontEntity(u"x", 32),
                                                             FontEntity(u"Century Schoolbook"),
                                                             FontEntity(longest + u"6789", 76)})})});
    ASSERT_NE(r->GetFontName(0), nullptr);
    EXPECT_EQ(*r->GetFontName(0), u"Arial");
    EXPECT_EQ(r->GetFontName(1), nullptr);  // record too short: no font, but its index is used
    ASSERT_NE(r->GetFontName(2), nullptr);
    EXPECT_EQ(*r->GetFontName(2), u"Century Schoolbook");
    ASSERT_NE(r->GetFontName(3), nullptr);
    EXPECT_EQ(*r->GetFontName(3), longest);  // no more than the field's 32 characters
}

TEST(PptDocument, FontOutsideItsCollectionEndsTheWalk) {
    auto r = OpenDocument({FontEntity(u"Arial"), Atom(1019, U32s({0, 10}))});
    EXPECT_EQ(r->GetFontName(0), nullptr);
    EXPECT_EQ(r->GetGuides().count[0], 0);  // after the failure nothing more is read
}

TEST(PptDocument, DamagedContainersStopTheWalkWithoutOverreading) {
    ByteVec deep = Container(2005, {FontEntity(u"Deep")});
    // Each turn wraps the previous record once more, which buries the font under 300 containers.
    // Going too deep only gives up that branch: the sibling after it is still read, and its font
    // takes index 0.
    for (int i = 0; i < 300; ++i) deep = Container(1010, {deep});
    {
        auto r = OpenDocument({deep, Container(2005, {FontEntity(u"After")})});
        ASSERT_NE(r->GetFontName(0), nullptr);  // the too-deep font is never reached
        EXPECT_EQ(*r->GetFontName(0), u"After");
    }
    {
        // A child that claims more than its container holds ends the walk there.
        const ByteVec env =
            Container(1010, {Container(2005, {FontEntity(u"Before")}), RawRecord(2005, 4000, {}, 0xF)});
        // Unlike the branch that is too deep, an overlong child also stops what follows its
        // container. The font read before it is kept, but the guide after it is not.
        auto r = OpenDocument({env, Atom(1019, U32s({0, 10}))});
        ASSERT_NE(r->GetFontName(0), nullptr);
        EXPECT_EQ(r->GetGuides().count[0], 0);
    }
}

TEST(PptDocument, MasterStylesInheritFromTheirBase) {
    // The number of levels comes first, then the levels. The last argument of the atom is the text
    // type under which FindMasterStyle finds the style.
    const ByteVec body = Atom(4003, Cat({U16s({2}), Level(1, 32), Level(2, 28)}), 1);
    // Type 7 writes a level number before each level, which the other types here do not. Its first
    // level sets nothing and its second only a size, so the rest has to come from the same level
    // of type 1: alignment 1 and size 32, then alignment 2 beside its own size 20.
    const ByteVec halfBody = Atom(4003, Cat({U16s({2}), Level({}, {}, 0), Level({}, 20, 1)}), 7);
    const ByteVec notes = Atom(4003, Cat({U16s({2}), Level(3, 18), Level({}, {})}), 2);
    const ByteVec title1 = Atom(4003, Cat({U16s({1}), Level(0, 44)}), 0);
    const ByteVec title2 = Atom(4003, Cat({U16s({1}), Level(0, 40)}), 0);
    auto r = OpenDocument({Container(1010, {body, halfBody, notes, title1, title2})});

    const auto* half = r->FindMasterStyle(7);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->LevelCount(), 2);
    EXPECT_EQ(half->GetLevel(0)->paraInfo.alignment, 1u);
    EXPECT_EQ(half->GetLevel(0)->charInfo.size, 32);
    EXPECT_EQ(half->GetLevel(1)->paraInfo.alignment, 2u);
    EXPECT_EQ(half->GetLevel(1)->charInfo.size, 20);
    EXPECT_EQ(half->GetLevel(2), nullptr);

    const auto* n = r->FindMasterStyle(2);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetLevel(1)->paraInfo.alignment, 3u);  // from the level before
    EXPECT_EQ(n->GetLevel(1)->charInfo.size, 18);

    EXPECT_EQ(r->FindMasterStyle(0)->GetLevel(0)->charInfo.size, 40);  // the later of two
    // This is the highest type present, not the number of styles: types 0, 1, 2 and 7 give 7.
    // Types in the gaps, such as 4, have no style and yield null.
    EXPECT_EQ(r->GetMaxStyleType(), 7);
    EXPECT_EQ(r->FindMasterStyle(4), nullptr);
}

TEST(PptDocument, HeaderFooterSets) {
    {
        auto r = OpenDocument({});
        // Without any header/footer container the sets still start from fixed flags, which differ
        // from set to set.
        EXPECT_EQ(r->GetHeaderFooterFlags(0), 36u);
        EXPECT_EQ(r->GetHeaderFooterFlags(1), 60u);
        EXPECT_EQ(r->GetHeaderFooterFlags(2), 0u);
    }
    auto r =
        OpenDocument({Container(4057, {Atom(4058, U16s({0x0102, 0x0021})), Atom(4026, Utf16(u"Foot"), 2)}, 3),
                      Container(4057, {Atom(4026, Utf16(u"Notes head"), 1)}, 4)});
    ASSERT_NE(r->GetHeaderFooterText(0, 2), nullptr);
    EXPECT_EQ(*r->GetHeaderFooterText(0, 2), u"Foot");
    // The flags 0x21 stay in the low bits, the low byte 0x02 of the atom's first word appears from
    // bit 16 up, and bit 0x1000 is set as well, giving 0x21021. Container instance 3 fills set 0
    // and instance 4 fills set 1.
    EXPECT_EQ(r->GetHeaderFooterFlags(0), 0x1021u | 0x02u << 16);
    EXPECT_EQ(*r->GetHeaderFooterText(1, 1), u"Notes head");
    EXPECT_EQ(r->GetHeaderFooterText(0, 0), nullptr);
    EXPECT_EQ(r->GetHeaderFooterText(0, 3), nullptr);
}

TEST(PptDocument, ShowSettingsAndNamedShows) {
    ByteVec info(80, 0);
    info[3] = 255;    // pen colour left as it is
    info[8] = 3;      // start slide
    info[10] = 7;     // end slide
    info[76] = 0x84;  // loop, slide range
    const ByteVec show =
        Container(1041, {Atom(4026, Utf16(std::u16string(70, u'n'))), Atom(1042, U32s({257, 999}))});
    auto r = OpenDocument({Container(4080, {SlidePersist(5, 256), SlidePersist(6, 257)}), Atom(1025, info),
                           Container(1040, {show})});
    const auto& s = r->GetShowSettings();
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.options & 1u, 1u);
    EXPECT_EQ(s.penSet, 1);
    EXPECT_EQ(s.penKind, 0);
    // The start becomes zero-based while the end stays as stored: 3 to 7 turns into 2 and 7, a
    // range whose end is exclusive.
    EXPECT_EQ(s.firstSlide, 2);
    EXPECT_EQ(s.lastSlide, 7);
    ASSERT_EQ(r->NamedShows().size(), 1u);
    const auto& ns = r->NamedShows()[0];
    EXPECT_EQ(ns.name.size(), 60u);
    EXPECT_EQ(ns.options, s.options);
    // Slide ids turn into positions in the slide list: 257 is the second entry, so 1. The unknown
    // id 999 keeps its place as -1 and is not dropped. The 70-character name is cut to 60.
    EXPECT_EQ(ns.slides, (std::vector<int32_t>{1, -1}));

    ByteVec scheme(80, 0);
    // A value other than 255 here selects a pen colour by index, and the index is stored one
    // higher: 2 becomes 3.
    scheme[3] = 2;
    auto r2 = OpenDocument({Atom(1025, scheme)});
    EXPECT_EQ(r2->GetShowSettings().penKind, 0x60);
    EXPECT_EQ(r2->GetShowSettings().penIndex, 3);
}

TEST(PptDocument, HyperlinksKeepTheLastStringOfTheirContainer) {
    auto link = [](int32_t id, std::initializer_list<std::u16string> strings) {
        std::vector<ByteVec> children{Atom(4051, U32s({uint32_t(id), 0, 0}))};
        uint16_t inst = 0;
        // Strings are numbered 0, 1, 2 in the order given, so the last one is also the one with
        // the highest instance.
        for (const auto& s : strings) children.push_back(Atom(4026, Utf16(s), inst++));
        return Container(4055, children);
    };
    auto r = OpenDocument(
        {Container(1033, {link(1, {u"friendly", u"http://target"}),
                          link(2, {u"friendly", u"target", u"location"}), link(0, {u"ignored"})})});
    ASSERT_NE(r->GetStringById(1), nullptr);
    EXPECT_EQ(*r->GetStringById(1), u"http://target");
    EXPECT_EQ(*r->GetStringById(2), u"location");
    // A link with id 0 is not stored at all, which is why three containers leave two hyperlinks.
    EXPECT_EQ(r->GetStringById(0), nullptr);
    EXPECT_EQ(r->Hyperlinks().size(), 2u);
}

TEST(PptDocument, SoundsAndMedia) {
    const ByteVec sound = Container(
        2022, {Atom(4026, Utf16(u"chime"), 0), Atom(4026, Utf16(u".wav"), 1), Atom(2023, ByteVec{1, 2, 3})});
    const ByteVec video = Container(4101, {Atom(4100, U32s({9, 0, 0})), Atom(4026, Utf16(u"clip.avi"))});
    auto r = OpenDocument({Container(2020, {Atom(2021, U32s({1})), sound}), Container(1033, {video})});
    // The list holds two entries although the file has one sound container; the container's own
    // sound is the first.
    ASSERT_EQ(r->Sounds().size(), 2u);
    EXPECT_EQ(r->Sounds()[0].name, u"chime");
    EXPECT_EQ(r->Sounds()[0].extension, u".wav");
    EXPECT_EQ(r->Sounds()[0].data, (ByteVec{1, 2, 3}));
    ASSERT_NE(r->FindNameById(9), nullptr);
    EXPECT_EQ(*r->FindNameById(9), u"clip.avi");
}

TEST(PptDocument, TextExtensionRecords) {
    struct Case {
        const char* what;
        ByteVec data;
        int mode;
        pptimport::TextExtensionList want;
    };
    // In mode 0 an empty paragraph takes three 32-bit words. In mode 1 a 16-bit level count leads,
    // and an empty level takes two words. The last case ends right after a mask that announces
    // more data: its entry is still kept, with the unread values at zero.
    const Case cases[] = {
        {"picture bullet", Cat({U32s({1u << 23}), U16s({3}), U32s({0, 0})}), 0, {{4, 3, 0}}},
        {"numbering with start", Cat({U32s({3u << 24, 0x30001}), U16s({5}), U32s({0, 0})}), 0, {{2, 1, 5}}},
        {"empty paragraph", U32s({0, 0, 0}), 0, {{0, 0, 0}}},
        {"master levels",
         Cat({U16s({2}), U32s({0, 0}), U32s({1u << 24, 0x10001, 0})}),
         1,
         {{0, 0, 0}, {2, 4, 0}}},
        {"cut short", U32s({1u << 24}), 0, {{2, 0, 0}}},
    };
    for (const auto& c : cases) {
        pptimport::TextExtensionList got;
        pptimport::ReadPP9Records(c.data, got, c.mode);
        EXPECT_EQ(got, c.want) << c.what;
    }
}

}  // namespace
