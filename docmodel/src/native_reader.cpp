/*
 * Loads a native document or a shape library from a byte buffer into a CVelmarDoc. The document
 * path reads a 256-byte header, the info chunk, default text styles and custom shows in order,
 * then jumps to the slides by a stored offset and ends with a tail of master, item and font
 * chunks. Pages, objects and nested objects are read by descending calls that share the file
 * bytes, the version and a budget for nested data. Records of older versions are first rearranged
 * into the current byte image, so that one set of field readers serves them all. The version must
 * be known before any record is read, and stored font codes are mapped only after the tail has
 * delivered the file's fonts.
 */
#include "docmodel/native_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "docmodel/context.h"
#include "docmodel/designs.h"
#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"
#include "docmodel/src/image_list.h"
#include "docmodel/src/old_pictures.h"
#include "platform/byte_cursor.h"
#include "platform/codepage.h"

namespace docmodel {

using platform::ByteReader;

// Both Run and RunLibrary call this before they look at the header, so the remap table, style
// limit and compatibility flag of an earlier file cannot act on the next one.
void NativeFileExtras::Reset() {
    header = {};
    info = {};
    version = 0;
    magic = 0;
    compatibility = false;
    styleRemap.clear();
    styleLimit = 0;
}

namespace {

constexpr uint16_t kTagTextStyles = 320;
constexpr uint16_t kTagCustomShows = 740;
constexpr uint16_t kTagSlide = 220;
constexpr uint16_t kTagMaster = 230;
constexpr uint16_t kTagItem = 250;
constexpr uint16_t kTagFont = 260;
constexpr uint16_t kTagEnd = 990;
constexpr uint16_t kTagObject = 112;
constexpr uint16_t kTagMember = 113;
// A head is a 16-bit tag and a 32-bit length, and the length counts these six bytes too. A walk
// therefore steps by the length alone, while a body holds the length minus 6.
constexpr size_t kHeadSize = 6;
constexpr size_t kInfoSize = 1528;
constexpr size_t kItemHeadSize = 524;
constexpr size_t kOldStyleSize = 560;
// Twelve bytes of fields and then 260 bytes for a face name. The current attribute stores a font
// number instead of the name, which is why fields after an attribute stand at lower offsets in the
// current layouts.
constexpr size_t kOldAttributeSize = 272;
// Parts of a page that ReadPage takes over. Slides pass 0x3F0 and masters 0x321, which leaves out
// timing, note and animation and keeps the layers. kMasterKind is a mask of the kSchemes and
// kHeaderFooter bits and is met by either one.
constexpr unsigned kKeepLayers = 0x001, kTiming = 0x010, kSchemes = 0x020, kNote = 0x040, kAnimation = 0x080,
                   kHeaderFooter = 0x100, kMasterKind = 0x120, kPageStyles = 0x200;

// Little-endian access to an image held in a byte buffer.
uint16_t Get16(const std::vector<uint8_t>& b, size_t o) {
    // Offsets are not checked in these helpers. Callers use buffers from Block or of a fixed size,
    // which keep their full length even when the file ends early.
    return static_cast<uint16_t>(b[o] | (b[o + 1] << 8));
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t o) {
    return static_cast<uint32_t>(b[o]) | (static_cast<uint32_t>(b[o + 1]) << 8) |
           (static_cast<uint32_t>(b[o + 2]) << 16) | (static_cast<uint32_t>(b[o + 3]) << 24);
}
void Put16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Zero(std::vector<uint8_t>& b, size_t o, size_t n) {
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(o), n, uint8_t{0});
}
// The two buffers must be different ones when their ranges overlap, which is why old layouts are
// copied aside before fields are moved.
void Move(std::vector<uint8_t>& dst, size_t to, const std::vector<uint8_t>& src, size_t from, size_t n) {
    std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(from), n,
                dst.begin() + static_cast<std::ptrdiff_t>(to));
}

// Uses one to four bytes by the size of the code point: 0xE9 takes the second branch and gives C3
// A9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        // A high unit counts as half of a pair only when a low unit follows. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step skips the second unit.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Used where a fill's data is not read from the file. Counts and lengths go to zero together with
// the data, so no fill claims bytes it does not hold.
void ClearFillOwnedData(FillRecord& fill) {
    if (auto* g = std::get_if<GradientFill>(&fill.body)) {
        g->stopCount = 0;
        g->stops.reset();
    } else if (auto* p = std::get_if<PictureFill>(&fill.body)) {
        p->length = 0;
        p->data.reset();
    } else if (auto* pat = std::get_if<PatternFill>(&fill.body)) {
        pat->fileName.reset();
    }
}

// The first six bytes of a chunk. The length comes straight from the file, so walks must test it
// before they step by it.
struct ChunkHead {
    uint16_t tag = 0;
    uint32_t length = 0;
};

// Reads one file, held whole in memory. The document and the extras are held by reference and must
// outlive the reader; Run or RunLibrary sets the version that the other methods branch on.
class NativeReader {
  public:
    // The budget is taken from file_, not from the parameter, which has been moved from by then.
    // This relies on file_ being declared before readBudget_, as members are initialised in that
    // order.
    NativeReader(CVelmarDoc& doc, NativeFileExtras& extras, std::vector<uint8_t> bytes,
                 NativeProgress* progress)
        : doc_(doc), x_(extras), file_(std::move(bytes)), progress_(progress), readBudget_(file_.size()) {}

    int Run(int mode);
    int RunLibrary();

  private:
    // Positions are 64-bit, so adding a stored 32-bit offset goes past the end of the file and is
    // noticed there instead of wrapping round to a low position.
    uint64_t size() const { return file_.size(); }
    // The comparison subtracts instead of adding pos and n, so a huge n cannot overflow. With a
    // size of 100 and pos 90, n = 20 fails because only 10 bytes are left.
    bool Fits(uint64_t pos, uint64_t n) const { return pos <= size() && n <= size() - pos; }
    // A zero-filled copy of n bytes at pos; whatever the file lacks stays zero.
    std::vector<uint8_t> Block(uint64_t pos, size_t n) const {
        std::vector<uint8_t> b(n, 0);
        if (pos < size()) {
            const size_t have = static_cast<size_t>(std::min<uint64_t>(n, size() - pos));
            std::copy_n(file_.begin() + static_cast<std::ptrdiff_t>(pos), have, b.begin());
        }
        return b;
    }
    // A view into file_, not a copy, and shorter than n where the file ends first. Callers that
    // need all n bytes test Fits beforehand.
    ByteReader At(uint64_t pos, uint64_t n) const {
        if (pos >= size()) return ByteReader({});
        const uint64_t have = std::min<uint64_t>(n, size() - pos);
        return ByteReader(std::span<const uint8_t>(file_.data() + pos, static_cast<size_t>(have)));
    }
    // False when the 6 bytes are not there.
    bool Head(uint64_t pos, ChunkHead& head) const {
        if (!Fits(pos, kHeadSize)) return false;
        ByteReader r = At(pos, kHeadSize);
        head.tag = r.u16();
        head.length = r.u32();
        return true;
    }
    // A chunk that runs past the end of the file, or a head the file no longer holds, marks the
    // document as cut short; what was read stays.
    void MarkIfPastEnd(uint64_t pos, uint64_t length) {
        if (!Fits(pos, length)) doc_.SetCutShort(true);
    }
    // Progress is optional. The upper bound is the last byte's position, and the max keeps it at 0
    // for an empty file.
    void Report(uint64_t pos) {
        if (progress_)
            progress_->Report(0, static_cast<int>(std::max<uint64_t>(size(), 1) - 1), static_cast<int>(pos),
                              1);
    }

    uint64_t ReadFillData(uint64_t base, FillRecord& fill, uint32_t pointer);
    uint64_t ReadSized(uint64_t base, uint32_t pointer, int32_t& length,
                       std::optional<std::vector<uint8_t>>& data);
    uint64_t ReadMedia(uint64_t base, MediaReference& media, const Slots& slots);
    uint64_t ReadStyleEntries(uint64_t pos, TextStyleTable& table, int n);
    uint64_t ReadStyleEntry(uint64_t pos, TextStyleRecord& entry);
    void ConvertOldAttribute(const std::vector<uint8_t>& old, size_t at, std::vector<uint8_t>& img,
                             size_t to);
    bool ReadText(uint64_t recStart, int32_t length, uint32_t pointer, TextBody& text);
    std::optional<TextAttribute> ReadAttribute(uint64_t recStart, uint32_t pointer);
    std::vector<PathPoint> ReadPoints(uint64_t pos, int count);
    uint64_t ReadPage(PageRecord& page, uint64_t body, uint64_t base, unsigned flags, int masterIndex);
    int ReadObject(uint64_t recStart, uint64_t chunkEnd, ObjectRecord& obj, int depth);
    ObjectPtr ReadNested(uint64_t recStart, uint64_t chunkEnd, uint32_t offset, int depth, bool* failed);
    ObjectPtr ReadNestedAt(uint64_t parentRec, uint64_t start, uint64_t chunkEnd, int depth, bool* failed);
    // The bytes at pos, at most n, as far as the file has them.
    std::vector<uint8_t> Bytes(uint64_t pos, uint64_t n) const {
        if (pos >= size()) return {};
        return Block(pos, static_cast<size_t>(std::min<uint64_t>(n, size() - pos)));
    }
    void ReadKindData(uint64_t recStart, uint64_t chunkEnd, ObjectRecord& obj, const ObjectSlots& s,
                      int depth, int& result);
    void ReadPicture(uint64_t recStart, ObjectRecord& obj, const ObjectSlots& s,
                     const std::vector<uint8_t>* oldImage);
    void ReadSubRecords(uint64_t recStart, ObjectRecord& obj, const ObjectSlots& s);
    void ReadTextLayout(uint64_t recStart, uint32_t offset, ObjectRecord& obj);
    void ReadCustomShows(uint64_t pos);
    void ReadTail(uint64_t pos, uint64_t& stop);
    void ReadItem(uint64_t body, uint64_t length);
    void RebuildOldMasters();
    void ReadLibraryPage(PageRecord& page, uint64_t body);
    // The page's object chunks from position; where the walk ended.
    uint64_t ReadPageObjects(PageRecord& page, uint64_t position, int32_t count);
    // Stored face codes of an object's text attributes (and its table cells') into the working table.
    void MapAttributeFonts(ObjectRecord& obj);

    CVelmarDoc& doc_;
    NativeFileExtras& x_;
    std::vector<uint8_t> file_;
    NativeProgress* progress_;
    // The version from header offset 228, 0 until the header is read. Record sizes, field places
    // and defaults throughout the class depend on it.
    uint16_t v_ = 0;
    bool fileFonts_ = false;  // the file stores language-font entries of its own
    // Bytes of nested objects and table cells still to be read. Each takes its own bytes in a sound
    // file, so no more than the file holds are read, however often damaged offsets point at one chunk.
    uint64_t readBudget_;
    // A refused request costs nothing and the caller treats the data as absent. In a 1000-byte
    // file three references to one 400-byte table leave 600, then 200, and the third is refused.
    bool Spend(uint64_t n) {
        if (n > readBudget_) return false;
        readBudget_ -= n;
        return true;
    }
};

