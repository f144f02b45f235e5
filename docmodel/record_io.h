#pragma once
// The byte images of the records: the one place that knows where each field lies. Readers consume
// exactly the image's size (failing the cursor when it is not there); writers produce exactly it.
//
// A pointer field of an image is not an address: readers hand its stored value back in a slots
// structure and leave the owned block empty, for the file reader to fill from wherever the value
// says. Writers store the slot values given, or 1 for a block that is present and 0 for none.
// Counts that in memory are the sizes of owned arrays come back the same way.
#include <array>
#include <cstddef>
#include <cstdint>

#include "docmodel/fwd.h"
#include "docmodel/page_record.h"
#include "platform/byte_cursor.h"

namespace docmodel {

constexpr size_t kColorEntrySize = 8;
constexpr size_t kColorRecordSize = 14;
constexpr size_t kLineRecordSize = 32;
constexpr size_t kFillRecordSize = 64;
constexpr size_t kGradientStopsSize = 160;
constexpr size_t kTextAttributeSize = 20;
constexpr size_t kInsetBlockSize = 18;
constexpr size_t kTextLayoutSize = 124;
constexpr size_t kTransformSize = 16;
constexpr size_t kShadowSize = 132;
constexpr size_t kLinkInfoSize = 24;
constexpr size_t kLinkEntrySize = 24;
constexpr size_t kConnectorEndSize = 16;
constexpr size_t kMediaReferenceSize = 24;
constexpr size_t kActionEntrySize = 552;
constexpr size_t kActionTableHeadSize = 16;
constexpr size_t kEffectRecordSize = 108;
constexpr size_t kPathPointSize = 10;
constexpr size_t kTextStyleSize = 308;
constexpr size_t kPictureFrameSize = 82;
constexpr size_t kTextFrameSize = 36;
constexpr size_t kTableCellSize = 288;
constexpr size_t kObjectImageSize = 240;
constexpr size_t kChainedObjectImageSize = 256;
constexpr size_t kPagePropertiesSize = 288;
constexpr size_t kPageImageSize = 2040;
constexpr size_t kPathBufferSize = 512;

// Pointer and count values of a stored image, in the order of their places in it.
struct Slots {
    std::array<uint32_t, 8> pointers{};
    std::array<int32_t, 6> counts{};
};

// Pointer slots of an object image: the common part's, then those of its kind area. Kind-area
// pointers in place order: 6 points; 8 frames, values, run-time, path; 9 text, attribute, points;
// 10 first member; 12 template, offsets; 15 text, attribute, second fill, frame record; 17 route;
// 18 cells; 20 inner; 21/22 path, data; 25 outside, data, run-time; 26 units.
// Kind-area counts: 6 points; 8 values; 9 points; 10 members; 17 route points; 26 units.
// `fill` is the pointer inside the kind's own fill record (stop table, pattern name, picture bytes).
struct ObjectSlots {
    uint32_t transform = 0, link = 0, textLayout = 0, actions = 0, effect = 0;
    Slots kind;
    uint32_t fill = 0;
    uint32_t next = 0;  // chained form only
};

void ReadColorEntry(platform::ByteReader& in, ColorEntry& out);
void WriteColorEntry(platform::ByteWriter& out, const ColorEntry& c);
void ReadColorRecord(platform::ByteReader& in, ColorRecord& out);
void WriteColorRecord(platform::ByteWriter& out, const ColorRecord& c);
void ReadLineRecord(platform::ByteReader& in, LineRecord& out);
void WriteLineRecord(platform::ByteWriter& out, const LineRecord& l);
// The fill's pointer (stop table, file name or picture bytes) goes to slot->pointers[0].
void ReadFillRecord(platform::ByteReader& in, FillRecord& out, Slots* slot = nullptr);
void WriteFillRecord(platform::ByteWriter& out, const FillRecord& f, const Slots* slot = nullptr);
void ReadGradientStops(platform::ByteReader& in, GradientStops& out);
void WriteGradientStops(platform::ByteWriter& out, const GradientStops& s);
void ReadTextAttribute(platform::ByteReader& in, TextAttribute& out);
void WriteTextAttribute(platform::ByteWriter& out, const TextAttribute& a);
void ReadInsetBlock(platform::ByteReader& in, InsetBlock& out);
void WriteInsetBlock(platform::ByteWriter& out, const InsetBlock& b);
// Text pointer in pointers[0]; the stored text length is kept in `text.length`.
void ReadTextLayout(platform::ByteReader& in, TextLayoutRecord& out, Slots* slot = nullptr);
void WriteTextLayout(platform::ByteWriter& out, const TextLayoutRecord& t, const Slots* slot = nullptr);
// Shadow pointer in pointers[0].
void ReadTransform(platform::ByteReader& in, ObjectTransform& out, Slots* slot = nullptr);
void WriteTransform(platform::ByteWriter& out, const ObjectTransform& t, const Slots* slot = nullptr);
// Item pointer in pointers[0], item count in counts[0].
void ReadShadow(platform::ByteReader& in, ShadowRecord& out, Slots* slot = nullptr);
void WriteShadow(platform::ByteWriter& out, const ShadowRecord& s, const Slots* slot = nullptr);
// Sites pointer in pointers[0], connections pointer in pointers[1]; rooms in counts[0] and counts[1].
void ReadLinkInfo(platform::ByteReader& in, LinkInfo& out, Slots* slot = nullptr);
void WriteLinkInfo(platform::ByteWriter& out, const LinkInfo& l, const Slots* slot = nullptr);
// Object references are read as stored numbers.
void ReadLinkEntry(platform::ByteReader& in, LinkEntry& out);
void WriteLinkEntry(platform::ByteWriter& out, const LinkEntry& e);
void ReadConnectorEnd(platform::ByteReader& in, ConnectorEnd& out);
void WriteConnectorEnd(platform::ByteWriter& out, const ConnectorEnd& e);
// Path pointer in pointers[0], data pointer in pointers[1].
void ReadMediaReference(platform::ByteReader& in, MediaReference& out, Slots* slot = nullptr);
void WriteMediaReference(platform::ByteWriter& out, const MediaReference& m, const Slots* slot = nullptr);
void ReadActionEntry(platform::ByteReader& in, ActionEntry& out, Slots* mediaSlot = nullptr);
void WriteActionEntry(platform::ByteWriter& out, const ActionEntry& e, const Slots* mediaSlot = nullptr);
void ReadEffectRecord(platform::ByteReader& in, ObjectEffectRecord& out);
void WriteEffectRecord(platform::ByteWriter& out, const ObjectEffectRecord& e);
void ReadPathPoint(platform::ByteReader& in, PathPoint& out);
void WritePathPoint(platform::ByteWriter& out, const PathPoint& p);
void ReadTextStyle(platform::ByteReader& in, TextStyleRecord& out);
void WriteTextStyle(platform::ByteWriter& out, const TextStyleRecord& s);
// Palette pointer in pointers[0], pixels in pointers[1]; palette count in counts[0].
void ReadPictureFrame(platform::ByteReader& in, PictureFrame& out, Slots* slot = nullptr);
void WritePictureFrame(platform::ByteWriter& out, const PictureFrame& f);
void ReadTextFrame(platform::ByteReader& in, TextFrameRecord& out);
void WriteTextFrame(platform::ByteWriter& out, const TextFrameRecord& f);
// Content pointer in pointers[0]; the fill's pointer in pointers[1].
void ReadTableCell(platform::ByteReader& in, TableCell& out, Slots* slot = nullptr);
void WriteTableCell(platform::ByteWriter& out, const TableCell& c);
// A 16-bit-unit path buffer, up to its first zero.
void ReadPathBuffer(platform::ByteReader& in, std::u16string& out);
void WritePathBuffer(platform::ByteWriter& out, const std::u16string& path);

// The object image: 240 bytes, or 256 with the chained form.
void ReadObjectRecord(platform::ByteReader& in, ObjectRecord& out, bool chained, ObjectSlots* slots = nullptr);
void WriteObjectRecord(platform::ByteWriter& out, const ObjectRecord& obj, bool chained,
                       const ObjectSlots* slots = nullptr);

void ReadPageProperties(platform::ByteReader& in, PageProperties& out, Slots* fillSlot = nullptr);
void WritePageProperties(platform::ByteWriter& out, const PageProperties& p);
// The page image. Pointer slots in place order: first object, timing sound, colour records, note,
// animation order, header/footer, run-time object, text styles; counts: object count, colour count,
// note length, animation length, text style count.
void ReadPageRecord(platform::ByteReader& in, PageRecord& out, Slots* slots = nullptr);
void WritePageRecord(platform::ByteWriter& out, const PageRecord& page);

}  // namespace docmodel
