// The imported shape classes: property setters, client text box, text ruler, pictures, vertices.
#include "pptimport/draw_object.h"

#include <cmath>

#include "pptimport/ppt_page.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_shapes.h"
#include "pptimport/src/records/atoms.h"
#include "pptimport/src/records/draw_object_tables.h"
#include "pptimport/src/records/record_cursor.h"
#include "pptimport/src/records/record_names.h"
#include "pptimport/src/records/record_types.h"
#include "pptimport/src/records/text_trace.h"

namespace pptimport {
namespace {

// Text box record types that WalkTextbox handles in addition to those in the rt namespace.
constexpr uint16_t kOutlineTextRefAtom = 3998;
constexpr uint16_t kBaseTextPropAtom = 4002;
constexpr uint16_t kTextRulerAtom = 4006;
constexpr uint16_t kSlideNumberMCAtom = 4056;
constexpr uint16_t kDateTimeMCAtom = 4087;  // a date in one of the fixed formats
constexpr uint16_t kGenericDateMCAtom = 4088;
constexpr uint16_t kHeaderMCAtom = 4089;
constexpr uint16_t kFooterMCAtom = 4090;

}  // namespace

// The factor comes to 10/567, so 567 gives 10 and 283 gives 4.99, rounded to 5. Adding 0.5 before
// truncating rounds to the nearest unit for the non-negative values ReadTextRuler passes in.
int32_t RulerUnits(int32_t v) {
    return static_cast<int32_t>(std::trunc(v * 0.004409171075837742 * 4 + 0.5));
}

// For an entry with the top bit of its id word set, the value is a byte length, and the bytes of
// all such entries lie end to end in entry order. Lengths 6 and 10 thus take bytes 0-5 and 6-15.
// complex_ is kept parallel to entries_, with an empty item for each simple entry, so entries_
// must be filled first.
void CParameterSet::SetComplexBytes(std::span<const uint8_t> data) {
    complex_.assign(entries_.size(), {});
    size_t at = 0;
    for (size_t i = 0; i < entries_.size() && at < data.size(); ++i) {
        if (!(entries_[i].idWord & 0x8000)) continue;
        // A length beyond the remaining data is cut to what is left; the loop then ends and later
        // complex entries stay empty.
        const size_t n = std::min<size_t>(entries_[i].value, data.size() - at);
        complex_[i].assign(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
        at += n;
    }
}

// The first entry with the id wins. On false, value is left as the caller set it.
bool CParameterSet::FindValue(uint16_t id, uint32_t& value) const {
    if (entries_.empty()) return false;
    for (const auto& e : entries_)
        if (e.Id() == id) {
            value = e.value;
            return true;
        }
    // A set that has entries but no fill colour reports white. An empty set has already returned
    // false above, so callers can tell "no properties at all" from "default fill".
    if (id == 385) {
        value = 0xFFFFFF;
        return true;
    }
    return false;
}

// Opacities above full (0x10000) count as full, so the transparency stays within 0..100.
uint32_t OpacityToTransparency(uint32_t opacity) {
    // Opacity is a 16.16 fraction: 0x10000 gives 0 per cent transparency, 0x8000 gives 50 and
    // 0x4000 gives 75. The clamp also keeps the unsigned subtraction from wrapping below zero.
    const double v = std::min<uint32_t>(opacity, 0x10000);
    return 100 - static_cast<uint32_t>(v / 65536 * 100 + 0.5);
}

drawObject::~drawObject() = default;

// Offers the entry to the subclass first, then to the adjust values, then to the shared slot
// table. An id that none of them knows is dropped without an error. Entries are applied in call
// order, so for raw fields the last one wins.
void drawObject::SetProperty(const OptEntry& e) {
    const uint16_t id = e.Id();
    if (SetOwnProperty(id, e.value)) return;
    // Ids 327 to 336 map to adjust[0] to adjust[9]; id 330, for example, sets adjust[3].
    if (id >= 327 && id <= 336) {
        props_.adjust[id - 327] = e.value;
        return;
    }
    const PropertySlot* slot = FindPropertySlot(id);
    if (!slot) return;
    // The slot holds a pointer to member, so a new plain property needs only a table row and no
    // code here.
    uint32_t& field = props_.*(slot->field);
    switch (slot->store) {
        case Store::Raw:
            field = e.value;
            break;
        case Store::Bool:
            field = e.value != 0;
            break;
        case Store::Or:
            // Ids 190 and 191 share one field; ORing keeps the second from erasing the bits of the
            // first. Bits set this way are not cleared by a later entry.
            field |= e.value;
            break;
        case Store::Transparency:
            field = OpacityToTransparency(e.value);
            break;
        case Store::FillBackColor:
            field = e.value;
            if ((e.value & 0xFF0000FF) == 0x100000F0) {
                props_.fillBackCrFunction = (e.value >> 16) & 0xFF;
                props_.fillBackCrValue = e.value >> 8;
            } else {
                // Any other colour clears both values, so a modification from an earlier entry
                // does not outlive the colour it belonged to.
                props_.fillBackCrFunction = props_.fillBackCrValue = 0;
            }
            break;
    }
}

// Clears all adjust values and then fills the first five from the table. It has to run before the
// file's properties are applied, because it would wipe them. Negative defaults are kept as their
// unsigned bit pattern, -8288 as 0xFFFFDFA0, and GetAdjustValues turns them back.
void drawObject::SetDefaultAdjustValues() {
    int32_t v[5] = {};
    for (uint32_t& a : props_.adjust) a = 0;
    if (DefaultAdjustValues(code_, v))
        for (int i = 0; i < 5; ++i) props_.adjust[i] = static_cast<uint32_t>(v[i]);
}

// Shapes without a crop report false and leave r alone; drawObjPictureFrame overrides this.
bool drawObject::GetCropRect(RECT& r) const {
    (void)r;
    return false;
}

// Does nothing for shapes that keep no vertices, so callers need not know the class;
// drawObjectPolyLine overrides it.
void drawObject::SetVertices(uint32_t count, std::span<const uint8_t> data, size_t elementSize,
                             std::optional<std::span<const uint8_t>> segments) {
    (void)count, (void)data, (void)elementSize, (void)segments;
}

uint32_t drawObject::GetLineStartArrow(uint32_t& width, uint32_t& length) const {
    width = props_.lineStartArrowWidth, length = props_.lineStartArrowLength;
    return props_.lineStartArrow;
}

uint32_t drawObject::GetLineEndArrow(uint32_t& width, uint32_t& length) const {
    width = props_.lineEndArrowWidth, length = props_.lineEndArrowLength;
    return props_.lineEndArrow;
}

// Without an owner record the flags read as 0.
uint32_t drawObject::GetShapeFlags() const {
    return owner_ ? owner_->shapeFlags : 0;
}

// The caller must supply room for eight values. The cast restores the sign of values stored as
// unsigned.
void drawObject::GetAdjustValues(int32_t out[8]) const {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<int32_t>(props_.adjust[i]);
}

// On false, out is not touched. The limit of 5 matches the cap in ReadTextRuler.
bool drawObject::GetIndentLevels(std::vector<RulerPair>& out) const {
    if (indents_.empty() || indents_.size() > 5) return false;
    out = indents_;
    return true;
}

// As with the indents, out is untouched on false; 20 is the cap ReadTextRuler applies.
bool drawObject::GetTabStops(std::vector<RulerPair>& out) const {
    if (tabs_.empty() || tabs_.size() > 20) return false;
    out = tabs_;
    return true;
}

// A shape holds at most two interactions; a third is refused and the stored ones stay.
bool drawObject::AddShapeInteraction(const Interaction& i) {
    if (interactions_.size() >= 2) return false;
    interactions_.push_back(i);
    return true;
}

// Walks the records first and parses the kept style bytes last. Paragraph runs that are already
// present are not parsed again.
void drawObject::SetClientTextbox(std::span<const uint8_t> body, CPptDrawObjectCtrl& page,
                                  int32_t persistRef) {
    WalkTextbox(body, page, persistRef, 0);
    // Style runs are read once the characters and the master style are known, whatever the atom order.
    if (text_.paraRuns.empty() && !text_.styleTextProp.empty()) text_.ParseStyleTextProp(text_.styleTextProp, page.Reader().Trace());
}

// Atoms shorter than the fields they carry are passed over.
void drawObject::WalkTextbox(std::span<const uint8_t> body, CPptDrawObjectCtrl& page, int32_t persistRef,
                             int depth) {
    RecordCursor c(body);
    while (auto r = c.Next()) {
        const Bytes b = r->body;
        TraceF(page.Reader().Trace(), "%s, len=%d", GetRecordName(r->header.type), int(b.size()));
        switch (r->header.type) {
            case kOutlineTextRefAtom: {
                // This break leaves the switch, not the loop: a short atom is skipped and the walk
                // goes on with the next record.
                if (b.size() < 4) break;
                const int32_t index = I32At(b, 0);
                TraceF(page.Reader().Trace(), "EPP_OutlineTextRefAtom : id=%d", index);
                // Kept even when no text is found for the index or the copy is refused.
                outlineIndex_ = index;
                // Many shapes naming one long text must not multiply it without bound.
                if (const CTextboxStr* src = page.Reader().FindText(persistRef, index);
                    src && page.Reader().ChargeTextCopy(src->text.size() + src->styleTextProp.size())) {
                    src->CopyTo(text_, page.Reader());
                    // Interactions and their ranges are taken over together; if the source lacks
                    // either, those already in text_ stay.
                    if (!src->interactions.empty() && !src->ranges.empty()) {
                        text_.interactions = src->interactions;
                        text_.ranges = src->ranges;
                    }
                }
                if (auto ext = page.Reader().TakePendingTextExtension(persistRef, text_.textType))
                    textExtensions_ = std::move(*ext);
                break;
            }
            case rt::kTextHeaderAtom:
                if (b.size() < 4) break;
                text_.textType = I32At(b, 0);
                TraceF(page.Reader().Trace(), "EPP_TextHeaderAtom : style id=%d", text_.textType);
                // Kind and master style both follow from the text type, so they are refreshed
                // whenever it changes. A slide number, date, header or footer atom that comes
                // later overrides the kind.
                text_.UpdateTextKind();
                text_.masterStyle = page.FindStyle(text_.textType, false);
                break;
            case rt::kTextCharsAtom:
                text_.SetText(b);
                break;
            case rt::kTextBytesAtom:
                text_.SetText8(b);
                break;
            case rt::kStyleTextPropAtom:
                text_.SetStyleTextPropData(b);
                break;
            case kBaseTextPropAtom:
                if (!b.empty()) text_.SetBaseTextProp(b);
                break;
            case kTextRulerAtom:
                ReadTextRuler(b);
                break;
            case kSlideNumberMCAtom:
                // Kinds 5 to 8 mark header, footer, date and slide number in that order. If a box
                // holds several of these atoms, the last one decides.
                text_.textKind = 8;
                break;
            case kDateTimeMCAtom:
            case kGenericDateMCAtom:
                text_.textKind = 7;
                break;
            case kHeaderMCAtom:
                text_.textKind = 5;
                break;
            case kFooterMCAtom:
                text_.textKind = 6;
                break;
            case rt::kInteractiveInfo:
                // This container has the same record layout inside, so the walk calls itself. The
                // depth limit keeps deeply nested input from exhausting the stack; anything deeper
                // is skipped.
                if (depth < RecordCursor::kMaxDepth) WalkTextbox(b, page, persistRef, depth + 1);
                break;
            case rt::kInteractiveInfoAtom:
                // ReadInteraction uses bytes 0 to 11, hence the length test. Byte 8 is the action,
                // and an atom whose action is 0 is not stored.
                if (b.size() >= 12 && U8At(b, 8) != 0) text_.AddInteraction(ReadInteraction(b));
                break;
            case rt::kTxInteractiveInfoAtom:
                if (b.size() >= 8) text_.AddInteractionRange(I32At(b, 0), I32At(b, 4));
                break;
            default:
                TraceF(page.Reader().Trace(), "Unknown SetTextString tag 0x%X, len=%d", r->header.type, int(b.size()));
                break;
        }
    }
    // The cursor stops early when a record's length does not fit. What was read up to there is
    // kept and the damage is only noted.
    if (!c.AtEnd()) page.Reader().NoteDamage("a text record runs past its box");
}

// A flags word; bits 0 and 1 16-bit values that are not used, bit 2 the tab stops, bits 3-7 the left margins
// and bits 8-12 the first-line indents of levels 1 to 5. A level without its value lies 283.5 master
// units beyond the level before. The atom ends the reading wherever its bytes end.
void drawObject::ReadTextRuler(std::span<const uint8_t> b) {
    size_t pos = 0;
    auto u16 = [&](int32_t& v) {
        // pos never exceeds the size, since it starts at 4 after the length check and moves only
        // when two bytes remain, so the subtraction cannot wrap. Values come out as 0 to 65535.
        if (b.size() - pos < 2) return false;
        v = U16At(b, pos);
        pos += 2;
        return true;
    };
    if (b.size() < 4) return;
    const uint32_t flags = U32At(b, 0);
    rulerFlags_ = flags;
    pos = 4;
    int32_t v = 0;
    // Bit 1 announces the count of levels and bit 0 the default tab size, 16 bits each, before the tabs.
    if (flags & 2 && !u16(v)) return;
    // Read after the value of bit 1, although its bit is lower; swapping the two would shift every
    // later field.
    if (flags & 1) {
        if (!u16(v)) return;
        rulerDefaultTab_ = v;
    }
    if (flags & 4) {
        int32_t count = 0;
        if (!u16(count)) return;
        for (int32_t i = 0; i < count; ++i) {
            int32_t at = 0, kind = 0;
            if (!u16(at) || !u16(kind)) return;
            // Stops beyond the twentieth are still read but not stored, because the margins follow
            // them and pos must get past the whole list.
            if (tabs_.size() < 20) tabs_.push_back({RulerUnits(at), kind + 2});
        }
    }
    // A ruler of tab stops only gives no levels: the text's paragraphs and style say where they stand.
    if (!(flags & 0x1FF8)) return;
    // Both values carry over from level to level. If only the first margin is given and is 0, the
    // margins run 0, 283, 566, 849, 1132, since each sum is truncated, and RulerUnits makes them
    // 0, 5, 10, 15, 20.
    int32_t margin = 0, indent = 0;
    for (int i = 0; i < 5; ++i) {
        // Level i tests bit 3 + i for its margin and bit 8 + i for its indent, and the file stores
        // each level's margin just before its indent. If the bytes end here, the levels already
        // stored stay.
        if (flags & (1u << (3 + i))) {
            if (!u16(margin)) return;
        } else if (i > 0) {
            margin = static_cast<int32_t>(margin + 283.5);
        }
        if (flags & (1u << (8 + i))) {
            if (!u16(indent)) return;
        } else if (i > 0) {
            indent = static_cast<int32_t>(indent + 283.5);
        }
        // The indent goes first in the pair and the margin second, the reverse of the reading
        // order. The cap means that a second ruler atom adds nothing once five levels are stored.
        if (indents_.size() < 5) indents_.push_back({RulerUnits(indent), RulerUnits(margin)});
    }
}

// Returning true tells SetProperty that the id is dealt with; the comma expressions assign first
// and then yield true.
bool drawObjLine::SetOwnProperty(uint16_t id, uint32_t value) {
    if (id == 324) return shapePath_ = value, true;
    if (id == 383) return geometryFlag_ = value != 0, true;
    return false;
}

// The owner record's code takes precedence over the object's own. Codes 1 and 109 share kind 2, 2
// and 176 share kind 3, 3 and 120 share kind 4, and the rest give 41.
int32_t drawObjStandard_Support::GetShapeKind() const {
    switch (Owner() ? Owner()->code : Code()) {
        case 1:
        case 109:
            return 2;
        case 2:
        case 176:
            return 3;
        case 3:
        case 120:
            return 4;
        default:
            return 41;
    }
}

// False for an id outside the picture table lets SetProperty go on to the adjust values and the
// shared table.
bool drawObjPictureFrame::SetOwnProperty(uint16_t id, uint32_t value) {
    const PictureSlot* slot = FindPictureSlot(id);
    if (!slot) return false;
    pic_.*(slot->field) = value;
    return true;
}

// Four zero crops count as no crop, and r is then left unset. The casts keep negative crops
// negative.
bool drawObjPictureFrame::GetCropRect(RECT& r) const {
    if (!pic_.cropTop && !pic_.cropBottom && !pic_.cropLeft && !pic_.cropRight) return false;
    r.left = static_cast<int32_t>(pic_.cropLeft);
    r.top = static_cast<int32_t>(pic_.cropTop);
    r.right = static_cast<int32_t>(pic_.cropRight);
    r.bottom = static_cast<int32_t>(pic_.cropBottom);
    return true;
}

// Index 0 means the shape names no picture. The old path is dropped first, so a failed lookup
// leaves none rather than a stale one.
void drawObjPictureFrame::ResolvePicture(const CPowerPointReader& reader) {
    path_.reset();
    if (pic_.pictureIndex == 0) return;
    if (const std::string* p = reader.GetPictureFilePath(static_cast<int32_t>(pic_.pictureIndex))) path_ = *p;
}

// Each vertex is a pair of 16-bit or of 32-bit values, as the array's head says. Without an array of
// their own, at least 12 bytes after them are the segment information.
void drawObjectPolyLine::SetVertices(uint32_t count, std::span<const uint8_t> data, size_t elementSize,
                                     std::optional<std::span<const uint8_t>> segments) {
    // The first accepted array wins; later calls change nothing.
    if (!vertices_.empty()) return;
    // Only an element size of 8 selects 32-bit pairs; any other size is read as 4-byte elements.
    const bool wide = elementSize == 8;
    const size_t size = wide ? 8 : 4;
    // Computed in 64 bits so that a huge count cannot wrap. The test comes before reserve, so the
    // count is bounded by the bytes present: three wide points need 24.
    if (uint64_t(count) * size > data.size()) return;
    vertices_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = size * i;
        vertices_.push_back(wide ? POINT{I32At(data, at), I32At(data, at + 4)} : POINT{I16At(data, at), I16At(data, at + 2)});
    }
    // At most data.size() after the check above, so the subtraction below cannot wrap. Five narrow
    // points use 20 bytes; a 32-byte array then leaves 12, just enough to be taken as segment
    // information.
    const size_t used = size_t(count) * size;
    if (segments)
        segmentInfo_.assign(segments->begin(), segments->end());
    else if (data.size() - used >= 12)
        segmentInfo_.assign(data.begin() + std::ptrdiff_t(used), data.end());
}

// The owner record's code, when there is one, overrides the code the object was created with.
int32_t drawObjectShape::GetPresetShapeType() const {
    return Owner() ? Owner()->code : Code();
}

// There are three slots, 0 to 2; strings with a higher instance are dropped.
void drawObjMemo::SetMemoString(uint16_t instance, std::u16string s) {
    if (instance < 3) strings_[instance] = std::move(s);
}

// Index, the date's year, month, day of week and day, then (after the time of day) the position.
void drawObjMemo::SetMemoWords(std::span<const uint8_t> b) {
    // Each read passes the present value as its fallback. Bytes 12 to 19, the time of day, are
    // passed over.
    index = U32At(b, 0, index);
    year = U16At(b, 4, year);
    month = U16At(b, 6, month);
    dayOfWeek = U16At(b, 8, dayOfWeek);
    day = U16At(b, 10, day);
    x = I32At(b, 20, x);
    y = I32At(b, 24, y);
}

// Picks the class for a shape code and returns an object for every code. Those that no case or
// range names, such as 14 or 17, become a drawObjCommon.
std::unique_ptr<drawObject> CreateShapeObject(int32_t code) {
    auto in = [code](int a, int b) { return code >= a && code <= b; };
    std::unique_ptr<drawObject> o;
    switch (code) {
        case 1:
        case 3:
        case 109:
        case 120:
        case 176:
            o = std::make_unique<drawObjStandard_Support>(code);
            break;
        case 20:
            o = std::make_unique<drawObjLine>(code);
            break;
        case 75:
            o = std::make_unique<drawObjPictureFrame>(code);
            break;
        case 202:
            o = std::make_unique<drawObjTextBox>(code);
            break;
        case 513:
            o = std::make_unique<drawObjGroup>(code);
            break;
        case 528:
            o = std::make_unique<drawObjMemo>(code);
            break;
        case 2560:
        case 2624:
        case 2688:
        case 2752:
            o = std::make_unique<drawObjectPolyLine>(code);
            break;
        default:
            // Single codes are settled by the cases above, so a range here may span one without
            // taking it.
            if (in(32, 40))
                o = std::make_unique<drawObjConnector>(code);
            else if (in(189, 200))
                o = std::make_unique<drawObjActionButton>(code);
            else if (code == 2 || in(4, 13) || code == 15 || code == 16 || code == 19 || in(21, 23) ||
                     in(41, 74) || in(76, 99) || in(101, 108) || in(110, 119) || in(121, 135) || in(177, 188))
                o = std::make_unique<drawObjectShape>(code);
            else
                o = std::make_unique<drawObjCommon>(code);
            break;
    }
    // Done here, before any property can reach the object, so that values from the file replace
    // the defaults and not the reverse.
    o->SetDefaultAdjustValues();
    return o;
}

}  // namespace pptimport