// The pointer counts from base, which differs by caller: an object's record start, a page's base
// or the end of a style entry. The result is the number of owned bytes read, 0 for none, and
// ReadStyleEntry uses it to find the next entry.
uint64_t NativeReader::ReadFillData(uint64_t base, FillRecord& fill, uint32_t pointer) {
    uint64_t read = 0;
    if (auto* g = std::get_if<GradientFill>(&fill.body)) {
        // The stops are one block of fixed size, whatever the count says. If it is not there, the
        // count is zeroed so that count and stops agree.
        if (g->stopCount > 0 && pointer != 0 && Fits(base + pointer, kGradientStopsSize)) {
            GradientStops stops;
            ByteReader r = At(base + pointer, kGradientStopsSize);
            ReadGradientStops(r, stops);
            g->stops = stops;
            read = kGradientStopsSize;
        } else {
            g->stopCount = 0;
            g->stops.reset();
        }
    } else if (auto* p = std::get_if<PictureFill>(&fill.body)) {
        read = ReadSized(base, pointer, p->length, p->data);
    } else if (auto* pat = std::get_if<PatternFill>(&fill.body)) {
        pat->fileName.reset();  // the stored pointer refers to nothing the file holds
    }
    // Before 801 a fill for which no owned data was read gets alpha 0; one whose stops or picture
    // were read keeps the value it has.
    if (read == 0 && v_ < 801) SetFillAlpha(&fill, 0);
    return read;
}

// The length comes in as the stored number and goes out as the number of bytes held, so it is 0
// exactly when data is empty. The result is the same number, for callers that add up what they
// consumed.
uint64_t NativeReader::ReadSized(uint64_t base, uint32_t pointer, int32_t& length,
                                 std::optional<std::vector<uint8_t>>& data) {
    // A block the file cannot hold is absent: nothing is allocated for a size read from the file.
    if (length > 0 && pointer != 0 && Fits(base + pointer, static_cast<uint64_t>(length))) {
        data = Block(base + pointer, static_cast<size_t>(length));
        return static_cast<uint64_t>(length);
    }
    length = 0;
    data.reset();
    return 0;
}

// Returns the bytes taken by the path buffer and the data together. ReadSubRecords steps over one
// reference's data to the next by this number.
uint64_t NativeReader::ReadMedia(uint64_t base, MediaReference& m, const Slots& slots) {
    uint64_t read = 0;
    if (slots.pointers[0] != 0) {
        std::u16string path;
        ByteReader r = At(base + slots.pointers[0], kPathBufferSize);
        ReadPathBuffer(r, path);
        m.path = path;
        // The path stands in a buffer of fixed size, so the whole buffer counts however short the
        // path is.
        read += kPathBufferSize;
    }
    return read + ReadSized(base, slots.pointers[1], m.dataLength, m.data);
}

// Turns a 272-byte attribute at old[at] into the current form at img[to]. The words at 0, 2, 6 and
// 10 close up to 0, 2, 4 and 6, the face name becomes a number at 8, and the rest stays zero.
void NativeReader::ConvertOldAttribute(const std::vector<uint8_t>& old, size_t at, std::vector<uint8_t>& img,
                                       size_t to) {
    Zero(img, to, kTextAttributeSize);
    Put16(img, to + 0, Get16(old, at + 0));
    Put16(img, to + 2, Get16(old, at + 2));
    Put16(img, to + 4, Get16(old, at + 6));
    Put16(img, to + 6, Get16(old, at + 10));
    std::string face;
    // The name ends at its zero byte or at the end of the old attribute, so a name without a
    // terminator cannot run into the next field.
    for (size_t i = at + 12; i < at + kOldAttributeSize && old[i] != 0; ++i)
        face.push_back(static_cast<char>(old[i]));
    uint16_t set = 0;
    // The context's hook turns the face name into a number of the document's own font table.
    // Without the hook the number is 0.
    if (const auto& add = doc_.context().native.addFontFaceSet) set = add(doc_, face);
    Put16(img, to + 8, set);
}

// Style entries are taken field by field: the places the field readers skip stay zero.
void ClearColourPlaces(std::vector<uint8_t>& img, size_t at) {
    const uint8_t kind = img[at + 4];
    // The six bytes at +8 are kept for colour kinds 2, 4 and 8 and cleared for the others, so
    // leftover bytes in the file do not reach the record.
    if (kind != 2 && kind != 4 && kind != 8) Zero(img, at + 8, 6);
}

// Clears what a fill of the given type does not use. An unknown type, say 9, keeps just its two
// type bytes.
void ClearFillPlaces(std::vector<uint8_t>& img, size_t at) {
    const uint16_t type = Get16(img, at);
    // Leading bytes kept for each type. Types 3 and 5 keep 48 and 60, which takes in their data
    // pointers at 44 and 56; ReadStyleEntry still needs those after the clearing.
    static constexpr size_t kReadUpTo[] = {2, 20, 42, 48, 36, 60};
    const size_t keep = type < 6 ? kReadUpTo[type] : 2;
    Zero(img, at + keep, kFillRecordSize - keep);
    if (type >= 1 && type <= 5) ClearColourPlaces(img, at + 2);
    if (type >= 2 && type <= 5) ClearColourPlaces(img, at + 16);
}

// Works on offsets of the current layout, so an old entry must be converted first. The fills at 76
// and 160 are the two whose data ReadStyleEntry loads.
void ClearStylePlaces(std::vector<uint8_t>& img) {
    ClearColourPlaces(img, 44 + 10);
    Zero(img, 44 + 24, 8);
    ClearFillPlaces(img, 76);
    ClearFillPlaces(img, 160);
    ClearColourPlaces(img, 224 + 22);
    Zero(img, 224 + 36, 4);
    Zero(img, 268, 40);
}

// Reads one style and the fill data that follows it. The result is the distance from pos to the
// next entry, which varies with that data, so entries cannot be reached by index.
uint64_t NativeReader::ReadStyleEntry(uint64_t pos, TextStyleRecord& entry) {
    const size_t stored = v_ >= 790 ? kTextStyleSize : kOldStyleSize;
    std::vector<uint8_t> img = Block(pos, kTextStyleSize);
    if (v_ < 790) {
        const std::vector<uint8_t> old = Block(pos, kOldStyleSize);
        ConvertOldAttribute(old, 140, img, 140);
        // The first 140 bytes are the same in both layouts. The attribute there shrinks from 272
        // bytes to 20, so what followed it at 412 now belongs at 160.
        Move(img, 160, old, 412, 64 + 40 + 4);
    }
    ClearStylePlaces(img);
    // Fill pointers are stored offsets: take them before the typed record forgets them.
    const uint32_t ptrA = Get32(img, 76 + 44), ptrB = Get32(img, 160 + 44);
    // Type 5 keeps its data pointer at +56 and type 3 at +44. For other types the result is 0,
    // which ReadFillData takes as no data.
    auto pointerOf = [&](size_t off, uint32_t gradientPtr) {
        const uint16_t type = Get16(img, off);
        return type == 5 ? Get32(img, off + 56) : type == 3 ? gradientPtr : 0u;
    };
    const uint32_t fillA = pointerOf(76, ptrA), fillB = pointerOf(160, ptrB);
    // An entry whose word at 34 is not 1 gets it set, with two values worked out from the word at
    // 266: for 20 they are 120 and 125.
    if (static_cast<int16_t>(Get16(img, 34)) != 1) {
        Put16(img, 34, 1);
        const uint32_t lines = Get16(img, 266) * 6u;
        Put32(img, 36, lines);
        Put32(img, 40, lines + 5);
    }
    uint16_t para = Get16(img, 226);
    if (para == 0) {
        para = 9;
    } else {
        // Keeps the known bits and makes sure that each of the two groups, 0x307 and 0x038, has
        // one set. 0x010 has none of the first group and becomes 0x011; a plain 0 above gets both
        // defaults, 0x001 and 0x008, as 9.
        para &= 0x33F;
        if ((para & 0x307) == 0) para |= 0x001;
        if ((para & 0x038) == 0) para |= 0x008;
    }
    Put16(img, 226, para);
    // Offset 144 is the word at 4 of the attribute at 140, the same word that ReadAttribute sets
    // to 100 for these versions.
    if (v_ < 786) Put16(img, 144, 100);
    ByteReader r(img);
    ReadTextStyle(r, entry);
    // The next entry starts where the last read of its fills' data ended.
    const uint64_t base = pos + stored;
    // Without fill data the next entry follows directly. Otherwise the end of the second fill's
    // data, if it has any, replaces that of the first.
    uint64_t end = base;
    if (const uint64_t n = ReadFillData(base, entry.fillA, fillA)) end = base + fillA + n;
    if (const uint64_t n = ReadFillData(base, entry.fillB, fillB)) end = base + fillB + n;
    return end - pos;
}

// Replaces the table's entries and returns the bytes they took, fill data included. A count of
// zero or less leaves the table empty.
uint64_t NativeReader::ReadStyleEntries(uint64_t pos, TextStyleTable& table, int n) {
    table.entries.clear();
    table.capacity = 0;
    if (n <= 0) return 0;
    // The limit must use the size stored in the file, not the current one: 5000 bytes left at 560
    // each allow 8 entries. The inner min keeps the subtraction from wrapping when pos lies past
    // the end.
    const size_t stored = v_ >= 790 ? kTextStyleSize : kOldStyleSize;
    // Never more entries than the rest of the file could hold.
    n = static_cast<int>(
        std::min<uint64_t>(static_cast<uint64_t>(n), (size() - std::min(pos, size())) / stored));
    // The capacity is rounded up to a multiple of 16, so 17 entries give 32.
    table.capacity = static_cast<uint16_t>((n + 15) / 16 * 16);
    table.entries.resize(static_cast<size_t>(n));
    uint64_t at = pos;
    for (auto& e : table.entries) at += ReadStyleEntry(at, e);
    return at - pos;
}

// The pointer counts from the start of the object's record, also for texts inside sub-records.
// False means that the text has been left empty with length 0.
bool NativeReader::ReadText(uint64_t recStart, int32_t length, uint32_t pointer, TextBody& text) {
    text.clear();
    // A negative or oversized length is no text (never the live-container mark).
    if (length <= 0 || pointer == 0 || !Fits(recStart + pointer, static_cast<uint64_t>(length))) {
        text.length = 0;
        return false;
    }
    text.length = length;
    text.bytes = Block(recStart + pointer, static_cast<size_t>(length));
    return true;
}

// No attribute comes back for pointer 0. Otherwise there is one even if the file ends inside it,
// since Block fills the gap with zeros.
std::optional<TextAttribute> NativeReader::ReadAttribute(uint64_t recStart, uint32_t pointer) {
    if (pointer == 0) return std::nullopt;
    std::vector<uint8_t> img = Block(recStart + pointer, kTextAttributeSize);
    if (v_ < 790) {
        const std::vector<uint8_t> old = Block(recStart + pointer, kOldAttributeSize);
        ConvertOldAttribute(old, 0, img, 0);
    }
    // Files before 786 get 100 in this word whatever they store. This follows the conversion,
    // which writes the whole attribute.
    if (v_ < 786) Put16(img, 4, 100);
    TextAttribute a;
    ByteReader r(img);
    docmodel::ReadTextAttribute(r, a);
    return a;
}

