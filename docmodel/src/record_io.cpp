/*
 * Converts document records between model objects and fixed-size byte images with packed offsets.
 * One generic field list per record is run with either Load or Store, so both directions share the
 * same places and widths. A Read call takes an image from the cursor and lets the list fill the
 * model; a Write call starts from a zeroed image, lets the list place the fields and sends the
 * image out. Owned blocks such as stop tables or frames are not inside these images: loading hands
 * their stored pointers and counts to the caller, while storing takes counts from the model. Old
 * owned parts are therefore dropped before a list runs.
 */
#include "docmodel/record_io.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

namespace docmodel {

using platform::ByteReader;
using platform::ByteWriter;

namespace {

// Each record's fields are listed once, in a field list over a direction: `Load` takes every field
// from its place in an image that has already been taken whole, `Store` puts it into an image
// buffer. Pointer and count places go to and from the caller's slots (see record_io.h); a stored
// pointer is the slot's value, or 1 for a block that is present and 0 for none.
class Load {
  public:
    // Lets a field list do load-only work under if constexpr, such as choosing the variant
    // alternative, and pick writable or const slot types.
    static constexpr bool kLoads = true;
    // Fields that do not lie wholly inside the first `limit` bytes read as zero.
    explicit Load(std::span<const uint8_t> img, size_t limit = SIZE_MAX)
        : img_(img), limit_(std::min(limit, img.size())) {}

    // T is deduced from the model member, so a member need not have the exact type of its stored
    // form to be bound by reference.
    template <class T>
    void u8(size_t off, T& v) const { v = Has(off, 1) ? img_[off] : 0; }
    template <class T>
    void u16(size_t off, T& v) const { v = U16(off); }
    template <class T>
    void i16(size_t off, T& v) const { v = static_cast<int16_t>(U16(off)); }
    template <class T>
    void u32(size_t off, T& v) const { v = U32(off); }
    template <class T>
    void i32(size_t off, T& v) const { v = static_cast<int32_t>(U32(off)); }
    // A field that is stored in another form (clamped, say): the form does not matter here.
    template <class T, class Form>
    void i16(size_t off, T& v, Form) const { i16(off, v); }
    void rect(size_t off, RECT& r) const { r = {I32(off), I32(off + 4), I32(off + 8), I32(off + 12)}; }
    void point(size_t off, POINT& p) const { p = {I32(off), I32(off + 4)}; }
    template <size_t N>
    void bytes(size_t off, std::array<uint8_t, N>& out) const {
        // A block is taken whole or not at all: with a limit of 60, a 36-byte block at 58 becomes
        // all zeros although its first two bytes are there.
        if (!Has(off, N)) return out.fill(0);
        std::copy_n(img_.begin() + static_cast<std::ptrdiff_t>(off), N, out.begin());
    }
    // Text of 8-bit characters up to its first zero, at most `max` of them.
    void name(size_t off, size_t max, std::string& s) const {
        // This reads the image without asking Has, so off + max must lie inside the image. A field
        // with no zero in it gives all max characters.
        const auto* p = img_.data() + off;
        s.assign(p, std::find(p, p + max, uint8_t{0}));
    }
    // Bytes the stored image clears.
    void zeros(size_t, size_t) const {}
    // References are read as stored numbers.
    void ref(size_t off, ObjectRef& r) const { r = {nullptr, I32(off)}; }
    template <class W>
    void pointer(size_t off, uint32_t* slot, W) const {
        // A null slot means the caller does not want the stored number, and it is dropped.
        if (slot) *slot = U32(off);
    }
    // A place the image keeps for a run-time value: stored as 0.
    void unstored(size_t off, uint32_t* slot) const { pointer(off, slot, false); }
    // A count of owned entries: `T` is its stored form, `stored` its value when written.
    template <class T>
    void count(size_t off, int32_t* slot, T) const {
        // The stored count goes to the slot and not to the model, because the container it
        // describes is not filled by this record.
        if (!slot) return;
        // The sign of T decides how two bytes widen: FF FF gives -1 for int16_t but 65535 for
        // uint16_t.
        if constexpr (sizeof(T) == 2) {
            *slot = std::is_signed_v<T> ? static_cast<int16_t>(U16(off)) : U16(off);
        } else {
            *slot = static_cast<int32_t>(U32(off));
        }
    }
    // A nested record of `size` bytes with its own field list.
    template <class Rec, class Fields>
    void sub(size_t off, size_t size, Rec& r, Fields&& fields) const {
        // The limit is rebased to the nested record. For an inset block at offset 2 under a limit
        // of 8 the inner limit is 6, so flags and left are read while top, right and bottom become
        // zero. A limit at or before off gives 0, which avoids an unsigned wrap.
        Load inner(img_.subspan(off, size), limit_ > off ? limit_ - off : 0);
        fields(inner, r);
    }
    // A field with a reader and writer of its own.
    template <class V>
    void coded(size_t off, size_t size, V& v, void (*read)(ByteReader&, V&), void (*)(ByteWriter&, const V&)) const {
        // The reader gets a cursor of its own that ends at the limit or at the field's size,
        // whichever comes first, so it cannot run into the fields behind it.
        ByteReader in(img_.subspan(off, limit_ > off ? std::min(limit_ - off, size) : 0));
        read(in, v);
    }

  private:
    // As limit_ is capped at the image size, a field that passes this test also lies inside img_,
    // and the accessors rely on that for their indexing.
    bool Has(size_t off, size_t n) const { return off + n <= limit_; }
    // Going through ByteReader keeps the byte order the same as for values read straight from the
    // cursor.
    uint16_t U16(size_t off) const { return Has(off, 2) ? ByteReader(img_.subspan(off, 2)).u16() : 0; }
    uint32_t U32(size_t off) const { return Has(off, 4) ? ByteReader(img_.subspan(off, 4)).u32() : 0; }
    int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }

    std::span<const uint8_t> img_;
    // Number of leading bytes that hold real data; the image itself may be longer and padded with
    // zeros.
    size_t limit_;
};

// The storing counterpart of Load, with the same method names and argument order so that one
// generic list compiles against both. It does no range checks: the offsets of a list must fit its
// image. Places that a list does not name keep what the image held, which is why images start
// zeroed.
class Store {
  public:
    static constexpr bool kLoads = false;
    explicit Store(std::span<uint8_t> img) : img_(img) {}

