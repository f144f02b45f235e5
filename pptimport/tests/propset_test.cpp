// Property sets: layout, every kept type, bounds on what the stream claims.
#include <gtest/gtest.h>

#include "pptimport/propset.h"
#include "support/compound_builder.h"

namespace {

using namespace pptimport;

// The value goes into the section byte for byte, so a test can also pass one without a type word,
// as the dictionary under id 0 does.
struct Prop {
    uint32_t id;
    std::vector<uint8_t> value;  // type word and value
};

// Appends x low byte first, so 0x04030201 becomes the bytes 1, 2, 3, 4.
void U32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
std::vector<uint8_t> Typed(uint32_t type, std::vector<uint8_t> value) {
    std::vector<uint8_t> v;
    U32(v, type);
    v.insert(v.end(), value.begin(), value.end());
    return v;
}
// The count is written as given and never checked against bytes, which lets a test claim more than
// it supplies. For type 31 it counts 16-bit units, for the other types used here bytes.
std::vector<uint8_t> Counted(uint32_t type, uint32_t count, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> v;
    U32(v, type);
    U32(v, count);
    v.insert(v.end(), bytes.begin(), bytes.end());
    return v;
}

// A property-set stream with one section.
std::vector<uint8_t> PropertySet(const std::vector<Prop>& props, uint32_t claimedCount = 0) {
    // The fixed head is 28 bytes: these 8, zeros up to 24, then the section count. A 16-byte
    // format id and the section's offset follow, so the one section starts at 28 + 16 + 4 = 48.
    std::vector<uint8_t> v = {0xFE, 0xFF, 0, 0, 4, 0, 2, 0};
    v.resize(24, 0);
    U32(v, 1);
    v.resize(v.size() + 16, 0xAB);
    U32(v, 48);
    std::vector<uint8_t> sec;
    // Value offsets count from the start of the section, whose first 8 bytes are its size and
    // property count, with 8 bytes of id and offset per property after them. With two properties
    // the values start at 24; if the first is 6 bytes long it is padded to 8, and the second is
    // listed at 32.
    uint32_t listEnd = 8 + 8 * static_cast<uint32_t>(props.size());
    std::vector<uint8_t> values;
    std::vector<uint8_t> list;
    for (const Prop& p : props) {
        U32(list, p.id);
        U32(list, listEnd + static_cast<uint32_t>(values.size()));
        values.insert(values.end(), p.value.begin(), p.value.end());
        while (values.size() % 4) values.push_back(0);
    }
    U32(sec, listEnd + static_cast<uint32_t>(values.size()));
    // A claimedCount of 0 stands for the true number of properties. Another value changes this
    // word alone; the list and the section size still describe what is really there.
    U32(sec, claimedCount ? claimedCount : static_cast<uint32_t>(props.size()));
    sec.insert(sec.end(), list.begin(), list.end());
    sec.insert(sec.end(), values.begin(), values.end());
    v.insert(v.end(), sec.begin(), sec.end());
    return v;
}

// Each test builds its bytes with PropertySet, passes them to Load and then questions reader_. The
// stream is a local of Load, so the later checks work from what the reader kept.
class PropSetTest : public ::testing::Test {
  protected:
    // Reads `bytes` as the stream "\005SummaryInformation" of a compound file.
    void Load(const std::vector<uint8_t>& bytes) {
        cfbtest::Layout l = cfbtest::BuildLayout({cfbtest::Stream(u"\u0005SummaryInformation", bytes)});
        file_ = std::make_unique<cfbtest::TempFile>(l.Bytes());
        ASSERT_EQ(OpenCompoundStorage(file_->Path(), kModeRead, storage_), 0u);
        TobPtr<ITobStream> s;
        ASSERT_EQ(storage_->OpenStream(u"\u0005SummaryInformation", kModeRead | kModeShareExclusive, s), 0u);
        // ASSERT_EQ needs a function that returns void, so the section count is handed over in a
        // member. It stays 0 if opening fails.
        sections_ = reader_.Read(s.get());
    }
    // Declared before storage_ and so destroyed after it: the storage lets go of the file before
    // the file is removed.
    std::unique_ptr<cfbtest::TempFile> file_;
    TobPtr<ITobStorage> storage_;
    PropSetReader reader_;
    uint32_t sections_ = 0;
};

TEST_F(PropSetTest, KeepsEveryTypeItReads) {
    struct Case {
        uint32_t type;
        size_t valueBytes;
    };
    // Pairs of type number and value size in bytes, without the type word.
    const Case fixed[] = {{2, 2}, {11, 2}, {18, 2}, {3, 4},  {4, 4},  {9, 4},  {10, 4},
                          {5, 8}, {6, 8},  {7, 8},  {20, 8}, {21, 8}, {64, 8}, {17, 1}};
    std::vector<Prop> props;
    // Ids rise from 2 in the order of the list. Entries come back sorted by id, so entries[i]
    // belongs to props[i].
    uint32_t id = 2;
    for (const Case& c : fixed)
        props.push_back({id++, Typed(c.type, std::vector<uint8_t>(c.valueBytes, 0x5A))});
    for (uint32_t t : {8u, 30u, 65u, 70u, 71u}) props.push_back({id++, Counted(t, 3, {'a', 'b', 0})});
    props.push_back({id++, Counted(31, 2, {'h', 0, 0, 0})});
    Load(PropertySet(props));
    ASSERT_EQ(sections_, 1u);
    const PropSection* s = reader_.Section(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->formatId[0], 0xAB);
    auto entries = s->Entries();
    ASSERT_EQ(entries.size(), props.size());
    // Size is the type word plus the value without its padding: a 2-byte value gives 6, although
    // it takes up 8 bytes in the section.
    for (size_t i = 0; i < std::size(fixed); ++i)
        EXPECT_EQ(entries[i]->Size(), 4 + fixed[i].valueBytes) << fixed[i].type;
    // The five counted types hold a type word, a count and 3 bytes, 11 in all; the padding byte
    // after them is not part of the size.
    for (size_t i = std::size(fixed); i < std::size(fixed) + 5; ++i)
        EXPECT_EQ(entries[i]->Size(), 4u + 4 + 3);
    // Type 31 with a count of 2 takes 4 bytes of text, because its count is in 16-bit units.
    EXPECT_EQ(entries.back()->Size(), 4u + 4 + 4);
}

TEST_F(PropSetTest, StringsAndTimes) {
    struct Case {
        std::vector<uint8_t> value;
        bool ok;
        std::u16string text;
    };
    // Counts include the closing zero, which must not reach the text: 6 bytes give the 5 letters
    // of "Title". A count of 0 is a valid empty string, whereas a number is refused and must leave
    // the output as it was.
    const Case cases[] = {
        {Counted(30, 6, {'T', 'i', 't', 'l', 'e', 0}), true, u"Title"},
        {Counted(30, 5, {0xC7, 0xD1, 0xB1, 0xDB, 0}), true, u"한글"},  // the system code page
        {Counted(31, 3, {'a', 0, 'b', 0, 0, 0}), true, u"ab"},
        {Counted(30, 0, {}), true, u""},
        {Counted(31, 0, {}), true, u""},
        {Typed(3, {1, 0, 0, 0}), false, u"unchanged"},
    };
    std::vector<Prop> props;
    for (size_t i = 0; i < std::size(cases); ++i)
        props.push_back({static_cast<uint32_t>(2 + i), cases[i].value});
    // Id 20 lies clear of the string cases, which take ids 2 to 7.
    props.push_back({20, Typed(64, {1, 2, 3, 4, 5, 6, 7, 8})});
    Load(PropertySet(props));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::u16string out = u"unchanged";
        EXPECT_EQ(reader_.GetString(static_cast<uint32_t>(2 + i), out), cases[i].ok) << i;
        EXPECT_EQ(out, cases[i].text) << i;
    }
    uint32_t low = 0, high = 0;
    EXPECT_TRUE(reader_.GetFileTime(20, low, high));
    // The low half comes first in the stream, and each half is little-endian: bytes 1 to 4 give
    // 0x04030201.
    EXPECT_EQ(low, 0x04030201u);
    EXPECT_EQ(high, 0x08070605u);
    // Id 2 exists but holds a string, and id 99 does not exist; both are refused.
    EXPECT_FALSE(reader_.GetFileTime(2, low, high));
    EXPECT_FALSE(reader_.GetFileTime(99, low, high));
    std::u16string none;
    EXPECT_FALSE(reader_.GetString(0, none));
}