// The result has exactly count points, or none for a negative count. Callers pass a signed 16-bit
// count, so at most 32767 points are allocated even when the file ends sooner.
std::vector<PathPoint> NativeReader::ReadPoints(uint64_t pos, int count) {
    std::vector<PathPoint> pts(static_cast<size_t>(std::max(count, 0)));
    ByteReader r = At(pos, pts.size() * kPathPointSize);
    for (auto& p : pts) ReadPathPoint(r, p);
    return pts;
}

// The offset counts from the parent's record start. Zero, or a value that is negative when read as
// signed, means there is no nested object.
ObjectPtr NativeReader::ReadNested(uint64_t recStart, uint64_t chunkEnd, uint32_t offset, int depth,
                                   bool* failed) {
    if (failed) *failed = false;
    if (static_cast<int32_t>(offset) <= 0) return nullptr;
    return ReadNestedAt(recStart, recStart + offset, chunkEnd, depth, failed);
}

// A null result has two meanings that failed tells apart: it stays false when there is no
// acceptable chunk at start, and becomes true when the chunk was accepted but ReadObject refused
// its content.
ObjectPtr NativeReader::ReadNestedAt(uint64_t parentRec, uint64_t start, uint64_t chunkEnd, int depth,
                                     bool* failed) {
    if (failed) *failed = false;
    // In the test below a child has to start after its parent's record, so no chain of offsets can
    // lead back to an object being read. Spend stands last so that a chunk refused for another
    // reason does not use up the budget.
    ChunkHead head;
    // A nested chunk lies inside its parent, past the parent's record start, and within the depth limit.
    if (depth >= kMaxObjectNesting || start <= parentRec || start >= chunkEnd || !Head(start, head) ||
        head.tag != kTagMember || !Spend(kHeadSize + kObjectImageSize))
        return nullptr;
    // A length smaller than the head counts as the head alone, so the end cannot lie before the
    // content starts.
    const uint64_t end = head.length >= kHeadSize ? start + head.length : start + kHeadSize;
    if (end > chunkEnd) return nullptr;
    ObjectPtr obj = CreateDrawObject240();
    if (ReadObject(start + kHeadSize, end, *obj, depth + 1) != 0) {
        if (failed) *failed = true;
        return nullptr;
    }
    NumberObjects(*obj);
    return obj;
}

// Fills in what the typed record could not hold: path, values and frames. A non-null old image
// selects the layout of versions up to 773, whose offsets are taken from that image and not from
// the slots.
void NativeReader::ReadPicture(uint64_t recStart, ObjectRecord& obj, const ObjectSlots& s,
                               const std::vector<uint8_t>* old) {
    auto* d = obj.as<PictureData>();
    if (!d) return;
    if (old) {
        // The old layout holds one frame: header at 86, palette at 126 (count at 130), bits at 132.
        PictureFrame f;
        // Builds a current frame header from the old fields so that ReadPictureFrame can parse it:
        // 40 bytes as they stand, then the palette count and bit 0x100 of the word at 80.
        std::vector<uint8_t> fimg(kPictureFrameSize, 0);
        Move(fimg, 0, *old, 86, 40);
        Put16(fimg, 40, Get16(*old, 130));
        Put16(fimg, 42, (Get16(*old, 80) & 0x100) ? 0x100 : 0);
        ByteReader fr(fimg);
        ReadPictureFrame(fr, f);
        const int16_t palCount = static_cast<int16_t>(Get16(*old, 130));
        const uint32_t palPtr = Get32(*old, 126), bitsPtr = Get32(*old, 132);
        // The count is a signed word and each colour takes four bytes. A palette that does not fit
        // is left empty and the frame is still kept.
        if (palCount > 0 && static_cast<int32_t>(palPtr) > 0 && Fits(recStart + palPtr, palCount * 4ull)) {
            ByteReader pr = At(recStart + palPtr, palCount * 4ull);
            f.palette.resize(static_cast<size_t>(palCount));
            for (auto& c : f.palette) c = pr.u32();
        }
        // Rows are padded to 32 bits. A width of 10 at 24 bits makes 240 bits, (240 + 31) / 32 = 8
        // units and so 32 bytes a row, times the height.
        const uint64_t bits =
            f.width > 0 && f.height > 0 && f.bitCount > 0
                ? uint64_t(f.height) * ((uint64_t(f.bitCount) * uint64_t(f.width) + 31) / 32) * 4
                : 0;
        if (bitsPtr != 0 && bits > 0 && Fits(recStart + bitsPtr, bits))
            f.pixels = Block(recStart + bitsPtr, static_cast<size_t>(bits));
        // The old layout has its pixels in the object, so the path, the values and the item number
        // are emptied.
        d->frameCount = 1;
        d->flags = 0;
        d->frames = std::vector<PictureFrame>{std::move(f)};
        d->path.reset();
        d->values.clear();
        d->itemNumber = 0;
        return;
    }
    if (s.kind.pointers[3] != 0) {
        std::u16string path;
        ByteReader r = At(recStart + s.kind.pointers[3], kPathBufferSize);
        ReadPathBuffer(r, path);
        d->path = path;
    }
    const int16_t valueCount = static_cast<int16_t>(s.kind.counts[0]);
    if (valueCount > 0 && s.kind.pointers[1] != 0 && Fits(recStart + s.kind.pointers[1], valueCount * 4ull)) {
        ByteReader r = At(recStart + s.kind.pointers[1], valueCount * 4ull);
        d->values.resize(static_cast<size_t>(valueCount));
        for (auto& v : d->values) v = r.u32();
    }
    // Whether frames is set matters beyond this class: the functions in native_items.cpp use the
    // item number just for pictures without frames.
    d->frames.reset();
    if (d->frameCount > 0 && static_cast<int32_t>(s.kind.pointers[0]) > 0) {
        std::vector<PictureFrame> frames;
        uint64_t pos = recStart + s.kind.pointers[0];
        // Frames stand one behind the other, each header followed by its own pixels, so pos moves
        // by both. Palettes are found by their own offsets from the record start and do not move
        // it.
        for (int i = 0; i < d->frameCount && Fits(pos, kPictureFrameSize); ++i) {
            PictureFrame f;
            Slots fs;
            ByteReader r = At(pos, kPictureFrameSize);
            ReadPictureFrame(r, f, &fs);
            pos += kPictureFrameSize;
            const int16_t pal = static_cast<int16_t>(fs.counts[0]);
            if (pal > 0 && static_cast<int32_t>(fs.pointers[0]) > 0 &&
                Fits(recStart + fs.pointers[0], pal * 4ull)) {
                ByteReader pr = At(recStart + fs.pointers[0], pal * 4ull);
                f.palette.resize(static_cast<size_t>(pal));
                for (auto& c : f.palette) c = pr.u32();
            }
            // The stored pixel pointer merely tells that there are pixels. They are read from
            // directly behind the header, not from where the pointer says.
            if (fs.pointers[1] != 0 && f.width > 0 && f.height > 0) {
                const uint64_t bits =
                    uint64_t(f.height) * ((uint64_t(f.bitCount) * uint64_t(f.width) + 31) / 32) * 4;
                // Without its pixels the start of the next frame is unknown, so this frame and the
                // rest are dropped and the earlier ones stay.
                if (!Fits(pos, bits)) break;
                f.pixels = Block(pos, static_cast<size_t>(bits));
                pos += bits;
            }
            frames.push_back(std::move(f));
        }
        d->frames = std::move(frames);
    }
}