    void u8(size_t off, uint8_t v) { img_[off] = v; }
    // Low byte first: 0x1234 is stored as 34 12.
    void u16(size_t off, uint16_t v) {
        img_[off] = static_cast<uint8_t>(v);
        img_[off + 1] = static_cast<uint8_t>(v >> 8);
    }
    void i16(size_t off, int16_t v) { u16(off, static_cast<uint16_t>(v)); }
    void u32(size_t off, uint32_t v) {
        // Shifting by 8 * i puts the lowest byte at off, independent of the machine's own byte
        // order.
        for (size_t i = 0; i < 4; ++i) img_[off + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void i32(size_t off, int32_t v) { u32(off, static_cast<uint32_t>(v)); }
    // Stores form(v) in place of v and leaves the model value as it is; Load accepts the same call
    // and ignores the form.
    template <class T, class Form>
    void i16(size_t off, const T& v, Form form) { i16(off, form(v)); }
    void rect(size_t off, const RECT& r) {
        i32(off, r.left);
        i32(off + 4, r.top);
        i32(off + 8, r.right);
        i32(off + 12, r.bottom);
    }
    void point(size_t off, const POINT& p) {
        i32(off, p.x);
        i32(off + 4, p.y);
    }
    template <size_t N>
    void bytes(size_t off, const std::array<uint8_t, N>& in) {
        std::copy(in.begin(), in.end(), img_.begin() + static_cast<std::ptrdiff_t>(off));
    }
    void name(size_t off, size_t max, const std::string& s) {
        // Longer text is cut at max and no terminator is written. Shorter text leaves the bytes
        // behind it alone, so the lists clear the area with zeros before calling this.
        std::copy_n(s.begin(), std::min(s.size(), max), img_.begin() + static_cast<std::ptrdiff_t>(off));
    }
    void zeros(size_t off, size_t n) {
        std::fill_n(img_.begin() + static_cast<std::ptrdiff_t>(off), n, uint8_t{0});
    }
    // Only the number is stored, and Load returns it beside a null pointer, so a loaded reference
    // is not yet tied to an object.
    void ref(size_t off, const ObjectRef& r) { i32(off, r.number); }
    // A given slot wins over the presence flag: a slot holding 0 stores 0 even for a block that is
    // present. Without a slot the result is the mark 1 or 0.
    void pointer(size_t off, const uint32_t* slot, bool present) { u32(off, slot ? *slot : (present ? 1u : 0u)); }
    void unstored(size_t off, const uint32_t*) { u32(off, 0); }
    template <class T>
    void count(size_t off, const int32_t*, T stored) {
        // The type of the argument fixes the stored width, so the casts in the field lists are
        // part of the layout: changing one from uint16_t to int32_t would overwrite the next two
        // bytes.
        if constexpr (sizeof(T) == 2) {
            u16(off, static_cast<uint16_t>(stored));
        } else {
            u32(off, static_cast<uint32_t>(stored));
        }
    }
    // The nested record's image replaces the bytes it covers.
    template <class Rec, class Fields>
    void sub(size_t off, size_t size, const Rec& r, Fields&& fields) {
        // Clearing first makes the gaps of the nested list zero. Otherwise bytes that an outer raw
        // block had already put there would show through.
        zeros(off, size);
        Store inner(img_.subspan(off, size));
        fields(inner, r);
    }
    template <class V>
    void coded(size_t off, size_t size, const V& v, void (*)(ByteReader&, V&), void (*write)(ByteWriter&, const V&)) {
        // The writer works on a separate buffer that is then copied in. It may produce fewer than
        // size bytes, with the rest left zero, but it must not produce more, since the copy is not
        // cut.
        ByteWriter w;
        write(w, v);
        zeros(off, size);
        std::copy(w.data().begin(), w.data().end(), img_.begin() + static_cast<std::ptrdiff_t>(off));
    }

  private:
    std::span<uint8_t> img_;
};

// Slot places of a caller's slots, or none.
template <class S>
auto PointerSlot(S* s, size_t i) {
    // S may be const, in which case the result points to const; that is how storing gets read-only
    // slots and loading writable ones. A null S passes on as a null slot, which both directions
    // accept.
    return s ? &s->pointers[i] : nullptr;
}
template <class S>
auto CountSlot(S* s, size_t i) {
    return s ? &s->counts[i] : nullptr;
}

// Caps at 32767 so that a large container cannot turn into a negative count: 40000 entries are
// stored as 32767.
int16_t Count16(size_t n) { return static_cast<int16_t>(std::min<size_t>(n, INT16_MAX)); }

// Takes an image of N bytes from the cursor; a short cursor yields zeros (and stays failed).
template <size_t N>
std::array<uint8_t, N> Take(ByteReader& in) {
    std::array<uint8_t, N> img{};
    in.bytes(img);
    return img;
}

// A record of N bytes read through its field list (with the list's further arguments).
template <size_t N, class Rec, class Fields, class... Args>
void LoadRecord(ByteReader& in, Rec& r, Fields&& fields, Args... args) {
    // The full N bytes leave the cursor before the list runs, so a list may visit its offsets in
    // any order and pass over gaps without disturbing what is read next.
    auto img = Take<N>(in);
    Load io(img);
    fields(io, r, args...);
}

// A record read field by field from the cursor: on a short cursor the fields wholly there keep
// their values and the rest read as zero.
template <size_t N, class Rec, class Fields>
void LoadStreamed(ByteReader& in, Rec& r, Fields&& fields) {
    std::array<uint8_t, N> img{};
    // A cursor that has already failed counts as having nothing, and every field then reads as
    // zero. With 9 bytes left for a path point, x and y are kept but flags, at 8 and 9, is zero.
    const size_t have = in.ok() ? std::min(N, in.remaining()) : 0;
    // The copy reads just the bytes that exist, and the skip on the real cursor then accounts for
    // all N, so a short record is still noticed there.
    ByteReader peek = in;
    peek.bytes(std::span<uint8_t>(img.data(), have));
    in.skip(N);
    Load io(img, have);
    fields(io, r);
}

template <size_t N, class Rec, class Fields, class... Args>
void StoreRecord(ByteWriter& out, const Rec& r, Fields&& fields, Args... args) {
    // Zeroed so that offsets missing from the list go out as 0, and sent at its full length so
    // that each record has the same size whatever it holds.
    std::array<uint8_t, N> img{};
    Store io(img);
    fields(io, r, args...);
    out.bytes(img);
}

}  // namespace

namespace {

// Both parameters are deduced: c is a mutable record when io is a Load and a const one when io is
// a Store. A list may therefore only pass members to io, unless it checks kLoads first.
constexpr auto kColorEntryFields = [](auto& io, auto& c) {
    io.u8(0, c.red);
    io.u8(1, c.green);
    io.u8(2, c.blue);
    io.u8(3, c.fourth);
    io.u8(4, c.kind);
    io.u8(5, c.marker);
    io.u16(6, c.paletteIndex);
};

constexpr auto kColorRecordFields = [](auto& io, auto& c) {
    io.sub(0, kColorEntrySize, c.entry, kColorEntryFields);
    io.bytes(8, c.detail);
    io.u16(12, c.plain);
};

// The four-byte width follows the two-byte style directly at offset 2. The layout has no alignment
// padding, so the offsets cannot be taken from a C++ struct.
constexpr auto kLineFields = [](auto& io, auto& l) {
    io.u16(0, l.style);
    io.i32(2, l.width);
    io.u8(6, l.startEnd);
    io.u8(7, l.endEnd);
    io.u8(8, l.cap);
    io.u8(9, l.plain9);
    io.sub(10, kColorRecordSize, l.color, kColorRecordFields);
    io.u16(24, l.typeCode);
    io.u8(26, l.startSize);
    io.u8(27, l.endSize);
};

// Limits just the stored form: -3 goes out as 0 and anything above kMaxGradientStops as that
// maximum. A loaded count is kept as it was read.
int16_t StoredStopCount(int n) { return static_cast<int16_t>(std::clamp<int>(n, 0, kMaxGradientStops)); }

// The fill's one pointer (stop table, file name or picture bytes) goes to and from `pointer`.
constexpr auto kFillFields = [](auto& io, auto& f, auto* pointer) {
    using IO = std::decay_t<decltype(io)>;
    // When storing, this is the type that goes out; when loading, it is a placeholder that the
    // next line overwrites.
    uint16_t type = f.type();
    io.u16(0, type);
    if constexpr (IO::kLoads) {
        // The body must become the alternative for the loaded type before the visit below, which
        // otherwise would read the bytes with the layout of the fill's former type.
        f = FillRecord::OfType(type);
        // Some fill types have no pointer place, so the slot is cleared here and does not keep a
        // number from an earlier fill.
        if (pointer) *pointer = 0;
    }
    auto color = [&](size_t off, auto& c) { io.sub(off, kColorRecordSize, c, kColorRecordFields); };
    // Past the type word the layouts differ even for fields of the same name: alpha is at 20 in a
    // solid fill, at 42 in a two-colour one and at 48 in a gradient.
    std::visit(
        [&](auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, SolidFill>) {
                color(2, b.color);
                io.i16(16, b.value16);
                io.i16(18, b.value18);
                io.u8(20, b.alpha);
                io.bytes(21, b.rest);
            } else if constexpr (std::is_same_v<T, TwoColorFill>) {
                color(2, b.first);
                color(16, b.second);
                io.u16(30, b.value30);
                io.i16(32, b.value32);
                io.i32(34, b.value34);
                io.bytes(38, b.value38);
                io.u8(42, b.alpha);
                io.bytes(43, b.rest);
            } else if constexpr (std::is_same_v<T, GradientFill>) {
                color(2, b.first);
                color(16, b.second);
                io.u8(30, b.style);
                io.u8(31, b.value31);
                io.i16(32, b.value32);
                io.i16(34, b.value34);
                io.i16(36, b.marginHigh);
                io.i16(38, b.marginLow);
                io.i16(40, b.value40);
                io.i16(42, b.stopCount, StoredStopCount);
                // Records just that a stop table exists; its positions and colours form a block of
                // their own, handled by ReadGradientStops and WriteGradientStops.
                io.pointer(44, pointer, b.stops.has_value());
                io.u8(48, b.alpha);
                io.u8(49, b.endAlpha);
                io.bytes(50, b.rest);
            } else if constexpr (std::is_same_v<T, PatternFill>) {
                color(2, b.foreground);
                color(16, b.background);
                io.i16(30, b.value30);
                io.i16(32, b.value32);
                io.i16(34, b.value34);
                io.i16(36, b.value36);
                io.u32(38, b.itemNumber);
                io.pointer(42, pointer, b.fileName.has_value());
                io.u8(46, b.alpha);
                io.bytes(47, b.rest);
            } else if constexpr (std::is_same_v<T, PictureFill>) {
                io.bytes(2, b.lead);
                // The length is stored as the model holds it and is not worked out from data, so
                // code that replaces the bytes has to keep both in step.
                io.i32(52, b.length);
                io.pointer(56, pointer, b.data.has_value());
                io.u8(60, b.alpha);
                io.bytes(61, b.rest);
            } else if constexpr (std::is_same_v<T, OtherFill>) {
                // The bytes around alpha are carried raw, so a fill of this kind can be written
                // back without its layout being known.
                io.bytes(2, b.lead);
                io.u8(36, b.alpha);
                io.bytes(37, b.rest);
            }
        },
        f.body);
};

// A fill without slots: its pointer is stored as present or not.
constexpr auto kPlainFillFields = [](auto& io, auto& f) {
    using Slot = std::conditional_t<std::decay_t<decltype(io)>::kLoads, uint32_t, const uint32_t>;
    // The null needs a typed cast, as a bare nullptr does not match the auto* parameter. Loading
    // through this list gives the caller no pointer value.
    kFillFields(io, f, static_cast<Slot*>(nullptr));
};

// The colours start at 32, which leaves room for sixteen two-byte positions; a larger
// kMaxGradientStops would make the two tables overlap. All places are read and written, whatever
// the fill's stop count says.
constexpr auto kGradientStopsFields = [](auto& io, auto& s) {
    for (size_t i = 0; i < kMaxGradientStops; ++i) io.i16(2 * i, s.positions[i]);
    for (size_t i = 0; i < kMaxGradientStops; ++i)
        io.sub(32 + kColorEntrySize * i, kColorEntrySize, s.colors[i], kColorEntryFields);
};

constexpr auto kTextAttributeFields = [](auto& io, auto& a) {
    io.i16(0, a.size);
    io.i16(2, a.sizeUnits);
    io.u16(4, a.widthPercent);
    io.u16(6, a.flags);
    io.u16(8, a.fontSet);
    io.u16(10, a.value10);
    io.u16(12, a.value12);
    io.bytes(14, a.rest);
};

constexpr auto kInsetFields = [](auto& io, auto& b) {
    io.u16(0, b.flags);
    io.i32(2, b.left);
    io.i32(6, b.top);
    io.i32(10, b.right);
    io.i32(14, b.bottom);
};

// The insets, at 2, and the attributes, at 20, reuse the lists of the stand-alone records, so a
// change to either of those also changes this image.
constexpr auto kTextLayoutFields = [](auto& io, auto& t, auto* slot) {
    io.u16(0, t.word0);
    io.sub(2, kInsetBlockSize, t.insets, kInsetFields);
    io.sub(20, kTextAttributeSize, t.attr, kTextAttributeFields);
    io.sub(40, kColorRecordSize, t.color, kColorRecordFields);
    io.u16(54, t.word54);
    io.u16(56, t.word56);
    io.bytes(58, t.further);
    // The length is in the record but the characters are not. After a load, text.length can be
    // above zero while the text is still empty.
    io.i32(94, t.text.length);
    io.pointer(98, PointerSlot(slot, 0), !t.text.empty());
    io.bytes(102, t.plain102);
    io.rect(108, t.laidOut);
};

constexpr auto kTransformFields = [](auto& io, auto& t, auto* slot) {
    io.u16(0, t.flags);
    io.i16(2, t.rotation);
    io.i16(4, t.skewX);
    io.i16(6, t.skewY);
    io.u32(8, t.carried);
    io.pointer(12, PointerSlot(slot, 0), t.shadow.has_value());
};

constexpr auto kShadowFields = [](auto& io, auto& s, auto* slot) {
    io.u16(0, s.kind);
    io.bytes(2, s.plain2);
    // The uint16_t cast makes this an unsigned two-byte count, so a stored 40000 reaches the slot
    // as 40000 and not as a negative number.
    io.count(6, CountSlot(slot, 0), static_cast<uint16_t>(s.items.size()));
    io.pointer(8, PointerSlot(slot, 0), !s.items.empty());
    io.bytes(12, s.plain12);
    io.i32(52, s.xOffset);
    io.i32(56, s.yOffset);
    io.bytes(60, s.plain60);
};

constexpr auto kLinkInfoFields = [](auto& io, auto& l, auto* slot) {
    io.u16(0, l.word0);
    // siteCount is a number of the model's own and is separate from the count of owned sites at 4.
    // The two are not checked against each other, and the same holds for connectionCount and the
    // count at 12.
    io.i16(2, l.siteCount);
    io.count(4, CountSlot(slot, 0), Count16(l.sites.size()));
    io.pointer(6, PointerSlot(slot, 0), !l.sites.empty());
    io.i16(10, l.connectionCount);
    io.count(12, CountSlot(slot, 1), Count16(l.connections.size()));
    io.pointer(14, PointerSlot(slot, 1), !l.connections.empty());
    io.bytes(18, l.rest);
};

constexpr auto kLinkEntryFields = [](auto& io, auto& e) {
    io.u16(0, e.word0);
    io.u16(2, e.site);
    io.ref(4, e.counterpart);
    io.ref(8, e.connector);
};

constexpr auto kConnectorEndFields = [](auto& io, auto& e) {
    io.ref(0, e.object);
    io.i32(4, e.x);
    io.i32(8, e.y);
    io.u16(12, e.side);
    io.u16(14, e.site);
};

// Pointer slot 0 belongs to the path and slot 1 to the data, here and wherever the list is nested.
constexpr auto kMediaFields = [](auto& io, auto& m, auto* slot) {
    io.u16(0, m.kind);
    io.u16(2, m.word2);
    io.pointer(4, PointerSlot(slot, 0), m.path.has_value());
    io.i32(8, m.dataLength);
    io.pointer(12, PointerSlot(slot, 1), m.data.has_value());
    io.i32(16, m.itemId);
    io.bytes(20, m.plain);
};

constexpr auto kActionFields = [](auto& io, auto& e, auto* mediaSlot) {
    io.u16(0, e.event);
    // Offsets 2 and 3 are not named: they are ignored on loading and go out as 0.
    io.u16(4, e.kind);
    io.u16(6, e.parameter);
    // The target has a reader and writer of its own because it is zero-terminated text in a fixed
    // area. From 8 to 520 there are 512 bytes, room for 256 two-byte units.
    io.coded(8, kPathBufferSize, e.target, &ReadPathBuffer, &WritePathBuffer);
    // sub passes on just the direction and the record, so the lambda captures the media slots to
    // bring them to the inner list.
    io.sub(520, kMediaReferenceSize, e.media, [&](auto& in, auto& m) { kMediaFields(in, m, mediaSlot); });
};

// The last word of an entry ends at 44 + 2 = 46. Two entries lie back to back in the effect
// record, from 4 to 50 and from 50 to 96, where the next place begins.
constexpr size_t kEffectEntrySize = 46;

constexpr auto kEffectEntryFields = [](auto& io, auto& e) {
    using MediaSlots = std::conditional_t<std::decay_t<decltype(io)>::kLoads, Slots, const Slots>;
    io.u16(0, e.word0);
    io.bytes(2, e.plain2);
    // The media pointers inside an effect are not handed to the caller, so a load does not tell
    // whether a path or data block was present.
    io.sub(10, kMediaReferenceSize, e.media,
           [](auto& in, auto& m) { kMediaFields(in, m, static_cast<MediaSlots*>(nullptr)); });
    io.bytes(34, e.plain34);
    io.u16(44, e.word44);
};

constexpr auto kEffectFields = [](auto& io, auto& e) {
    io.u16(0, e.flags);
    io.u16(2, e.word2);
    io.sub(4, kEffectEntrySize, e.a, kEffectEntryFields);
    io.sub(50, kEffectEntrySize, e.b, kEffectEntryFields);
    io.unstored(96, nullptr);  // run-time block
    io.bytes(100, e.plain);
};

constexpr auto kPathPointFields = [](auto& io, auto& p) {
    io.i32(0, p.x);
    io.i32(4, p.y);
    io.u16(8, p.flags);
};

constexpr auto kTextStyleFields = [](auto& io, auto& s) {
    io.bytes(0, s.plain);
    // Both fills of a style use the slotless list: their pointers are lost on loading and stored
    // as 1 or 0.
    io.sub(76, kFillRecordSize, s.fillA, kPlainFillFields);
    io.u16(140, s.size);
    io.u16(146, s.value146);
    io.u16(148, s.fontIndex);
    io.sub(160, kFillRecordSize, s.fillB, kPlainFillFields);
    io.u16(226, s.para226);
    io.i32(228, s.para228);
    for (size_t i = 0; i < s.para232.size(); ++i) io.u16(232 + 2 * i, s.para232[i]);
    io.sub(246, kColorRecordSize, s.color246, kColorRecordFields);
    io.u16(264, s.textKind);
    io.u16(266, s.level);
};

// The raw block is stored first so that the named fields win wherever they lie inside it; keep it
// at the top of the list.
constexpr auto kPictureFrameFields = [](auto& io, auto& f, auto* slot) {
    io.bytes(0, f.plain);
    io.i32(4, f.width);
    io.i32(8, f.height);
    io.u16(14, f.bitCount);
    io.count(40, CountSlot(slot, 0), Count16(f.palette.size()));
    io.pointer(44, PointerSlot(slot, 0), !f.palette.empty());
    io.pointer(48, PointerSlot(slot, 1), static_cast<bool>(f.pixels));
    io.u32(60, f.delay);
    io.unstored(78, nullptr);
};

constexpr auto kTextFrameFields = [](auto& io, auto& f) {
    io.u16(0, f.word0);
    io.sub(2, kInsetBlockSize, f.insets, kInsetFields);
    io.rect(20, f.textBox);
};

constexpr auto kTableCellFields = [](auto& io, auto& c, auto* slot) {
    io.rect(0, c.rect);
    // Slot 1 takes the pointer inside the fill, although the fill comes before the content pointer
    // in the image; slot 0 is the content.
    io.sub(16, kFillRecordSize, c.fill, [&](auto& in, auto& f) { kFillFields(in, f, PointerSlot(slot, 1)); });
    for (size_t i = 0; i < c.lines.size(); ++i) io.sub(80 + kLineRecordSize * i, kLineRecordSize, c.lines[i], kLineFields);
    io.pointer(272, PointerSlot(slot, 0), static_cast<bool>(c.content));
    io.u16(276, c.flags);
};

// The kind area, places counted from the start of the object record (80..239).
constexpr size_t kArea = 80;

// Unlike a nested record, the area is addressed with offsets from the start of the object, so io
// must cover the whole object image. The kind has to be set already, since it selects the layout.
constexpr auto kKindAreaFields = [](auto& io, auto& obj, auto* s, auto* fillSlot) {
    using IO = std::decay_t<decltype(io)>;
    // Gives the variant the alternative for the kind just loaded. The visit then fills that fresh
    // value, and nothing of an earlier kind's data survives.
    if constexpr (IO::kLoads) obj.data = MakeKindData(obj.kind);
    auto line = [&](size_t off, auto& l) { io.sub(off, kLineRecordSize, l, kLineFields); };
    // One slot is enough for the fill pointer because no branch below calls this more than once.
    auto fill = [&](size_t off, auto& f) {
        io.sub(off, kFillRecordSize, f, [&](auto& in, auto& r) { kFillFields(in, r, fillSlot); });
    };
    // What a slot index stands for depends on the kind: pointer 0 is the points of a path but the
    // frames of a picture. The caller has to look at the kind before using a slot.
    auto ptr = [&](size_t off, size_t i, bool present) { io.pointer(off, PointerSlot(s, i), present); };
    auto unstored = [&](size_t off, size_t i) { io.unstored(off, PointerSlot(s, i)); };
    // An alternative without a branch adds no named fields, and its area is then carried by
    // areaPlain alone.
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, LineData>) {
                line(80, d.line);
            } else if constexpr (std::is_same_v<T, RectData>) {
                line(80, d.line);
                fill(112, d.fill);
                io.i16(176, d.roundV);
                io.i16(178, d.roundH);
            } else if constexpr (std::is_same_v<T, EllipseData>) {
                line(80, d.line);
                fill(112, d.fill);
                io.i16(176, d.startAngle);
                io.i16(178, d.endAngle);
                io.i16(180, d.arcStyle);
            } else if constexpr (std::is_same_v<T, PathData>) {
                // The count and the pointer come first and take six bytes, so the line moves to 80
                // + 6 = 86 and the fill to 118, against 80 and 112 in a rectangle.
                io.count(80, CountSlot(s, 0), Count16(d.points.size()));
                ptr(82, 0, !d.points.empty());
                line(86, d.line);
                fill(118, d.fill);
                io.i16(182, d.fillMode);
                io.i16(184, d.runCount);
            } else if constexpr (std::is_same_v<T, PolygonData>) {
                io.i16(80, d.corners);
                io.i16(82, d.mode);
                line(84, d.line);
                fill(116, d.fill);
            } else if constexpr (std::is_same_v<T, PictureData>) {
                io.i16(80, d.pictureType);
                io.i16(82, d.frameCount);
                io.u32(84, d.flags);
                ptr(96, 0, d.frames.has_value());
                io.count(100, CountSlot(s, 0), Count16(d.values.size()));
                ptr(102, 1, !d.values.empty());
                // On loading, the stored number still reaches pointer slot 2; on storing, the
                // place is cleared whatever the slot holds.
                unstored(106, 2);
                io.i32(110, d.itemNumber);
                ptr(160, 3, d.path.has_value());
            } else if constexpr (std::is_same_v<T, TextData>) {
                line(80, d.line);
                fill(112, d.fill);
                io.i32(176, d.text.length);
                ptr(180, 0, !d.text.empty());
                ptr(184, 1, d.attr.has_value());
                io.u16(188, d.points.word0);
                io.count(190, CountSlot(s, 0), Count16(d.points.points.size()));
                ptr(192, 2, !d.points.points.empty());
                io.u16(196, d.value196);
                io.rect(200, d.textRect);
            } else if constexpr (std::is_same_v<T, GroupData>) {
                io.count(80, CountSlot(s, 0), Count16(d.members.size()));
                ptr(82, 0, !d.members.empty());
                io.i16(96, d.flagWord);
                io.i16(98, d.mainPart);
            } else if constexpr (std::is_same_v<T, ArrayData>) {
                // The template object is a separate block, and just its presence is recorded here.
                // The same goes for the offsets at 106, which have no count beside them.
                ptr(80, 0, d.templ != nullptr);
                io.i16(84, d.grid.columns);
                io.i16(86, d.grid.rows);
                io.i32(88, d.grid.columnStep);
                io.i32(92, d.grid.rowStep);
                io.i32(96, d.grid.xShift);
                io.i32(100, d.grid.yShift);
                io.i16(104, d.grid.stepIsGap);
                ptr(106, 1, !d.grid.offsets.empty());
                io.bytes(110, d.grid.rest);
                // Uses the last four bytes of the kind area, 236 to 239; a longer field here would
                // run into the running number of a chained object.
                io.i32(236, d.cellsLeft);
            } else if constexpr (std::is_same_v<T, TextBoxData>) {
                line(80, d.line);
                fill(112, d.fill);
                io.i32(176, d.text.length);
                ptr(180, 0, !d.text.empty());
                ptr(184, 1, d.attr.has_value());
                // The second fill is a block of its own with its own pointer, unlike the fill at
                // 112, which lies in the image and reports through the shared fill slot.
                ptr(232, 2, d.secondFill.has_value());
                ptr(236, 3, d.frame.has_value());
            } else if constexpr (std::is_same_v<T, DimensionData>) {
                line(80, d.line);
                io.point(112, d.start);
                io.point(120, d.end);
                for (size_t i = 0; i < 4; ++i) io.i32(128 + 4 * i, d.extensions[i]);
            } else if constexpr (std::is_same_v<T, ConnectorData>) {
                line(80, d.line);
                io.i16(112, d.style);
                io.sub(114, kConnectorEndSize, d.start, kConnectorEndFields);
                io.sub(130, kConnectorEndSize, d.end, kConnectorEndFields);
                // Eight four-byte values take 146 up to 178, where the segment code follows
                // without a gap.
                for (size_t i = 0; i < 8; ++i) io.i32(146 + 4 * i, d.segments[i]);
                io.u16(178, d.segmentCode);
                unstored(180, 0);  // the cached route is never stored
                // The count goes out as 0 to agree with the cleared pointer before it. A load
                // still reports both stored numbers, so the caller can tell that the image had a
                // route.
                io.count(184, CountSlot(s, 0), int16_t{0});
            } else if constexpr (std::is_same_v<T, TableData>) {
                io.u16(80, d.style);
                ptr(84, 0, !d.cells.empty());
                io.i16(88, d.columns);
                io.i16(90, d.rows);
            } else if constexpr (std::is_same_v<T, ActionButtonData>) {
                ptr(86, 0, d.inner != nullptr);
            } else if constexpr (std::is_same_v<T, MediaData>) {
                ptr(84, 0, d.path.has_value());
                io.i32(88, d.dataLength);
                ptr(92, 1, d.data.has_value());
            } else if constexpr (std::is_same_v<T, PresetData>) {
                line(80, d.line);
                fill(112, d.fill);
                io.rect(176, d.shapeRect);
                io.i16(192, d.shapeType);
                io.i16(198, d.anchorAngle);
                io.i32(200, d.anchorLength);
                for (size_t i = 0; i < d.adjust.size(); ++i) io.i32(204 + 4 * i, d.adjust[i]);
            } else if constexpr (std::is_same_v<T, OleData>) {
                // Slots 0 and 2 are run-time places that load but are stored as 0; the object's
                // data uses slot 1.
                unstored(80, 0);
                io.i32(84, d.dataLength);
                ptr(88, 1, d.data.has_value());
                unstored(92, 2);
            } else if constexpr (std::is_same_v<T, UnitsData>) {
                // Here the count is an int32_t, so it fills the four bytes from 96 up to the
                // pointer at 100, where the other kinds use a two-byte count.
                io.count(96, CountSlot(s, 0), static_cast<int32_t>(d.units.size()));
                ptr(100, 0, !d.units.empty());
            }
        },
        obj.data);
};