TEST_F(PropSetTest, OrderReplacementAndSkippedTypes) {
    // Ids are given out of order, with 4 twice, to show that entries are sorted and that the later
    // duplicate wins. The value under id 0 has no type word: it is a count of 2, then id 7 with 3
    // bytes "ab" and zero, then id 9 with 1 byte "c".
    Load(PropertySet({{8, Typed(3, {8, 0, 0, 0})},
                      {2, Typed(12, {1, 2, 3, 4})},  // type 12 is not kept
                      {4, Typed(3, {4, 0, 0, 0})},
                      {4, Typed(2, {5, 0})},
                      {0, {2, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0, 9, 0, 0, 0, 1, 0, 0, 0, 'c'}}}));
    auto entries = reader_.Section(0)->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->id, 0u);  // the dictionary, kept whole
    // The count word, two pairs of id and length, and names of 3 and 1 bytes make 24.
    EXPECT_EQ(entries[0]->Size(), 4u + 2 * 8 + 3 + 1);
    EXPECT_EQ(entries[1]->id, 4u);
    // The replacement is a type word and 2 bytes; the first id 4 would have given 8.
    EXPECT_EQ(entries[1]->Size(), 6u);  // the second id 4 replaced the first
    EXPECT_EQ(entries[2]->id, 8u);
}