// Loads the data that belongs to the object's kind; offsets count from recStart. It leaves result
// alone unless the object cannot be used, and then sets kObjectNotAdded, which makes ReadObject
// give up.
void NativeReader::ReadKindData(uint64_t recStart, uint64_t chunkEnd, ObjectRecord& obj, const ObjectSlots& s,
                                int depth, int& result) {
    const Slots& k = s.kind;
    if (FillRecord* fill = ObjectFill(obj)) {
        // Polylines, pictures and the like read their own data below; every fill takes its owned data.
        ReadFillData(recStart, *fill, s.fill);
    }
    switch (obj.kind) {
        case 6: {
            auto* d = obj.as<PathData>();
            const int16_t count = static_cast<int16_t>(k.counts[0]);
            // A path needs at least two points. Fewer empty the data and refuse the whole object.
            if (count < 2) {
                d->points.clear();
                d->fill = FillRecord{};
                result = kObjectNotAdded;
                return;
            }
            // With a count but no pointer the path still gets that many default points, so the
            // count and the vector agree.
            d->points = static_cast<int32_t>(k.pointers[0]) > 0
                            ? ReadPoints(recStart + k.pointers[0], count)
                            : std::vector<PathPoint>(static_cast<size_t>(count));
            break;
        }
        case 9:
        case 15: {
            TextBody* text = nullptr;
            // Kinds 9 and 15 share the slots for text (0) and attribute (1). Slot 2 holds points
            // for kind 9 but a second fill for kind 15.
            uint32_t attrPtr = k.pointers[1];
            if (auto* d = obj.as<TextData>()) {
                text = &d->text;
                d->attr = ReadAttribute(recStart, attrPtr);
                const int16_t count = static_cast<int16_t>(k.counts[0]);
                // The point list exists from version 515 on and needs at least two points;
                // otherwise it is emptied.
                if (v_ >= 515 && count >= 2 && k.pointers[2] != 0) {
                    d->points.points = ReadPoints(recStart + k.pointers[2], count);
                } else {
                    d->points.word0 = 0;
                    d->points.points.clear();
                    if (v_ < 515) d->value196 = 1;
                }
            } else if (auto* b = obj.as<TextBoxData>()) {
                text = &b->text;
                b->attr = ReadAttribute(recStart, attrPtr);
                b->secondFill.reset();
                // The second fill is a record of its own with its own slots. Its data pointer
                // still counts from the object's record start, not from the fill.
                if (v_ >= 788 && static_cast<int32_t>(k.pointers[2]) > 0) {
                    FillRecord second;
                    Slots fs;
                    ByteReader r = At(recStart + k.pointers[2], kFillRecordSize);
                    ReadFillRecord(r, second, &fs);
                    ReadFillData(recStart, second, fs.pointers[0]);
                    b->secondFill = std::move(second);
                }
                // Text boxes from files before 789, or without a frame pointer, get a default
                // frame, so frame is set for each box read here.
                TextFrameRecord frame;
                if (v_ >= 789 && static_cast<int32_t>(k.pointers[3]) > 0) {
                    ByteReader r = At(recStart + k.pointers[3], kTextFrameSize);
                    ReadTextFrame(r, frame);
                }
                b->frame = frame;
            }
            // Taken out before ReadText runs, because that clears the text body, which holds the
            // stored length.
            const int32_t length =
                obj.kind == 9 ? obj.as<TextData>()->text.length : obj.as<TextBoxData>()->text.length;
            // In compatibility files, which Run recognises by magic and version, kind 9 objects
            // lose their text but keep their attribute and points.
            if (obj.kind == 9 && x_.compatibility) {
                text->clear();
                text->length = 0;
            } else {
                ReadText(recStart, length, k.pointers[0], *text);
            }
            break;
        }
        case 8:
            ReadPicture(recStart, obj, s, nullptr);
            break;
        case 10: {
            auto* d = obj.as<GroupData>();
            const int16_t count = static_cast<int16_t>(k.counts[0]);
            // Members follow one another from this offset, and each head's length leads to the
            // next. A member that is refused is left out without ending the walk.
            uint64_t position = k.pointers[0];
            for (int i = 0; i < count; ++i) {
                const uint64_t start = recStart + position;
                ChunkHead head;
                if (start >= chunkEnd || !Head(start, head)) break;
                if (ObjectPtr m = ReadNestedAt(recStart, start, chunkEnd, depth, nullptr))
                    d->members.push_back(std::move(m));
                // A length of zero or less would hold the walk in place or send it backwards.
                if (static_cast<int32_t>(head.length) <= 0) break;
                position += head.length;
            }
            if (v_ < 780) d->flagWord = d->mainPart = 0;
            // A group without one usable member is refused, and an enclosing group then leaves it
            // out as well.
            if (d->members.empty()) result = kObjectNotAdded;
            break;
        }
        case 12: {
            auto* d = obj.as<ArrayData>();
            // Negative counts become 0 before the multiplication; otherwise -2 by -3 would pass as
            // 6 cells. Three columns and two rows need 6 pairs of 32-bit values, 48 bytes.
            const int64_t cells =
                int64_t(std::max<int16_t>(d->grid.columns, 0)) * std::max<int16_t>(d->grid.rows, 0);
            if (k.pointers[1] != 0 && cells > 0 && Fits(recStart + k.pointers[1], uint64_t(cells) * 8)) {
                ByteReader r = At(recStart + k.pointers[1], uint64_t(cells) * 8);
                d->grid.offsets.resize(static_cast<size_t>(cells));
                // Braces guarantee evaluation from left to right, so the two reads keep the order
                // of the file. Function arguments would not promise that.
                for (auto& p : d->grid.offsets) p = {r.i32(), r.i32()};
            }
            bool failed = false;
            d->templ = ReadNested(recStart, chunkEnd, k.pointers[0], depth, &failed);
            break;
        }
        case 18: {
            auto* d = obj.as<TableData>();
            // The cells are charged to the budget as a whole before the vector grows, since
            // several tables could point at the same bytes.
            const int64_t cells = int64_t(std::max<int16_t>(d->columns, 0)) * std::max<int16_t>(d->rows, 0);
            if (k.pointers[0] == 0 || cells <= 0 ||
                !Fits(recStart + k.pointers[0], uint64_t(cells) * kTableCellSize) ||
                !Spend(uint64_t(cells) * kTableCellSize))
                break;
            d->cells.resize(static_cast<size_t>(cells));
            uint64_t pos = recStart + k.pointers[0];
            for (auto& cell : d->cells) {
                Slots cs;
                ByteReader r = At(pos, kTableCellSize);
                ReadTableCell(r, cell, &cs);
                pos += kTableCellSize;
                ReadFillData(recStart, cell.fill, cs.pointers[1]);
                cell.flags = static_cast<uint16_t>(cell.flags & ~0x1000);
                // Cell content is a nested object found from the table's record start. If it is
                // refused, the cell stays and has no content.
                cell.content = ReadNested(recStart, chunkEnd, cs.pointers[0], depth, nullptr);
            }
            break;
        }
        case 20: {
            auto* d = obj.as<ActionButtonData>();
            d->inner = ReadNested(recStart, chunkEnd, k.pointers[0], depth, nullptr);
            // Reading the inner group has just zeroed flagWord for this version, so the 1 can be
            // set only now, after ReadNested returns.
            if (d->inner && v_ < 780)
                if (auto* g = d->inner->as<GroupData>()) {
                    g->flagWord = 1;
                    g->mainPart = 0;
                }
            break;
        }
        case 21:
        case 22: {
            auto* d = obj.as<MediaData>();
            if (k.pointers[0] != 0) {
                std::u16string path;
                ByteReader r = At(recStart + k.pointers[0], kPathBufferSize);
                ReadPathBuffer(r, path);
                d->path = path;
            }
            // Slot 1 leads to the embedded bytes and slot 0 to the path. Either may be missing
            // without the object being refused.
            ReadSized(recStart, k.pointers[1], d->dataLength, d->data);
            break;
        }
        case 25: {
            auto* d = obj.as<OleData>();
            ReadSized(recStart, k.pointers[1], d->dataLength, d->data);
            break;
        }
        default:
            break;
    }
}

// Goes into table cells by itself. It must run once for each layout, after the font map is
// enabled, because a second run would map a number that has already been mapped.
void NativeReader::MapAttributeFonts(ObjectRecord& obj) {
    if (obj.textLayout)
        obj.textLayout->attr.fontSet = static_cast<uint16_t>(doc_.MapFontIndex(obj.textLayout->attr.fontSet, 1));
    if (auto* table = obj.as<TableData>())
        for (auto& cell : table->cells)
            if (cell.content) MapAttributeFonts(*cell.content);
}

// Brings four stored layouts (from 790, 775 to 789, 773 and 774, and older) to the current image
// and then parses that once. Shape libraries get no text layout.
void NativeReader::ReadTextLayout(uint64_t recStart, uint32_t offset, ObjectRecord& obj) {
    obj.textLayout.reset();
    if (offset == 0 || x_.magic == kShapeLibraryMagic) return;
    const uint64_t pos = recStart + offset;
    std::vector<uint8_t> img(kTextLayoutSize, 0);
    if (v_ >= 790) {
        img = Block(pos, kTextLayoutSize);
    } else if (v_ >= 775) {
        std::vector<uint8_t> f = Block(pos, 380);
        if (v_ < 789) {
            // The value at 12 is replaced by what 10000 leaves after it and the value at 4: with
            // 1000 and 7000 it becomes 2000. The line below does the same with 16 and 8.
            Put32(f, 12, 10000 - Get32(f, 4) - Get32(f, 12));
            Put32(f, 16, 10000 - Get32(f, 8) - Get32(f, 16));
            Put16(f, 2, 0);
        }
        if (v_ < 786) Put32(f, 26, 100);
        Move(img, 0, f, 0, 20);
        // The 272-byte attribute at 20 ends at 292, while the current one ends at 40, so the moves
        // after this one shift the later fields by 252 bytes.
        ConvertOldAttribute(f, 20, img, 20);
        Move(img, 40, f, 292, 14);
        Move(img, 54, f, 306, 40);
        Put32(img, 94, Get32(f, 346));
        Put32(img, 98, Get32(f, 350));
    } else {
        const bool small = v_ >= 773;
        std::vector<uint8_t> f = Block(pos, small ? 96 : 100);
        // The 96-byte form is first spread over a 100-byte block and then placed field by field.
        if (small) {
            std::vector<uint8_t> b(100, 0);
            Move(b, 0, f, 0, 86);
            Move(b, 90, f, 86, 8);
            Move(img, 0, b, 0, 12);
            Put32(img, 12, 10000 - Get32(b, 12) - Get32(b, 4));
            Put32(img, 16, 10000 - Get32(b, 16) - Get32(b, 8));
            Put16(img, 2, 6);
            Move(img, 20, b, 20, 34);
            Move(img, 54, b, 54, 24);
            Put16(img, 64, 0);
            Put32(img, 94, Get32(b, 78));
            Put32(img, 98, Get32(b, 82));
        } else {
            Put16(img, 0, Get16(f, 0));
            // These are signed 16-bit numbers, and the image wants 32 bits, so they are widened
            // with their sign. With 1000 here and 2500 at offset 10, the place at 12 gets 10000 -
            // 2500 - 1000 = 6500.
            const auto l = static_cast<int16_t>(Get16(f, 2)), t = static_cast<int16_t>(Get16(f, 6));
            Put32(img, 4, static_cast<uint32_t>(l));
            Put32(img, 8, static_cast<uint32_t>(t));
            Put32(img, 12, static_cast<uint32_t>(10000 - static_cast<int16_t>(Get16(f, 10)) - l));
            Put32(img, 16, static_cast<uint32_t>(10000 - static_cast<int16_t>(Get16(f, 14)) - t));
            Put16(img, 2, 7);
            Move(img, 20, f, 18, 20);
            Move(img, 40, f, 44, 14);
            Put32(img, 94, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Get16(f, 84)))));
            Put32(img, 98, Get32(f, 86));
            Put16(img, 72, 100);
        }
        // Both layouts before 775 store these 14 bytes once, and the current image has them in two
        // places.
        Move(img, 76, img, 40, 14);
    }
    // Files before 775 need no such step, as the 6 or 7 written at offset 2 above already has both
    // bits.
    if (v_ < 792 && v_ >= 775) img[2] |= 0x06;
    img[2] |= 0x10;
    if (v_ < 786) Put16(img, 24, 100);
    TextLayoutRecord layout;
    Slots ts;
    ByteReader r(img);
    docmodel::ReadTextLayout(r, layout, &ts);
    // The text pointer counts from the object's record and not from the layout, so recStart is
    // passed here and not pos.
    ReadText(recStart, static_cast<int32_t>(Get32(img, 94)), ts.pointers[0], layout.text);
    obj.textLayout = std::move(layout);
}