// The object image; the chained form adds its running number, paint state and next pointer.
constexpr auto kObjectFields = [](auto& io, auto& obj, bool chained, auto* s) {
    // Turns a member pointer into the address of that slot, or into null when the caller gave no
    // slots, so each line below works in both cases.
    auto slot = [&](auto member) { return s ? &(s->*member) : nullptr; };
    // The kind must come first, because the kind area further down builds its data from it.
    io.u16(0, obj.kind);
    io.pointer(2, slot(&ObjectSlots::transform), obj.transform.has_value());
    io.rect(6, obj.bounds);
    io.rect(22, obj.frame);
    io.pointer(38, slot(&ObjectSlots::link), obj.link.has_value());
    io.pointer(42, slot(&ObjectSlots::textLayout), obj.textLayout.has_value());
    io.u16(46, obj.protection);
    io.u16(48, obj.state);
    io.pointer(50, slot(&ObjectSlots::actions), obj.actions.has_value());
    io.u16(54, obj.styleNumber);
    io.u16(56, obj.layer);
    io.u8(58, obj.pageFormByte);
    io.u8(59, obj.placeholderKind);
    io.pointer(60, slot(&ObjectSlots::effect), obj.effect.has_value());
    io.rect(64, obj.rect);
    // The raw area is handled before the named fields. On storing, the named values then overwrite
    // the old copies that areaPlain still holds; in the other order an edited field would be
    // undone.
    io.bytes(kArea, obj.areaPlain);
    kKindAreaFields(io, obj, s ? &s->kind : nullptr, slot(&ObjectSlots::fill));
    // A record outside a chain ends at 240, so the fields below keep their values on loading and
    // put nothing into the image on storing.
    if (!chained) return;
    io.i32(240, obj.runningNumber);
    io.u16(244, obj.paintWord);
    io.u16(246, obj.pendingPaint);
    io.u32(248, obj.tail248);
    // Presence is given as false because the link is known just from the slots; without slots the
    // place is stored as 0, the mark for no next object.
    io.pointer(252, slot(&ObjectSlots::next), false);
};