// Each case makes one count, length or offset claim more than the stream holds, except the last,
// which stops inside the fixed head. The reader may drop or shorten what it finds, but must not
// trust the claim.
TEST_F(PropSetTest, CountsBeyondTheStreamAreBounded) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> hugeSections = PropertySet({{2, Typed(3, {1, 0, 0, 0})}});
    // Bytes 24 to 27 are the section count, which now reads 0xFFFFFFFF.
    hugeSections[24] = hugeSections[25] = hugeSections[26] = hugeSections[27] = 0xFF;
    std::vector<uint8_t> hugeSectionOffset = PropertySet({{2, Typed(3, {1, 0, 0, 0})}});
    // Bytes 44 to 47 are the section offset: 48 becomes 0x7F0000F0, far past the end.
    hugeSectionOffset[44] = 0xF0;
    hugeSectionOffset[47] = 0x7F;
    const Case cases[] = {
        {"property count", PropertySet({{2, Typed(3, {1, 0, 0, 0})}}, 0xFFFFFFF0u)},
        {"string count", PropertySet({{2, Counted(30, 0xFFFFFFF0u, {'a', 0})}})},
        {"wide string count", PropertySet({{2, Counted(31, 0x7FFFFFFFu, {'a', 0})}})},
        {"dictionary entries",
         PropertySet({{0, {0xFF, 0xFF, 0xFF, 0x0F, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}})},
        {"section count", hugeSections},
        {"section offset", hugeSectionOffset},
        {"short stream", std::vector<uint8_t>{0xFE, 0xFF, 0, 0}},
    };
    for (const Case& c : cases) {
        PropSetReader fresh;
        cfbtest::Layout l = cfbtest::BuildLayout({cfbtest::Stream(u"p", c.bytes)});
        cfbtest::TempFile f(l.Bytes());
        TobPtr<ITobStorage> st;
        ASSERT_EQ(OpenCompoundStorage(f.Path(), kModeRead, st), 0u);
        TobPtr<ITobStream> s;
        ASSERT_EQ(st->OpenStream(u"p", kModeRead | kModeShareExclusive, s), 0u);
        // A section costs at least 20 bytes in the head, 16 of format id and 4 of offset, so the
        // stream size caps the count. The 4-byte stream allows 4 / 20 = 0 sections.
        EXPECT_LE(fresh.Read(s.get()), c.bytes.size() / 20) << c.what;
        std::u16string out;
        // Success and failure are both acceptable, so the result is ignored. The strings supply
        // just two bytes of text, hence the limit of 2 units below.
        fresh.GetString(2, out);
        EXPECT_LE(out.size(), 2u) << c.what;
        uint64_t size = 0;
        s->GetSize(&size);
        EXPECT_EQ(size, c.bytes.size()) << c.what;  // nothing grew the stream
    }
}

}  // namespace