// Reads the optional records an object points to. Each one is reset first, so an offset of 0 or a
// version too old for it leaves it empty.
void NativeReader::ReadSubRecords(uint64_t recStart, ObjectRecord& obj, const ObjectSlots& s) {
    obj.effect.reset();
    if (v_ >= 778 && s.effect != 0) {
        const uint64_t pos = recStart + s.effect;
        ObjectEffectRecord e;
        ByteReader r = At(pos, kEffectRecordSize);
        ReadEffectRecord(r, e);
        // The effect reader hands back no slots, so the two media references inside the record, at
        // 14 and 60, are read a second time just for their pointers.
        Slots a, b;
        ByteReader ra = At(pos + 14, kMediaReferenceSize), rb = At(pos + 60, kMediaReferenceSize);
        MediaReference ignored;
        ReadMediaReference(ra, ignored, &a);
        ReadMediaReference(rb, ignored, &b);
        const uint64_t base = pos + kEffectRecordSize;
        // The media data follows the effect record. The second reference counts its offsets from
        // the end of the first one's data, so the first must be read before it.
        const uint64_t used = ReadMedia(base, e.a.media, a);
        ReadMedia(base + used, e.b.media, b);
        obj.effect = std::move(e);
    }
    obj.actions.reset();
    if (v_ >= 777 && s.actions != 0) {
        ByteReader h = At(recStart + s.actions, kActionTableHeadSize);
        const int32_t count = h.i32();
        const uint32_t entries = h.u32();
        if (count > 0) {
            ObjectActionTable table;
            // The table head gives the offset of the entries from the object's record start, not
            // from the head itself.
            uint64_t pos = recStart + entries;
            for (int32_t i = 0; i < count && Fits(pos, kActionEntrySize); ++i) {
                ActionEntry e;
                Slots ms;
                ByteReader r = At(pos, kActionEntrySize);
                ReadActionEntry(r, e, &ms);
                // An entry is followed by its media data, so the step to the next entry is the
                // entry size plus what ReadMedia consumed.
                uint64_t used = kActionEntrySize;
                if (v_ >= 778) {
                    used += ReadMedia(pos, e.media, ms);
                } else {
                    e.media = MediaReference{};
                }
                table.entries.push_back(std::move(e));
                pos += used;
            }
            obj.actions = std::move(table);
        }
    }
    obj.transform.reset();
    if (s.transform != 0) {
        ObjectTransform t;
        Slots ts;
        ByteReader r = At(recStart + s.transform, kTransformSize);
        docmodel::ReadTransform(r, t, &ts);
        // Flags without either bit of 0x30 mean nothing when there is no rotation or skew. They
        // are cleared here so that the test further down can drop a transform that does nothing.
        if ((t.flags & 0x30) == 0 && t.rotation == 0 && t.skewX == 0 && t.skewY == 0) t.flags = 0;
        const int32_t shadowAt = static_cast<int32_t>(ts.pointers[0]);
        if (v_ >= 515 && shadowAt > 0) {
            ShadowRecord sh;
            Slots ss;
            ByteReader sr = At(recStart + static_cast<uint32_t>(shadowAt), kShadowSize);
            ReadShadow(sr, sh, &ss);
            const int32_t itemsAt = static_cast<int32_t>(ss.pointers[0]);
            const int n = static_cast<uint16_t>(ss.counts[0]);
            // The items, 32 bytes each, must lie behind the shadow record and inside the file.
            // Otherwise the shadow is kept without items.
            if (itemsAt > shadowAt && n > 0 && Fits(recStart + static_cast<uint32_t>(itemsAt), n * 32ull)) {
                ByteReader ir = At(recStart + static_cast<uint32_t>(itemsAt), n * 32ull);
                sh.items.resize(static_cast<size_t>(n));
                for (auto& item : sh.items) ir.bytes(item);
            }
            t.shadow = std::move(sh);
        }
        // A transform is stored only if it has an effect: flags 0x01 with no rotation, skew or
        // shadow ends up as no transform at all.
        if (t.flags != 0 || t.rotation != 0 || t.skewX != 0 || t.skewY != 0 || t.shadow)
            obj.transform = std::move(t);
    }
    obj.link.reset();
    if (s.link != 0) {
        LinkInfo l;
        Slots ls;
        ByteReader r = At(recStart + s.link, kLinkInfoSize);
        ReadLinkInfo(r, l, &ls);
        // The number of sites the stored block has room for, as opposed to siteCount, the number
        // in use. The vector gets the full room, and sites beyond siteCount keep their default
        // values.
        const int16_t room = static_cast<int16_t>(ls.counts[0]);
        if (l.siteCount <= 0 || room <= 0) {
            l.siteCount = 0;
        } else {
            // Room is allocated by the site count; never more are read than it holds.
            l.siteCount = std::min(l.siteCount, room);
            l.sites.resize(static_cast<size_t>(room));
            ByteReader sr = At(recStart + ls.pointers[0], static_cast<uint64_t>(l.siteCount) * 8);
            for (int i = 0; i < l.siteCount; ++i) l.sites[static_cast<size_t>(i)] = {sr.i32(), sr.i32()};
        }
        const int16_t capacity = static_cast<int16_t>(ls.counts[1]);
        if (l.connectionCount <= 0 || capacity <= 0) {
            l.connectionCount = 0;
        } else {
            // Room is made in steps of four, so 5 connections give 8 entries, of which the first 5
            // are read.
            l.connections.resize(static_cast<size_t>((l.connectionCount + 3) / 4 * 4));
            ByteReader cr =
                At(recStart + ls.pointers[1], static_cast<uint64_t>(l.connectionCount) * kLinkEntrySize);
            for (int i = 0; i < l.connectionCount; ++i)
                ReadLinkEntry(cr, l.connections[static_cast<size_t>(i)]);
        }
        obj.link = std::move(l);
    }
    ReadTextLayout(recStart, s.textLayout, obj);
}

// Patches the raw image for the file's version, parses it, then adds the kind's data and the
// sub-records. Any result but 0 means the object is partly filled and has to be dropped, as both
// callers do.
int NativeReader::ReadObject(uint64_t recStart, uint64_t chunkEnd, ObjectRecord& obj, int depth) {
    std::vector<uint8_t> img = Block(recStart, kObjectImageSize);
    const uint16_t kind = Get16(img, 0);
    // Keeps the low 15 bits of this value for kinds 9 and 15: 0x00018005 becomes 5.
    if (v_ < 789 && (kind == 9 || kind == 15)) Put32(img, 176, Get32(img, 176) & 0x7FFF);
    if (v_ < 791 && kind == 24) {
        std::array<int16_t, 8> adjust{};
        // Eight 16-bit values grow to 32 bits in the same place. All are collected first, because
        // writing the first one wide would overwrite the second.
        for (size_t i = 0; i < 8; ++i) adjust[i] = static_cast<int16_t>(Get16(img, 204 + 2 * i));
        for (size_t i = 0; i < 8; ++i) Put32(img, 204 + 4 * i, static_cast<uint32_t>(int32_t{adjust[i]}));
    }
    if (kind == 17) {
        Put32(img, 180, 0);
        Put16(img, 184, 0);
    }
    if (kind == 25) {
        Put32(img, 80, 0);
        // Record offset 92 is where OleItemId looks, so an OLE object from a file before 800
        // starts out with no item.
        if (v_ < 800) Put32(img, 92, 0);
    }
    std::vector<uint8_t> oldPicture;
    if (kind == 8) {
        if (v_ <= 773) {
            // The full image is kept aside: ReadPicture takes the old frame header, palette and
            // pixel offsets from it after this area has been cleared and laid out anew.
            oldPicture = img;
            Zero(img, 80, 160);
            Move(img, 80, oldPicture, 80, 2);
            Move(img, 164, oldPicture, 136, 64);
            Put16(img, 82, 1);
            Move(img, 88, oldPicture, 90, 4);
            Move(img, 92, oldPicture, 94, 4);
        }
        if (v_ < 800) {
            // These are the four crop margins that PictureCropMargins reads. Files before 800
            // start with none.
            for (size_t o : {116u, 120u, 124u, 128u}) Put32(img, o, 0);
            img[132] = img[133] = img[134] = 0;
        }
        Put16(img, 114, 0);
        Put32(img, 106, 0);
        // The picture flags are not taken from the file, so the bit that makes AddBinaryReferences
        // pass over a picture is off after reading.
        Put16(img, 158, 0);
    }
    ObjectSlots s;
    ByteReader r(img);
    docmodel::ReadObjectRecord(r, obj, false, &s);
    if (kind == 0 || kind > 25 || !IsKindKnown(kind)) return kObjectNotAdded;
    int result = 0;
    // An old picture does not go through ReadKindData, so its fill data has to be loaded here.
    if (kind == 8 && !oldPicture.empty()) {
        ReadPicture(recStart, obj, s, &oldPicture);
        if (FillRecord* f = ObjectFill(obj)) ReadFillData(recStart, *f, s.fill);
    } else {
        ReadKindData(recStart, chunkEnd, obj, s, depth, result);
    }
    // A refused object returns before its sub-records, style and hooks are handled.
    if (result != 0) return result;
    ReadSubRecords(recStart, obj, s);
    // With a remap table the number is an index into it, and one past its end becomes kNoStyle:
    // with 3 entries, 5 has no match. Without a table, numbers from styleLimit up are dropped.
    // kNoStyle itself is left alone.
    if (obj.styleNumber != kNoStyle) {
        if (!x_.styleRemap.empty())
            obj.styleNumber = obj.styleNumber < x_.styleRemap.size()
                                  ? static_cast<uint16_t>(x_.styleRemap[obj.styleNumber] & 0xFFFF)
                                  : kNoStyle;
        else if (obj.styleNumber >= x_.styleLimit)
            obj.styleNumber = kNoStyle;
    }
    // Files before 801 get fixed values for these three line fields, whatever was parsed.
    if (v_ < 801)
        if (LineRecord* line = ObjectLine(obj)) {
            line->typeCode = 0;
            line->startSize = 4;
            line->endSize = 4;
        }
    if (v_ < 775) obj.placeholderKind = 0;
    // The hooks run last because they work on the finished object, and the polyline is rederived
    // before the geometry is computed from it.
    const NativeReadHooks& hooks = doc_.context().native;
    if (v_ <= 779 && kind == 6 && hooks.rederivePolyline) hooks.rederivePolyline(obj);
    if (hooks.recomputeGeometry) hooks.recomputeGeometry(obj);
    return 0;
}

// Builds the current page image from a body of files before 775.
std::vector<uint8_t> ConvertOldPageBody(const std::vector<uint8_t>& b) {
    // The caller passes a block of 2050 bytes, and reading goes up to offset 1782. Places of the
    // new image that get no value here stay zero.
    std::vector<uint8_t> p(kPageImageSize, 0);
    Move(p, 0, b, 0, 964);
    Move(p, 964, b, 964, 4);
    Move(p, 968, b, 968, 32);
    // The background becomes a fill of type 1, built from 14 stored bytes. ReadPage looks for a
    // data pointer in types 3 and 5 alone, so it finds none here.
    Put16(p, 1004, 1);
    Move(p, 1006, b, 1000, 14);
    Move(p, 1000, b, 1014, 2);
    Move(p, 1002, b, 1016, 2);
    Put16(p, 1068, 7);
    // Copies at most 39 bytes and stops at the zero, so the 40-byte name keeps its terminator. The
    // 128-byte text below is handled the same way.
    for (size_t i = 0; i < 39 && b[1052 + i] != 0; ++i) p[1084 + i] = b[1052 + i];
    for (size_t i = 0; i < 127 && b[1092 + i] != 0; ++i) p[1124 + i] = b[1092 + i];
    Move(p, 1252, b, 1220, 2);
    // Widens the signed 16-bit object count to the 32-bit place that the page reader uses.
    Put32(p, 1292, static_cast<uint32_t>(int32_t{static_cast<int16_t>(Get16(b, 1222))}));
    Move(p, 1256, b, 1224, 4);
    Move(p, 1260, b, 1228, 16);
    Move(p, 1276, b, 1244, 16);
    Move(p, 1312, b, 1280, 404);
    Move(p, 1716, b, 1684, 2);
    Move(p, 1718, b, 1686, 16);
    Move(p, 1734, b, 1702, 72);
    Move(p, 1806, b, 1774, 8);
    return p;
}