// The background fill's pointer goes to and from `fillSlot`.
constexpr auto kPagePropertiesFields = [](auto& io, auto& p, auto* fillSlot) {
    // Raw bytes go first, since the named fields start at the same offset and must win when
    // storing.
    io.bytes(0, p.plain);
    io.i16(0, p.paperCode);
    io.i16(2, p.orientation);
    io.i32(4, p.width);
    io.i32(8, p.height);
    io.i32(12, p.derivedWidth);
    io.i32(16, p.derivedHeight);
    // Clears 20 to 35 when storing, so that old values there are not carried along by the raw
    // bytes; loading ignores this line.
    io.zeros(20, 16);
    io.u16(38, p.master);
    io.sub(40, kFillRecordSize, p.background, [&](auto& in, auto& f) { kFillFields(in, f, fillSlot); });
    io.u16(104, p.pageFlags);
    io.u16(106, p.firstNumber);
    io.u16(108, p.notesOrientation);
    io.u16(116, p.value1080);
    io.u16(118, p.hidden);
    // Clearing 40 bytes and then writing at most 39 characters leaves 159 as zero, so the stored
    // name is terminated even at its full length.
    io.zeros(120, 40);
    io.name(120, 39, p.name);
    io.bytes(160, p.textField);
};

constexpr auto kGuideSetFields = [](auto& io, auto& g) {
    io.u16(0, g.count);
    // All kMaxGuides positions are handled whatever count says, which keeps the size of the set
    // fixed.
    for (size_t i = 0; i < kMaxGuides; ++i) io.i32(2 + 4 * i, g.positions[i]);
};
// Two sets share the space from 1312 to the page form at 1716. That is 404 bytes or 202 each, so 2
// + 4 * 50 is the most that fits.
constexpr size_t kGuideSetSize = 2 + 4 * kMaxGuides;

