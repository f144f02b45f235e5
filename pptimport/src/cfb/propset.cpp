/*
 * Parses a property-set stream into sections of raw entries and decodes single values on request.
 * `PropSetReader::Read` walks the section list and has `PropSection::Read` store each property's
 * bytes, type word included. A lookup copies one entry into a `PropItem`, which then reads it as a
 * string or a file time. Header, lists and values share one stream position, so it is saved before
 * each jump and restored after it. Counts are cut to what the remaining bytes can hold, and a
 * budget shared by all sections limits the bytes copied.
 */
#include "pptimport/propset.h"

#include <algorithm>

#include "platform/codepage.h"

namespace pptimport {
namespace {

// Reads of the property-set stream do not fail: what the stream cannot give stays zero.
struct StreamReader {
    ITobStream& s;
    uint64_t size = 0;

    explicit StreamReader(ITobStream& stream) : s(stream) { s.GetSize(&size); }
    uint32_t Tell() { return s.GetPosition(); }
    // Targets past the end are clamped to it, so a bad offset leads to short reads, which come
    // back as zeros.
    void SeekTo(uint64_t pos) { s.Seek(static_cast<int32_t>(std::min<uint64_t>(pos, size)), 0, nullptr); }
    uint64_t Left() { return size > Tell() ? size - Tell() : 0; }
    void Bytes(uint8_t* dst, uint32_t n) {
        uint32_t got = 0;
        s.Read(dst, n, &got);
        if (got < n) ended = true;
        std::fill(dst + std::min(got, n), dst + n, 0);
    }
    bool ended = false;  // the stream gave less than asked: its data ends before its size
    // `n` bytes into `out`, read in pieces so that a size the stream's data cannot back is never
    // allocated whole. A short read pads with zeros when the value is small; false when it is not.
    bool Value(std::vector<uint8_t>& out, uint64_t n) {
        constexpr uint64_t kPiece = 0x10000, kPadded = 0x100000;
        out.clear();
        while (out.size() < n) {
            // A value of 200000 bytes is read as three pieces of 65536 and one of 3392.
            const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kPiece, n - out.size()));
            const size_t at = out.size();
            out.resize(at + want);
            uint32_t got = 0;
            s.Read(out.data() + at, want, &got);
            if (got < want) {
                ended = true;
                if (n > kPadded) return false;
                out.resize(at + std::min(got, want));
                out.resize(static_cast<size_t>(n), 0);
                return true;
            }
        }
        return true;
    }
    uint16_t U16() {
        uint8_t b[2];
        Bytes(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    uint32_t U32() {
        uint8_t b[4];
        Bytes(b, 4);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
};

// Bytes after the type word, or -1 for a type that is not kept. Counted values are bounded by what
// is left of the stream.
int64_t ValueSize(uint32_t type, StreamReader& r) {
    switch (type) {
        case 2:
        case 11:
        case 18:
            return 2;
        case 3:
        case 4:
        case 9:
        case 10:
            return 4;
        case 5:
        case 6:
        case 7:
        case 20:
        case 21:
        case 64:
            return 8;
        case 17:
            return 1;
        case 8:
        case 30:
        case 65:
        case 70:
        case 71:
        case 31: {
            uint64_t left = r.Left();
            uint64_t n = r.U32();
            // Type 31 counts 16-bit units, the others bytes: a count of 10 gives 20 bytes for type
            // 31, and 24 with the count word.
            uint64_t bytes = type == 31 ? 2 * n : n;
            // `left` was taken before the count was read, hence the 4 subtracted. Testing `left <
            // 4` first keeps that subtraction from wrapping.
            if (left < 4 || bytes > left - 4) return -1;
            return static_cast<int64_t>(bytes + 4);
        }
        default:
            return -1;
    }
}

}  // namespace

// ---- PropItem

void PropItem::Clear() {
    Seek(0);
    DetachBuffer(512, 64);
}

// Expects the item to stand at its type word, where `GetProperty` leaves it. A stored count of 6
// yields at most 5 characters, and `out` is untouched when the type is not a string.
bool PropItem::ReadString(std::u16string& out) {
    uint32_t type = 0, n = 0;
    ReadUInt32(type);
    if (type != kPropLpstr && type != kPropLpwstr) return false;
    ReadUInt32(n);
    // The count includes the terminating zero; a count of 0 is an empty string.
    uint32_t chars = n > 0 ? n - 1 : 0;
    if (type == kPropLpstr) {
        // The count may claim more than the item holds: read what is there.
        std::string bytes;
        char piece[256];
        for (uint32_t left = chars; left > 0;) {
            uint32_t part = std::min<uint32_t>(left, sizeof piece);
            uint32_t got = Read(piece, part);
            bytes.append(piece, got);
            left -= got;
            if (got < part) break;
        }
        out = platform::ToUtf16(bytes, platform::CodePage::Ansi);
    } else {
        std::u16string units;
        for (uint32_t i = 0; i < chars; ++i) {
            uint16_t u = 0;
            uint8_t b[2];
            // A unit cut in half by the end of the item is dropped, and the text before it is
            // kept.
            if (Read(b, 2) != 2) break;
            u = static_cast<uint16_t>(b[0] | (b[1] << 8));
            units.push_back(static_cast<char16_t>(u));
        }
        out = std::move(units);
    }
    return true;
}

bool PropItem::ReadFileTime(uint32_t& low, uint32_t& high) {
    uint32_t type = 0;
    ReadUInt32(type);
    // The type is checked before anything is assigned, so a mismatch leaves both outputs as they
    // were.
    if (type != kPropFileTime) return false;
    uint32_t l = 0, h = 0;
    ReadUInt32(l).ReadUInt32(h);
    low = l;
    high = h;
    return true;
}

// ---- PropSection

PropSection::PropSection(const PropSection& other) : formatId(other.formatId) {
    // Each entry is cloned, so the two sections own separate data; inserting at the current count
    // keeps the order.
    for (const PropEntry* e : other.Entries())
        entries_.Insert(std::make_unique<PropEntry>(*e), entries_.Count());
}

std::vector<const PropEntry*> PropSection::Entries() const {
    std::vector<const PropEntry*> out;
    for (PropEntry* e = entries_.First(); e; e = entries_.Next()) out.push_back(e);
    return out;
}

// Keeps the entries sorted by id with one entry per id, a later value replacing the earlier one.
// With ids 2, 4 and 8 present, id 5 goes in at index 2. Id 0 is ignored; the dictionary comes in
// as 0xFFFFFFFF and is stored under 0.
void PropSection::AddProperty(uint32_t id, std::span<const uint8_t> bytes) {
    if (id == 0) return;
    if (id == 0xFFFFFFFFu) id = 0;  // the dictionary
    auto entry = std::make_unique<PropEntry>(PropEntry{id, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    uint32_t i = 0;
    for (; i < entries_.Count(); ++i) {
        PropEntry* e = entries_.GetAt(i);
        if (e->id == id) {
            entries_.Replace(std::move(entry), i);
            return;
        }
        if (e->id > id) break;
    }
    entries_.Insert(std::move(entry), i);
}

bool PropSection::GetProperty(uint32_t id, PropItem& item) const {
    // Id 0 holds the dictionary, which has no type word and so cannot be read as a typed item.
    if (id == 0) return false;
    for (uint32_t i = 0; i < entries_.Count(); ++i) {
        const PropEntry* e = entries_.GetAt(i);
        if (e->id != id) continue;
        item.Clear();
        item.Write(e->bytes.data(), e->Size());
        // The write leaves the position at the end; the readers need it back at the type word.
        item.Seek(0);
        return true;
    }
    return false;
}

// A budget of a few times the stream's size leaves room for every honest property set.
static uint64_t ReadBudget(ITobStream& stream) {
    uint64_t size = 0;
    stream.GetSize(&size);
    // Many list entries may point at the same large value and each would get its own copy, so
    // bounding single values is not enough. A stream of 10000 bytes may have 105536 bytes copied
    // in all.
    return 4 * size + 0x10000;
}

void PropSection::Read(ITobStream& stream) {
    uint64_t budget = ReadBudget(stream);
    Read(stream, budget);
}

// Expects the stream at the section's size word, because property offsets count from there. Damage
// or a spent budget ends the loop, but the properties stored so far remain.
void PropSection::Read(ITobStream& stream, uint64_t& budget) {
    StreamReader r(stream);
    uint64_t start = r.Tell();
    uint32_t sectionSize = r.U32();
    uint32_t count = r.U32();
    // Each property needs 8 bytes of the list.
    count = static_cast<uint32_t>(std::min<uint64_t>(count, r.Left() / 8));
    for (uint32_t k = 0; k < count && !r.ended; ++k) {
        uint32_t id = r.U32();
        uint32_t offset = r.U32();
        // The next id and offset pair starts here; reading the value moves the stream away from
        // it.
        uint64_t back = r.Tell();
        uint64_t at = start + offset;
        if (at >= r.size) {
            r.SeekTo(back);
            continue;
        }
        r.SeekTo(at);
        if (id == 0) {
            uint32_t entries = r.U32();
            entries = static_cast<uint32_t>(std::min<uint64_t>(entries, r.Left() / 8));
            // The dictionary stores no total size, so its names are walked to find the end. One
            // name of 6 bytes makes 4 + 4 + 4 + 6 = 18 bytes, which are then read again as a
            // block.
            for (uint32_t j = 0; j < entries && r.Left() > 0 && !r.ended; ++j) {
                r.U32();
                uint32_t length = r.U32();
                r.SeekTo(r.Tell() + std::min<uint64_t>(length, r.Left()));
            }
            uint64_t end = r.Tell();
            if (end - at > budget) break;
            budget -= end - at;
            std::vector<uint8_t> bytes;
            r.SeekTo(at);
            if (!r.Value(bytes, end - at)) break;
            // `AddProperty` drops a plain 0, so the dictionary has to go in under this id.
            AddProperty(0xFFFFFFFFu, bytes);
        } else {
            uint32_t type = r.U32();
            int64_t size = ValueSize(type, r);
            if (size >= 0 && static_cast<uint64_t>(size) + 4 > budget) break;
            // A type that is not kept gives -1 and just this property is skipped. For type 3 the
            // size is 4, so 8 bytes are stored with the type word.
            if (size >= 0) {
                budget -= static_cast<uint64_t>(size) + 4;
                std::vector<uint8_t> bytes;
                r.SeekTo(at);
                if (!r.Value(bytes, static_cast<uint64_t>(size) + 4)) break;
                AddProperty(id, bytes);
            }
        }
        r.SeekTo(back);
    }
    r.SeekTo(start + sectionSize);
}

// ---- PropSetReader

PropSetReader::PropSetReader(CompoundStorage& storage, std::string_view streamName) {
    auto s =
        storage.OpenStream(streamName, static_cast<uint16_t>(kModeRead | kModeWrite | kModeShareExclusive));
    s->SetByteOrder(0xFFFF);
    if (s->IsValid()) ownStream_ = CIStream::Make(std::move(s));
    valid_ = true;
}

// Commits just the stream that the constructor opened; one passed to `Read` is left to its owner.
PropSetReader::~PropSetReader() {
    if (ownStream_) ownStream_->Commit(0);
}

// Returns the number of sections read, 0 for a null stream. Sections from an earlier call are
// dropped first.
uint32_t PropSetReader::Read(ITobStream* stream) {
    sections_.Clear();
    if (!stream) return 0;
    StreamReader r(*stream);
    byteOrder = r.U16();
    format = r.U16();
    systemVersion = r.U16();
    systemKind = r.U16();
    r.Bytes(classId.data(), 16);
    uint32_t count = r.U32();
    // A list entry takes 20 bytes, a 16-byte format id and a 4-byte offset, so 100 bytes left
    // allow at most 5 sections.
    count = static_cast<uint32_t>(std::min<uint64_t>(count, r.Left() / 20));
    uint64_t budget = ReadBudget(*stream);
    uint32_t read = 0;
    for (; read < count; ++read) {
        auto section = std::make_unique<PropSection>();
        r.Bytes(section->formatId.data(), 16);
        uint32_t offset = r.U32();
        if (r.ended) break;
        uint64_t back = r.Tell();
        // Section offsets count from the start of the stream. A section whose offset lies past the
        // end is still added and counted, but stays empty.
        if (offset < r.size) {
            r.SeekTo(offset);
            section->Read(*stream, budget);
        }
        sections_.Insert(std::move(section), sections_.Count());
        r.SeekTo(back);
    }
    return read;
}

bool PropSetReader::GetProperty(uint32_t id, PropItem& item) const {
    // Sections are searched in stream order, so the first one holding the id wins.
    for (uint32_t i = 0; i < sections_.Count(); ++i)
        if (sections_.GetAt(i)->GetProperty(id, item)) return true;
    return false;
}

bool PropSetReader::GetString(uint32_t id, std::u16string& out) const {
    PropItem item;
    if (!GetProperty(id, item)) return false;
    // Reading into a local string leaves `out` unchanged when the property has another type.
    std::u16string s;
    if (!item.ReadString(s)) return false;
    out = std::move(s);
    return true;
}

bool PropSetReader::GetFileTime(uint32_t id, uint32_t& low, uint32_t& high) const {
    PropItem item;
    return GetProperty(id, item) && item.ReadFileTime(low, high);
}

}  // namespace pptimport