// The position is an absolute file offset. Refused objects and chunks with other tags are stepped
// over, so one bad object does not cost the ones behind it.
uint64_t NativeReader::ReadPageObjects(PageRecord& page, uint64_t position, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ChunkHead head;
        if (!Head(position, head)) {
            MarkIfPastEnd(position, kHeadSize);
            break;
        }
        // A chunk that would not move the walk forward ends it.
        if (head.length < kHeadSize) break;
        // Marks the document and carries on, so as much of a cut object as can be read is still
        // taken.
        MarkIfPastEnd(position, head.length);
        if (head.tag == kTagObject) {
            ObjectPtr obj = CreateDrawObject240();
            if (ReadObject(position + kHeadSize, position + head.length, *obj, 0) == 0) {
                // A layer the page does not have becomes the page's last one.
                if (obj->layer >= page.layerCount) obj->layer = static_cast<uint16_t>(page.layerCount - 1);
                doc_.AppendObject(page, std::move(obj));
            }
        }
        position += head.length;
    }
    return position;
}

// Reads one page image and the data it points to, and returns where its objects ended. The
// background's pointer counts from base, which is the body for slides and the chunk head for
// masters; the other page pointers are file offsets. Slides pass -1 as masterIndex.
uint64_t NativeReader::ReadPage(PageRecord& page, uint64_t body, uint64_t base, unsigned flags,
                                int masterIndex) {
    std::vector<uint8_t> img;
    if (v_ >= 775) {
        img = Block(body, kPageImageSize);
        if (v_ < 793) {
            // The name comes from the text field, within the name's own 40 bytes.
            Zero(img, 1084, 40);
            for (size_t i = 0; i < 39 && img[1124 + i] != 0; ++i) img[1084 + i] = img[1124 + i];
        }
        if (v_ <= 792) Put16(img, 1068, 7);
    } else {
        std::vector<uint8_t> old = Block(body, 2050);
        // Bodies before 513 hold 1280 bytes. The rest of the block belongs to whatever follows in
        // the file and must not be taken for fields.
        if (v_ < 513) Zero(old, 1280, 2050 - 1280);
        img = ConvertOldPageBody(old);
        if (v_ <= 513) {
            static constexpr uint16_t kOldPaper[] = {11, 13, 9, 8, 1, 5, 3};
            // Old files store an index into the table above: 2 becomes 9, and codes from 7 up
            // become 256.
            const uint16_t code = Get16(img, 964);
            Put16(img, 964, code < 7 ? kOldPaper[code] : 256);
        }
    }
    // An old body's count was placed by the conversion; the 16-bit count is a field of the page image only.
    if (v_ >= 775 && v_ < 787)
        Put32(img, 1292, static_cast<uint32_t>(int32_t{static_cast<int16_t>(Get16(img, 1254))}));
    Put16(img, 1080, 0);
    // The version limits build on each other: a file before 769 passes through this block and the
    // two after it.
    if (v_ < 769) {
        Put16(img, 1718, 0);
        img[1720] = img[1721] = 0;
        Put16(img, 1722, 0);
        Put32(img, 1726, 0);
        Put16(img, 1734, 0);
        Put32(img, 1738, 0);
    }
    if (v_ < 778) Put32(img, 1726, 0);
    if (v_ < 776) {
        Put32(img, 1814, 0);
        Put32(img, 1822, 0);
    }
    // Taken from the raw image because the pointer is a stored offset. Its place depends on the
    // fill type, as in a style entry: +44 for type 3 and +56 for type 5.
    const uint32_t bgPointer = [&] {
        const uint16_t type = Get16(img, 1004);
        return type == 3 ? Get32(img, 1004 + 44) : type == 5 ? Get32(img, 1004 + 56) : 0u;
    }();
    PageRecord parsed;
    Slots s;
    ByteReader r(img);
    ReadPageRecord(r, parsed, &s);

    // The typed record is temporary. Fields move to the page one by one, so the flags can leave
    // out what the caller did not ask for.
    page.props = parsed.props;
    if (v_ >= 801) {
        ReadFillData(base, page.props.background, bgPointer);
    } else {
        // Before 801 no owned data of the background is read: no stored offset survives.
        ClearFillOwnedData(page.props.background);
        SetFillAlpha(&page.props.background, 0);
    }
    const SIZE sz{page.props.width, page.props.height};
    CVelmarDoc::UpdatePageMetrics(page, &sz);
    page.slideValue = parsed.slideValue;
    page.note.reset();
    page.word1310 = parsed.word1310;
    if ((flags & kMasterKind) == 0) {
        page.masterKind = 0;
    } else if (v_ >= 793) {
        page.masterKind = parsed.masterKind;
    } else {
        // Before 793 the kind follows from the master's position: 0 to 3 give 1, 2, 4 and 8. Other
        // positions, and the -1 of slides, give 2.
        static constexpr uint16_t kKinds[] = {1, 2, 4, 8};
        page.masterKind = masterIndex >= 0 && masterIndex < 4 ? kKinds[masterIndex] : 2;
    }
    page.timing = TimingBlock{};
    if (flags & kTiming) {
        page.timing = parsed.timing;
        page.timing.sound.reset();
        if (s.pointers[1] != 0) {
            const uint64_t at = s.pointers[1];
            MediaReference m;
            Slots ms;
            ByteReader mr = At(at, kMediaReferenceSize);
            // The reference stands at an absolute offset, but its path and data pointers count
            // from the reference itself.
            ReadMediaReference(mr, m, &ms);
            ReadMedia(at, m, ms);
            page.timing.sound = std::move(m);
        }
    }
    page.colourScheme = ColourScheme{};
    if ((flags & kSchemes) && s.counts[1] > 0 && s.pointers[2] != 0) {
        // At most 64 colours of 14 bytes each are taken, however many the page claims.
        const int n = std::min(s.counts[1], 64);
        ByteReader cr = At(s.pointers[2], n * 14ull);
        page.colourScheme.colors.resize(static_cast<size_t>(n));
        for (auto& c : page.colourScheme.colors) ReadColorRecord(cr, c);
        page.colourScheme.name = parsed.colourScheme.name;
    }
    // From 790 on the note is stored as bytes and taken as it is. Earlier files store 16-bit
    // units, so the count stands for twice as many bytes and the text is converted.
    if ((flags & kNote) && s.counts[2] > 0 && s.pointers[3] != 0) {
        const uint64_t len = static_cast<uint64_t>(s.counts[2]);
        if (v_ >= 790 && Fits(s.pointers[3], len)) {
            std::vector<uint8_t> bytes = Block(s.pointers[3], static_cast<size_t>(len));
            page.note = std::string(bytes.begin(), bytes.end());
        } else if (v_ < 790 && Fits(s.pointers[3], len * 2)) {
            ByteReader nr = At(s.pointers[3], len * 2);
            std::u16string units(static_cast<size_t>(len), u'\0');
            for (auto& u : units) u = static_cast<char16_t>(nr.u16());
            page.note = Utf16ToUtf8(units);
        }
    }
    page.animationOrder.clear();
    if ((flags & kAnimation) && s.counts[3] > 0 && Fits(s.pointers[4], uint64_t(s.counts[3]) * 4)) {
        ByteReader ar = At(s.pointers[4], uint64_t(s.counts[3]) * 4);
        page.animationOrder.resize(static_cast<size_t>(s.counts[3]));
        for (auto& n : page.animationOrder) n = ar.i32();
    }
    page.headerFooter.reset();
    if ((flags & kHeaderFooter) && s.pointers[5] != 0) {
        HeaderFooterRecord hf;
        std::vector<uint8_t> himg = Block(s.pointers[5], 48);
        std::copy(himg.begin(), himg.end(), hf.plain.begin());
        for (size_t i = 0; i < 3; ++i) {
            // Three pairs of count and offset start at 8, 16 and 24. For the second text the count
            // is at 16 and the offset at 20, and the count is in 16-bit units.
            const int32_t count = static_cast<int32_t>(Get32(himg, 8 + 8 * i));
            const uint32_t at = Get32(himg, 12 + 8 * i);
            if (count > 0 && at != 0 && Fits(at, uint64_t(count) * 2)) {
                ByteReader tr = At(at, uint64_t(count) * 2);
                hf.texts[i].resize(static_cast<size_t>(count));
                for (auto& u : hf.texts[i]) u = static_cast<char16_t>(tr.u16());
            }
        }
        page.headerFooter = std::move(hf);
    }
    page.textStyles = TextStyleTable{};
    if ((flags & kPageStyles) && s.counts[4] > 0)
        ReadStyleEntries(s.pointers[7], page.textStyles, s.counts[4]);
    page.pageForm = parsed.pageForm;
    if (v_ >= 513) page.guides = parsed.guides;  // each page keeps its own guides
    // Masters pass kKeepLayers and keep the layers InitPageRecord gave them. For slides the count
    // is held to 1 or more, so there is a last layer for objects to fall back on.
    if (!(flags & kKeepLayers)) {
        const int count = std::clamp<int>(static_cast<int16_t>(parsed.layerCount), 1, kMaxLayers);
        InitLayerTable(page, count, static_cast<int16_t>(parsed.currentLayer), parsed.layers);
    }

    // Objects come last because their layer numbers are checked against the layer table set up
    // just before.
    return ReadPageObjects(page, s.pointers[0], s.counts[0]);
}

// Removes the existing shows first, so a file without this chunk ends up with none. The chunk
// holds a count, a block of settings and then the shows.
void NativeReader::ReadCustomShows(uint64_t pos) {
    ChunkHead head;
    while (doc_.GetCustomShowCount() > 0) doc_.SetCustomShow(0, nullptr);
    if (!Head(pos, head) || head.tag != kTagCustomShows || static_cast<int32_t>(head.length) <= 0) return;
    const uint64_t end = std::min<uint64_t>(pos + head.length, size());
    ByteReader r = At(pos + kHeadSize, end > pos + kHeadSize ? end - pos - kHeadSize : 0);
    const int32_t n = r.i32();
    r.bytes(doc_.showSettings());
    // A show takes at least 128 bytes: two 32-bit values and a name of 60 units. The slide numbers
    // follow it.
    for (int32_t i = 0; i < n && r.ok() && r.remaining() >= 128; ++i) {
        NamedSlideList list;
        const int32_t m = r.i32();
        list.values = {m, r.i32()};
        std::u16string name(60, u'\0');
        for (auto& u : name) u = static_cast<char16_t>(r.u16());
        // Cuts the name at its first zero unit; without one all 60 stay.
        name.resize(std::find(name.begin(), name.end(), u'\0') - name.begin());
        list.name = name;
        // The slide count is compared with the bytes left before any memory is taken. If they do
        // not suffice, this show is not added and reading stops, as the next one cannot be found.
        if (m > 0 && uint64_t(m) * 4 <= r.remaining()) {
            list.slides.resize(static_cast<size_t>(m));
            for (auto& s : list.slides) s = r.u32();
        } else if (m > 0) {
            break;
        }
        doc_.SetCustomShow(-1, &list);
    }
}

// Cuts the length to what the file holds. An item whose data is then incomplete is turned away by
// ReadBinaryItemChunk, so no partial item reaches the cache.
void NativeReader::ReadItem(uint64_t body, uint64_t length) {
    if (!Fits(body, length)) length = size() > body ? size() - body : 0;
    ReadBinaryItemChunk(doc_.GetBinCache(),
                        std::span<const uint8_t>(file_.data() + std::min<uint64_t>(body, size()), length));
}