// Pointer slots follow the order of the image: 0 objects, 1 sound, 2 scheme colours, 3 note, 4
// animation order, 5 header and footer, 6 run-time object, 7 text styles. Count slots: 0 objects,
// 1 colours, 2 note, 3 animation order, 4 text styles. Code that follows the slots depends on
// these numbers.
constexpr auto kPageFields = [](auto& io, auto& page, auto* s) {
    using Slot = std::conditional_t<std::decay_t<decltype(io)>::kLoads, uint32_t, const uint32_t>;
    // Comes first for the same reason as in the page properties: later fields overwrite the raw
    // copy of their places when storing.
    io.bytes(0, page.plain);
    io.u16(0, page.layerCount);
    io.u16(2, page.currentLayer);
    for (size_t i = 0; i < kMaxLayers; ++i) {
        // Each layer takes 32 bytes from offset 4 on, so the third one starts at 68 with its name
        // at 72. The properties at 964 leave room for (964 - 4) / 32 = 30 layers.
        const size_t off = 4 + 32 * i;
        auto& l = page.layers[i];
        // Without this, a layer name made shorter would be followed by the tail of the old one
        // from the page's raw bytes.
        io.zeros(off, 32);
        io.u16(off, l.word0);
        io.u16(off + 2, l.flags);
        io.name(off + 4, kMaxLayerName, l.name);
    }
    // The page's own properties keep their image whole; their fill pointer is not kept.
    io.sub(964, kPagePropertiesSize, page.props,
           [](auto& in, auto& p) { kPagePropertiesFields(in, p, static_cast<Slot*>(nullptr)); });
    io.u16(1252, page.slideValue);
    io.pointer(1256, PointerSlot(s, 0), !page.objects.empty());
    io.rect(1260, page.workRect);
    io.rect(1276, page.centreScroll);
    io.count(1292, CountSlot(s, 0), static_cast<int32_t>(page.objectCount()));
    io.u16(1308, page.masterKind);
    io.u16(1310, page.word1310);
    io.sub(1312, kGuideSetSize, page.guides.horizontal, kGuideSetFields);
    io.sub(1312 + kGuideSetSize, kGuideSetSize, page.guides.vertical, kGuideSetFields);
    io.i16(1716, page.pageForm);
    io.u16(1718, page.timing.transition);
    io.u8(1720, page.timing.speed);
    io.u8(1721, page.timing.direction);
    io.u16(1722, page.timing.timingWord);
    io.pointer(1726, PointerSlot(s, 1), static_cast<bool>(page.timing.sound));
    io.bytes(1730, page.timing.rest);
    io.count(1734, CountSlot(s, 1), static_cast<uint16_t>(page.colourScheme.colors.size()));
    io.pointer(1738, PointerSlot(s, 2), !page.colourScheme.colors.empty());
    io.bytes(1742, page.colourScheme.name);
    io.pointer(1806, PointerSlot(s, 3), static_cast<bool>(page.note));
    // The test keeps a missing note from being dereferenced. A note that exists but is empty also
    // has count 0, so the pointer at 1806 is what tells them apart.
    io.count(1810, CountSlot(s, 2), page.note ? static_cast<int32_t>(page.note->size()) : 0);
    io.count(1814, CountSlot(s, 3), static_cast<int32_t>(page.animationOrder.size()));
    io.pointer(1818, PointerSlot(s, 4), !page.animationOrder.empty());
    io.pointer(1822, PointerSlot(s, 5), static_cast<bool>(page.headerFooter));
    io.unstored(1826, PointerSlot(s, 6));  // run-time object
    // The capacity is stored as the model holds it, apart from the number of entries that follows
    // it.
    io.u16(1830, page.textStyles.capacity);
    io.count(1832, CountSlot(s, 4), static_cast<uint16_t>(page.textStyles.entries.size()));
    io.pointer(1834, PointerSlot(s, 7), !page.textStyles.entries.empty());
};

}  // namespace