// Walks the chunks after the slides up to the end chunk, then does the work that needs all of
// them: font mapping, rebuilding old masters and laying out texts. On return, stop is the position
// behind the last chunk walked.
void NativeReader::ReadTail(uint64_t position, uint64_t& stop) {
    PageSet& masters = doc_.masters();
    int read = 0;
    bool endSeen = false;
    while (size() > position) {
        ChunkHead head;
        // A short head, or a length that would not move the walk forward, ends it.
        if (!Head(position, head) || head.length < kHeadSize) {
            MarkIfPastEnd(position, kHeadSize);
            break;
        }
        if (head.tag == kTagEnd) {
            position += kHeadSize;
            endSeen = true;
            break;
        }
        // Only chunks the walk reads count: bytes after a file's last chunk may look like any head.
        if (head.tag == kTagMaster || head.tag == kTagItem || head.tag == kTagFont) MarkIfPastEnd(position, head.length);
        if (head.tag == kTagMaster) {
            if (CVelmarDoc::EnsurePageCapacity(masters, 1)) {
                const int n = masters.count();
                masters.pages.push_back(std::make_unique<PageRecord>());
                PageRecord& page = *masters.pages.back();
                doc_.InitPageRecord(page);
                // Before 778 just the first master is read. Further ones add blank pages, which
                // RebuildOldMasters throws away again.
                if (n == 0 || v_ >= 778) {
                    // The flags leave out timing, note and animation and keep the initial layers.
                    // Here the background's data counts from the chunk head, not from the body.
                    ReadPage(page, position + kHeadSize, position, 0x321, n);
                    doc_.ResolveConnections(page);
                    ++read;
                }
            }
        } else if (head.tag == kTagFont) {
            std::vector<uint8_t> b = Bytes(position + kHeadSize, head.length - kHeadSize);
            std::string entry(b.begin(), b.end());
            // Cuts the text at its first zero byte. If there is none, find returns the largest
            // size and the min keeps the whole entry.
            entry.resize(std::min(entry.size(), entry.find('\0')));
            fileFonts_ = true;
            doc_.AddLanguageFontText(1, entry);
        } else if (head.tag == kTagItem && v_ >= 784) {
            ReadItem(position + kHeadSize, head.length - kHeadSize);
        }
        position += head.length;
    }
    // From 801 on, blocks follow the end chunk: a walk that runs out of file missed it.
    if (!endSeen && v_ >= 801) doc_.SetCutShort(true);
    // From 801 on Run looks for the recent colours from this point, so it has to lie behind the
    // end chunk's head.
    stop = position;
    // Stored face codes number the file's entries: from here on they map into the working table.
    // Codes converted from old attributes already are working-table numbers.
    if (fileFonts_ && doc_.textServices()) {
        doc_.EnableFontMap();
        if (v_ >= 790) {
            for (auto& e : doc_.defaultStyles().entries) e.fontIndex = static_cast<uint16_t>(doc_.MapFontIndex(e.fontIndex, 1));
            for (PageSet* set : {&doc_.slides(), &doc_.masters()})
                for (auto& page : set->pages)
                    for (ObjectRecord* obj : PreOrder(*page)) MapAttributeFonts(*obj);
        }
    }
    // The rebuild starts from the first master in the set, so it runs only if one was read.
    if (v_ < 778 && read > 0) RebuildOldMasters();
    if (v_ < 778) {
        for (auto& slide : doc_.slides().pages) {
            // Old slides take the slide master, the first of the three rebuilt ones.
            if (slide->props.master > 0) slide->props.master = 1;
            bool first = true;
            // On slides before 778 the first kind 15 object gets placeholder kind 3 and the others
            // get 4.
            for (auto& obj : slide->objects)
                if (obj->kind == 15) {
                    obj->placeholderKind = first ? 3 : 4;
                    first = false;
                }
        }
    }
    // Comes last because text layout depends on the mapped fonts and the final masters. The
    // argument tells the hook whether the fonts were remapped.
    if (const auto& layout = doc_.context().native.layoutObjectTexts)
        layout(doc_, fileFonts_ && doc_.textServices() ? 1 : 0);
}

// Keeps the first master as it was read and adds two more, each set up from the one before it. The
// three then get the kinds 2, 4 and 8.
void NativeReader::RebuildOldMasters() {
    PageSet& masters = doc_.masters();
    masters.pages.resize(1);
    static constexpr uint16_t kKinds[] = {2, 4, 8};
    for (int j = 0; j < 3; ++j) {
        if (j > 0) {
            if (!CVelmarDoc::EnsurePageCapacity(masters, 1)) break;
            masters.pages.push_back(std::make_unique<PageRecord>());
            PageRecord& page = *masters.pages.back();
            doc_.InitPageRecord(page);
            doc_.InitPageProperties(masters, j, masters.at(j - 1));
            // The new masters start with a plain default background instead of what the page
            // properties gave them.
            page.props.background = FillRecord{};
            page.props.orientation = 0;
        }
        PageRecord& page = *masters.at(j);
        page.masterKind = kKinds[j];
        const SIZE sz{page.props.width, page.props.height};
        CVelmarDoc::UpdatePageMetrics(page, &sz);
        CVelmarDoc::SetPageName(page, "MasterPage " + std::to_string(j + 1));
    }
    // The rebuilt masters take the basic layouts, as an empty design does.
    LoadBasicMasters(doc_, 0, 3, true);
}

// Returns 0 or one of the kNative codes. The document is emptied before the header is checked, so
// a rejected file also leaves it without its former slides. If mode has kNativeOneSlide set, its
// low 16 bits name the one slide to read in full.
int NativeReader::Run(int mode) {
    doc_.DeleteAllSlides();
    doc_.SetCutShort(false);
    x_.Reset();
    // What an earlier file left in the document's own show and style members goes too.
    while (doc_.GetCustomShowCount() > 0) doc_.SetCustomShow(0, nullptr);
    doc_.showSettings().fill(0);
    doc_.defaultStyles() = TextStyleTable{};
    if (DocTextServices* text = doc_.textServices()) text->ClearTable(1);
    fileFonts_ = false;
    doc_.SetFirstSlideNumber(1);
    std::vector<uint8_t> head = Block(0, 256);
    std::copy(head.begin(), head.end(), x_.header.begin());
    Report(256);
    x_.magic = Get32(head, 128);
    v_ = x_.version = Get16(head, 228);
    if (x_.magic != kNativeMagicOld && x_.magic != kNativeMagicMid && x_.magic != kNativeMagic)
        return kNativeNotOurs;
    // Only the version's high byte counts, without its top bit: 0x3FF, or 1023, still passes and
    // 0x400 does not.
    if ((v_ & 0x7F00) > 0x300) return kNativeTooNew;
    doc_.SetFirstSlideNumber(v_ >= 791 ? Get16(head, 230) : 1);
    // File offset of the default properties from 801 on; 0 means that they follow the last slide.
    const uint32_t defaultsAt = Get32(head, 232);

    ChunkHead info;
    if (!Head(256, info)) return kNativeReadFailed;
    Report(256 + kHeadSize);
    const uint64_t bodyLength = info.length >= kHeadSize ? info.length - kHeadSize : 0;
    // The info area holds 1528 bytes; a longer body is read that far and the rest skipped.
    std::vector<uint8_t> body = Block(256 + kHeadSize, kInfoSize);
    // Block has read a full 1528 bytes, so behind a shorter body there are bytes of the next
    // chunk. They are cleared to keep them from being taken for settings.
    if (bodyLength < kInfoSize)
        Zero(body, static_cast<size_t>(bodyLength), kInfoSize - static_cast<size_t>(bodyLength));
    // Moves by the stored length and not by the 1528 bytes used, so the next chunk is found after
    // longer and shorter bodies alike.
    uint64_t pos = 256 + kHeadSize + bodyLength;
    Report(pos);
    PrintSettings& print = doc_.printSettings();
    if (v_ >= 779) {
        print.flags = Get32(body, 8);
        for (size_t i = 0; i < 4; ++i) print.margins[i] = static_cast<int32_t>(Get32(body, 8 + 4 + 4 * i));
        print.value = static_cast<int32_t>(Get32(body, 8 + 20));
        print.printKind = Get16(body, 8 + 24);
        print.word = Get16(body, 8 + 26);
        // A non-zero value tells that 256 bytes of range text follow the info chunk; the value
        // itself is not used as an offset. pos has to pass over them, or the styles chunk would be
        // missed.
        if (Get32(body, 8 + 28) != 0) {
            std::vector<uint8_t> text = Block(pos, 256);
            pos += 256;
            std::string range(text.begin(), text.begin() + 255);
            range.resize(std::min(range.size(), range.find('\0')));
            print.rangeText = range;
        }
        // The body is copied into the extras below, and the stored reference must not go along.
        Put32(body, 8 + 28, 0);
    }
    if (v_ <= 792) {
        // Turns two old flag bits into the present settings: 0x1000 becomes print kind 1, while
        // 0x2000 together with kind 3 adds flag 0x800.
        if (print.flags & 0x1000)
            print.printKind = 1;
        else if ((print.flags & 0x2000) && print.printKind == 3)
            print.flags |= 0x800;
    }
    ViewGridSettings& grid = doc_.viewGrid();
    grid.displayFlags = v_ <= 792 ? 2 : Get16(body, 44);
    grid.word2 = Get16(body, 46);
    for (size_t i = 0; i < 4; ++i) grid.words[i] = Get16(body, 48 + 2 * i);
    for (size_t i = 0; i < 2; ++i) grid.longs[i] = static_cast<int32_t>(Get32(body, 56 + 4 * i));
    for (size_t i = 0; i < 2; ++i) grid.tailWords[i] = Get16(body, 64 + 2 * i);
    std::copy_n(body.begin() + 68, grid.block.size(), grid.block.begin());
    std::copy(body.begin(), body.end(), x_.info.begin());
    {
        InfoArea& area = doc_.info();
        // The chunk's head, then the document values that lead its body.
        std::copy_n(file_.begin() + 256, std::min<size_t>(kHeadSize, file_.size() - 256), area.head.begin());
        std::copy_n(body.begin(), area.head.size() - kHeadSize, area.head.begin() + kHeadSize);
        // Reads a text field of fixed width up to its first zero unit or its full width. The
        // fields adjoin: 64 units from 88 end at 216, where the next one starts.
        auto text = [&](size_t off, size_t units) {
            std::u16string s;
            for (size_t i = 0; i < units; ++i) {
                const char16_t u = static_cast<char16_t>(Get16(body, off + 2 * i));
                if (u == 0) break;
                s.push_back(u);
            }
            return s;
        };
        area.title = text(88, 64);
        area.subject = text(216, 256);
        area.author = text(728, 32);
        area.further = text(792, 32);
        area.company = text(856, 32);
        area.department = text(920, 32);
        area.summary4 = text(984, 256);
        area.date = text(1496, 15);
    }
    const int16_t slideCount = static_cast<int16_t>(Get16(body, 0));
    const uint16_t currentSlide = Get16(body, 2);
    const uint32_t firstSlideAt = Get32(body, 4);

    ChunkHead styles;
    if (!Head(pos, styles)) return kNativeReadFailed;
    ByteReader sh = At(pos + kHeadSize, 2);
    const int16_t styleCount = sh.i16();
    if (!sh.ok() || styles.tag != kTagTextStyles) return kNativeReadFailed;
    Report(pos + 8);
    // The head and the 16-bit count make 8 bytes, so a smaller stored length is raised to that and
    // the position still moves on.
    const uint64_t stylesEnd = pos + std::max<uint64_t>(styles.length, 8);
    // From 775 on, the position follows what the entries and their fill data really took. Older
    // styles are skipped by the chunk's length and leave the default table empty.
    if (v_ >= 775 && styleCount > 0)
        pos = pos + 8 + ReadStyleEntries(pos + 8, doc_.defaultStyles(), styleCount);
    else
        pos = stylesEnd;
    Report(pos);
    if (x_.magic == kNativeMagic && v_ < 771) x_.compatibility = true;
    // ReadCustomShows does not move pos, so the head is read again here and the chunk is skipped
    // only if it is one of shows.
    if (v_ >= 772) {
        ReadCustomShows(pos);
        ChunkHead cs;
        if (Head(pos, cs) && cs.tag == kTagCustomShows && static_cast<int32_t>(cs.length) > 0)
            pos += cs.length;
    }
    Report(pos);

    // Slides are found by the offset in the info chunk, not by where the reading above stopped.
    uint64_t position = firstSlideAt;
    uint64_t readEnd = position;
    bool ended = false;
    size_t defaultsSize = 0;
    for (int i = 0; i < slideCount; ++i) {
        const int index = doc_.AppendSlide();
        if (index < 0) break;
        ChunkHead slide;
        if (!Head(position, slide)) return kNativeReadFailed;
        // A slide chunk shorter than its head would be read again and again: the slides end there.
        if (slide.tag != kTagSlide || slide.length < kHeadSize) {
            ended = true;
            break;
        }
        MarkIfPastEnd(position, slide.length);
        PageRecord& page = *doc_.slides().at(index);
        readEnd = position + kHeadSize + kPageImageSize;
        // In one-slide mode the other slides are still added and stepped over. They stay blank, so
        // the slide numbers and the place of the tail remain right.
        if (!(mode & kNativeOneSlide) || i == (mode & 0xFFFF))
            readEnd =
                std::max(readEnd, ReadPage(page, position + kHeadSize, position + kHeadSize, 0x3F0, -1));
        position += slide.length;
        Report(position);
        doc_.ResolveConnections(page);
    }
    // A slide chunk with a wrong tag or length ends the loop early. position then does not mark
    // the end of the slides, so the defaults, the tail and the colours are not looked for.
    if (!ended) {
        if (v_ >= 801) {
            if (defaultsAt == 0) {
                // Read where the last slide's reading ended, normally the end of its chunk.
                const uint64_t at = position;
                ByteReader dr = At(at, size());
                const size_t used = doc_.defaultProperties().Read(dr);
                position = at + used;
            } else {
                // Read from a place of its own, so position stays at the end of the slides for the
                // tail. The size is kept because the recent colours stand behind this block.
                ByteReader dr = At(defaultsAt, size());
                defaultsSize = doc_.defaultProperties().Read(dr);
            }
        }
        Report(position);
        uint64_t stop = position;
        if (v_ >= 769) {
            if (doc_.slides().count() > 0) doc_.SetCurrentPage(doc_.slides().count() - 1, kSlidePage);
            ReadTail(position, stop);
        }
        Report(stop);
        if (v_ >= 801) {
            // The colours follow the end chunk, or the defaults block if that has an offset of its
            // own: a stop at 9000 and 300 bytes of defaults put them at 9300.
            uint64_t at = stop;
            if (defaultsAt != 0) at += defaultsSize;  // the block stands there
            ByteReader cr = At(at, size());
            doc_.recentColours().Read(cr);
            if (!cr.ok()) doc_.SetCutShort(true);
        }
        Report(stop);
        if (progress_) progress_->Report(0, 0, 0, 0);
    }
    // Bits 24 and 25 are not carried over from the file.
    print.flags &= ~0x3000000u;
    // Works on the finished document, so it has to follow the slides, the masters and the tail.
    // These are the same versions whose item chunks ReadTail skips.
    if (v_ < 784) FixUpOldFile(doc_, doc_.GetBinCache());
    // A stored slide number past the end selects the last slide. An empty document gets no current
    // page.
    if (doc_.slides().count() > 0)
        doc_.SetCurrentPage(std::min<int>(currentSlide, doc_.slides().count() - 1), kSlidePage);
    return 0;
}