void ReadColorEntry(ByteReader& in, ColorEntry& c) { LoadRecord<kColorEntrySize>(in, c, kColorEntryFields); }
void WriteColorEntry(ByteWriter& out, const ColorEntry& c) { StoreRecord<kColorEntrySize>(out, c, kColorEntryFields); }

void ReadColorRecord(ByteReader& in, ColorRecord& c) { LoadRecord<kColorRecordSize>(in, c, kColorRecordFields); }
void WriteColorRecord(ByteWriter& out, const ColorRecord& c) {
    StoreRecord<kColorRecordSize>(out, c, kColorRecordFields);
}

void ReadLineRecord(ByteReader& in, LineRecord& l) { LoadRecord<kLineRecordSize>(in, l, kLineFields); }
void WriteLineRecord(ByteWriter& out, const LineRecord& l) { StoreRecord<kLineRecordSize>(out, l, kLineFields); }

// The fill is replaced as a whole, including its type. Its pointer value, or 0 for a type without
// one, arrives in pointer slot 0 if slots are given.
void ReadFillRecord(ByteReader& in, FillRecord& f, Slots* slot) {
    LoadRecord<kFillRecordSize>(in, f, kFillFields, PointerSlot(slot, 0));
}
void WriteFillRecord(ByteWriter& out, const FillRecord& f, const Slots* slot) {
    StoreRecord<kFillRecordSize>(out, f, kFillFields, PointerSlot(slot, 0));
}

void ReadGradientStops(ByteReader& in, GradientStops& s) {
    LoadRecord<kGradientStopsSize>(in, s, kGradientStopsFields);
}
void WriteGradientStops(ByteWriter& out, const GradientStops& s) {
    StoreRecord<kGradientStopsSize>(out, s, kGradientStopsFields);
}

void ReadTextAttribute(ByteReader& in, TextAttribute& a) {
    LoadRecord<kTextAttributeSize>(in, a, kTextAttributeFields);
}
void WriteTextAttribute(ByteWriter& out, const TextAttribute& a) {
    StoreRecord<kTextAttributeSize>(out, a, kTextAttributeFields);
}

// Uses the streamed form, so a cursor that ends early still gives the leading fields. The same
// insets inside a text layout come from an image taken whole and have no such partial result.
void ReadInsetBlock(ByteReader& in, InsetBlock& b) { LoadStreamed<kInsetBlockSize>(in, b, kInsetFields); }
void WriteInsetBlock(ByteWriter& out, const InsetBlock& b) { StoreRecord<kInsetBlockSize>(out, b, kInsetFields); }

void ReadTextLayout(ByteReader& in, TextLayoutRecord& t, Slots* slot) {
    // Cleared before the list runs, because the list then sets text.length from the image; old
    // characters would otherwise stay beside the new length.
    t.text.clear();
    LoadRecord<kTextLayoutSize>(in, t, kTextLayoutFields, slot);
}
void WriteTextLayout(ByteWriter& out, const TextLayoutRecord& t, const Slots* slot) {
    StoreRecord<kTextLayoutSize>(out, t, kTextLayoutFields, slot);
}

void ReadTransform(ByteReader& in, ObjectTransform& t, Slots* slot) {
    // The image tells of a shadow just through the slot, so the old one is dropped here and a new
    // one has to be attached by the caller.
    t.shadow.reset();
    LoadRecord<kTransformSize>(in, t, kTransformFields, slot);
}
void WriteTransform(ByteWriter& out, const ObjectTransform& t, const Slots* slot) {
    StoreRecord<kTransformSize>(out, t, kTransformFields, slot);
}

void ReadShadow(ByteReader& in, ShadowRecord& s, Slots* slot) {
    s.items.clear();
    LoadRecord<kShadowSize>(in, s, kShadowFields, slot);
}
void WriteShadow(ByteWriter& out, const ShadowRecord& s, const Slots* slot) {
    StoreRecord<kShadowSize>(out, s, kShadowFields, slot);
}

void ReadLinkInfo(ByteReader& in, LinkInfo& l, Slots* slot) {
    // Both lists go before loading, since the stored counts reach the slots and not these
    // containers; otherwise the old entries would seem to belong to the new record.
    l.sites.clear();
    l.connections.clear();
    LoadRecord<kLinkInfoSize>(in, l, kLinkInfoFields, slot);
}
void WriteLinkInfo(ByteWriter& out, const LinkInfo& l, const Slots* slot) {
    StoreRecord<kLinkInfoSize>(out, l, kLinkInfoFields, slot);
}

void ReadLinkEntry(ByteReader& in, LinkEntry& e) { LoadRecord<kLinkEntrySize>(in, e, kLinkEntryFields); }
void WriteLinkEntry(ByteWriter& out, const LinkEntry& e) { StoreRecord<kLinkEntrySize>(out, e, kLinkEntryFields); }

void ReadConnectorEnd(ByteReader& in, ConnectorEnd& e) {
    LoadStreamed<kConnectorEndSize>(in, e, kConnectorEndFields);
}
void WriteConnectorEnd(ByteWriter& out, const ConnectorEnd& e) {
    StoreRecord<kConnectorEndSize>(out, e, kConnectorEndFields);
}

void ReadMediaReference(ByteReader& in, MediaReference& m, Slots* slot) {
    // With a null slot the record still loads, but the caller then cannot tell whether the image
    // had a path or data.
    m.path.reset();
    m.data.reset();
    LoadRecord<kMediaReferenceSize>(in, m, kMediaFields, slot);
}
void WriteMediaReference(ByteWriter& out, const MediaReference& m, const Slots* slot) {
    StoreRecord<kMediaReferenceSize>(out, m, kMediaFields, slot);
}