// A shape library: the native framing with old page bodies, objects and nothing else.
int NativeReader::RunLibrary() {
    // A result of 1 tells that the file is a shape library, not that all of it was read: it also
    // comes back when the info or styles chunk is missing or the slide loop ended early.
    doc_.DeleteAllSlides();
    x_.Reset();
    std::vector<uint8_t> head = Block(0, 256);
    std::copy(head.begin(), head.end(), x_.header.begin());
    x_.magic = Get32(head, 128);
    v_ = x_.version = Get16(head, 228);
    if (x_.magic != kShapeLibraryMagic) return kNativeNotOurs;
    ChunkHead info;
    if (!Head(256, info)) return 1;
    const uint64_t bodyLength = info.length >= kHeadSize ? info.length - kHeadSize : 0;
    std::vector<uint8_t> body = Block(256 + kHeadSize, kInfoSize);
    if (bodyLength < kInfoSize)
        Zero(body, static_cast<size_t>(bodyLength), kInfoSize - static_cast<size_t>(bodyLength));
    uint64_t pos = 256 + kHeadSize + bodyLength;
    PrintSettings& print = doc_.printSettings();
    print.flags = Get32(body, 8);
    for (size_t i = 0; i < 4; ++i) print.margins[i] = static_cast<int32_t>(Get32(body, 12 + 4 * i));
    print.value = static_cast<int32_t>(Get32(body, 28));
    print.printKind = Get16(body, 32);
    print.word = Get16(body, 34);
    print.rangeText.reset();  // the stored reference is not followed
    const int16_t slideCount = static_cast<int16_t>(Get16(body, 0));
    const uint16_t currentSlide = Get16(body, 2);
    const uint64_t firstSlideAt = Get32(body, 4);

    // A library has no text styles: the chunk's tag is not looked at, its body is skipped.
    ChunkHead styles;
    if (!Head(pos, styles)) return 1;
    // As in a document, slides are found by the stored offset. A chunk with a wrong tag or too
    // short a length ends the loop, and the slides read before it stay.
    uint64_t position = firstSlideAt;
    for (int i = 0; i < slideCount; ++i) {
        const int index = doc_.AppendSlide();
        if (index < 0) break;
        ChunkHead slide;
        if (!Head(position, slide) || slide.tag != kTagSlide || slide.length < kHeadSize) break;
        PageRecord& page = *doc_.slides().at(index);
        ReadLibraryPage(page, position + kHeadSize);
        position += slide.length;
        doc_.ResolveConnections(page);
    }
    if (doc_.slides().count() > 0)
        doc_.SetCurrentPage(std::min<int>(currentSlide, doc_.slides().count() - 1), kSlidePage);
    return 1;
}

void NativeReader::ReadLibraryPage(PageRecord& page, uint64_t body) {
    // Old bodies whatever the version: 1280 bytes before 514, else 2050.
    std::vector<uint8_t> old = Block(body, 2050);
    if (v_ < 514) Zero(old, 1280, 2050 - 1280);
    std::vector<uint8_t> img = ConvertOldPageBody(old);
    if (v_ <= 513) {
        static constexpr uint16_t kOldPaper[] = {11, 13, 9, 8, 1, 5, 3};
        const uint16_t code = Get16(img, 964);
        Put16(img, 964, code < 7 ? kOldPaper[code] : 256);
    }
    PageRecord parsed;
    Slots s;
    ByteReader r(img);
    ReadPageRecord(r, parsed, &s);
    page.props = parsed.props;
    // No fill data is loaded for library pages, so counts and lengths that came with the record
    // are cleared.
    ClearFillOwnedData(page.props.background);
    const SIZE sz{page.props.width, page.props.height};
    CVelmarDoc::UpdatePageMetrics(page, &sz);
    page.slideValue = parsed.slideValue;
    // The layers must stand before the objects are read, since ReadPageObjects moves objects from
    // missing layers to the last one.
    const int count = std::clamp<int>(static_cast<int16_t>(parsed.layerCount), 1, kMaxLayers);
    InitLayerTable(page, count, static_cast<int16_t>(parsed.currentLayer), parsed.layers);
    ReadPageObjects(page, s.pointers[0], s.counts[0]);
}

}  // namespace

// Seeking to the end gives the size, and the whole archive is then read into memory, so the
// parsing itself does no further input.
int ReadNativeFile(CVelmarDoc& doc, NativeFileExtras& extras, base::KArchive& archive, int mode,
                   NativeProgress* progress) {
    const int size = archive.Seek(0, 2);
    archive.Seek(0, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
    // The buffer shrinks to the bytes really read, and a failed read leaves it empty. Range checks
    // then work with the true amount and not with the announced size.
    if (!bytes.empty()) bytes.resize(static_cast<size_t>(std::max(archive.Read(bytes.data(), size), 0)));
    NativeReader reader(doc, extras, std::move(bytes), progress);
    return reader.Run(mode);
}

// The body starts with 2 + 2 + 4 + 4 = 12 bytes of fields, and the name uses the rest of the
// 524-byte head. A body without a single byte after the head adds no item.
void ReadBinaryItemChunk(CVelmarDocBinCache& items, std::span<const uint8_t> body) {
    if (body.size() <= kItemHeadSize) return;
    ByteReader r(body.first(kItemHeadSize));
    const uint16_t kind = r.u16();
    const uint16_t flags = r.u16();
    const uint32_t id = r.u32();
    const uint32_t dataSize = r.u32();
    std::u16string name;
    ReadPathBuffer(r, name);
    // The head is known to fit, so the subtraction cannot wrap. An item with less data than it
    // announces is left out as a whole.
    if (body.size() - kItemHeadSize < dataSize) return;
    const auto data = body.subspan(kItemHeadSize, dataSize);
    items.AddItem(std::vector<uint8_t>(data.begin(), data.end()), kind, flags, KWString(name),
                  static_cast<uint16_t>(id & 0xFFFF));
}

// Loads the archive the same way as ReadNativeFile, but without a mode or progress reports, and
// hands it to RunLibrary, which accepts the shape library magic alone.
int ReadShapeLibrary(CVelmarDoc& doc, NativeFileExtras& extras, base::KArchive& archive) {
    const int size = archive.Seek(0, 2);
    archive.Seek(0, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
    if (!bytes.empty()) bytes.resize(static_cast<size_t>(std::max(archive.Read(bytes.data(), size), 0)));
    NativeReader reader(doc, extras, std::move(bytes), nullptr);
    return reader.RunLibrary();
}

}  // namespace docmodel