void ReadPathBuffer(ByteReader& in, std::u16string& out) {
    out.clear();
    bool ended = false;
    // All units are read even after a zero, so the cursor ends behind the whole buffer. Text after
    // the first zero is dropped: a, b, 0, c gives ab.
    for (int i = 0; i < kPathUnits; ++i) {
        char16_t u = static_cast<char16_t>(in.u16());
        if (u == 0) ended = true;
        if (!ended) out.push_back(u);
    }
    // The last unit of a full buffer is its terminator.
    if (out.size() > kPathUnits - 1) out.resize(kPathUnits - 1);
}

void WritePathBuffer(ByteWriter& out, const std::u16string& path) {
    // Holds one unit back for the terminator, so a longer path is cut to kPathUnits - 1 units.
    const size_t n = std::min<size_t>(path.size(), kPathUnits - 1);
    for (size_t i = 0; i < n; ++i) out.u16(path[i]);
    // Fills the rest of the buffer, terminator included. A path of 3 units writes 6 bytes and then
    // kPathBufferSize - 6 zeros, so the size is the same for every path.
    out.zeros(kPathBufferSize - 2 * n);
}

void ReadActionEntry(ByteReader& in, ActionEntry& e, Slots* mediaSlot) {
    // Just the media blocks need dropping here; the target text is cleared by ReadPathBuffer when
    // the list reaches it.
    e.media.path.reset();
    e.media.data.reset();
    LoadRecord<kActionEntrySize>(in, e, kActionFields, mediaSlot);
}
void WriteActionEntry(ByteWriter& out, const ActionEntry& e, const Slots* mediaSlot) {
    StoreRecord<kActionEntrySize>(out, e, kActionFields, mediaSlot);
}

void ReadEffectRecord(ByteReader& in, ObjectEffectRecord& e) {
    // Both entries lose their blocks, and as no slots are passed on, nothing is reported in their
    // place.
    for (EffectEntry* entry : {&e.a, &e.b}) {
        entry->media.path.reset();
        entry->media.data.reset();
    }
    LoadRecord<kEffectRecordSize>(in, e, kEffectFields);
}
void WriteEffectRecord(ByteWriter& out, const ObjectEffectRecord& e) {
    StoreRecord<kEffectRecordSize>(out, e, kEffectFields);
}

void ReadPathPoint(ByteReader& in, PathPoint& p) { LoadStreamed<kPathPointSize>(in, p, kPathPointFields); }
void WritePathPoint(ByteWriter& out, const PathPoint& p) { StoreRecord<kPathPointSize>(out, p, kPathPointFields); }

void ReadTextStyle(ByteReader& in, TextStyleRecord& s) { LoadRecord<kTextStyleSize>(in, s, kTextStyleFields); }
void WriteTextStyle(ByteWriter& out, const TextStyleRecord& s) {
    StoreRecord<kTextStyleSize>(out, s, kTextStyleFields);
}

void ReadPictureFrame(ByteReader& in, PictureFrame& f, Slots* slot) {
    f.palette.clear();
    // Dropped because the record has just a pointer for the pixels; keeping the old ones would
    // pair them with the new width and height.
    f.pixels.reset();
    LoadRecord<kPictureFrameSize>(in, f, kPictureFrameFields, slot);
}
void WritePictureFrame(ByteWriter& out, const PictureFrame& f) {
    // Without slots, the palette and pixel pointers are stored as 1 or 0, while the palette count
    // comes from the model.
    StoreRecord<kPictureFrameSize>(out, f, kPictureFrameFields, static_cast<const Slots*>(nullptr));
}

void ReadTextFrame(ByteReader& in, TextFrameRecord& f) { LoadStreamed<kTextFrameSize>(in, f, kTextFrameFields); }
void WriteTextFrame(ByteWriter& out, const TextFrameRecord& f) {
    StoreRecord<kTextFrameSize>(out, f, kTextFrameFields);
}

void ReadTableCell(ByteReader& in, TableCell& c, Slots* slot) {
    // The content is a separate block that slot 0 refers to; the fill and the lines lie in the
    // image and are simply overwritten.
    c.content.reset();
    LoadRecord<kTableCellSize>(in, c, kTableCellFields, slot);
}
void WriteTableCell(ByteWriter& out, const TableCell& c) {
    StoreRecord<kTableCellSize>(out, c, kTableCellFields, static_cast<const Slots*>(nullptr));
}

void ReadObjectRecord(ByteReader& in, ObjectRecord& obj, bool chained, ObjectSlots* slots) {
    // The buffer has the longer, chained size for both forms, so one field list can serve them;
    // size decides how much of it is read.
    std::array<uint8_t, kChainedObjectImageSize> img{};
    const size_t size = chained ? kChainedObjectImageSize : kObjectImageSize;
    ByteReader part = in.sub(size);
    part.bytes(std::span<uint8_t>(img.data(), size));
    // Loading goes to local slots, so the list can report in full even when the caller passes
    // none.
    ObjectSlots s;
    // Starting from a new record drops all optional parts of the old object, and leaves the chain
    // fields at their defaults when the record is not chained.
    obj = ObjectRecord{};
    Load io(img);
    kObjectFields(io, obj, chained, &s);
    if (slots) *slots = s;
}

void WriteObjectRecord(ByteWriter& out, const ObjectRecord& obj, bool chained, const ObjectSlots* slots) {
    std::array<uint8_t, kChainedObjectImageSize> img{};
    Store io(img);
    kObjectFields(io, obj, chained, slots);
    // Sends just the part that belongs to the form; for an unchained object the list stopped
    // before writing anything past it.
    out.bytes(std::span<const uint8_t>(img.data(), chained ? kChainedObjectImageSize : kObjectImageSize));
}

void ReadPageProperties(ByteReader& in, PageProperties& p, Slots* fillSlot) {
    // The list wants the address of a single number and not a set of slots, so it is caught here
    // and handed to pointer slot 0 afterwards.
    uint32_t slot = 0;
    LoadRecord<kPagePropertiesSize>(in, p, kPagePropertiesFields, &slot);
    if (fillSlot) fillSlot->pointers[0] = slot;
}
void WritePageProperties(ByteWriter& out, const PageProperties& p) {
    // The background's pointer is stored as a mark, 1 or 0, since no slot value is passed.
    StoreRecord<kPagePropertiesSize>(out, p, kPagePropertiesFields, static_cast<const uint32_t*>(nullptr));
}

void ReadPageRecord(ByteReader& in, PageRecord& page, Slots* slots) {
    Slots s;
    // Resets everything the page owned, such as objects, note and text styles, because the list
    // below fills just fields with a place in the image and reports the rest through slots.
    page = PageRecord{};
    LoadRecord<kPageImageSize>(in, page, kPageFields, &s);
    if (slots) *slots = s;
}
void WritePageRecord(ByteWriter& out, const PageRecord& page) {
    // The counts come from the page's own containers even without slots, so the page must be
    // complete before it is written.
    StoreRecord<kPageImageSize>(out, page, kPageFields, static_cast<const Slots*>(nullptr));
}

}  // namespace docmodel
