#include "docmodel/record_io.h"

#include <algorithm>
#include <cstring>

namespace docmodel {

namespace {

// Field access at fixed positions inside one image that has already been taken whole.
class At {
  public:
    explicit At(std::span<const uint8_t> img) : img_(img) {}
    ByteReader from(size_t off, size_t n) const { return ByteReader(img_.subspan(off, n)); }
    uint8_t u8(size_t off) const { return img_[off]; }
    uint16_t u16(size_t off) const { return from(off, 2).u16(); }
    int16_t i16(size_t off) const { return static_cast<int16_t>(u16(off)); }
    uint32_t u32(size_t off) const { return from(off, 4).u32(); }
    int32_t i32(size_t off) const { return static_cast<int32_t>(u32(off)); }
    RECT rect(size_t off) const { return {i32(off), i32(off + 4), i32(off + 8), i32(off + 12)}; }
    POINT point(size_t off) const { return {i32(off), i32(off + 4)}; }
    template <size_t N>
    void bytes(size_t off, std::array<uint8_t, N>& out) const {
        std::copy_n(img_.begin() + static_cast<std::ptrdiff_t>(off), N, out.begin());
    }

  private:
    std::span<const uint8_t> img_;
};

// Field stores at fixed positions into an image buffer.
class Put {
  public:
    explicit Put(std::span<uint8_t> img) : img_(img) {}
    void u8(size_t off, uint8_t v) { img_[off] = v; }
    void u16(size_t off, uint16_t v) {
        img_[off] = static_cast<uint8_t>(v);
        img_[off + 1] = static_cast<uint8_t>(v >> 8);
    }
    void i16(size_t off, int16_t v) { u16(off, static_cast<uint16_t>(v)); }
    void u32(size_t off, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) img_[off + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void i32(size_t off, int32_t v) { u32(off, static_cast<uint32_t>(v)); }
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
    void bytes(size_t off, const std::vector<uint8_t>& in) {
        std::copy(in.begin(), in.end(), img_.begin() + static_cast<std::ptrdiff_t>(off));
    }

  private:
    std::span<uint8_t> img_;
};

// Takes an image of N bytes from the cursor; a short cursor yields zeros (and stays failed).
template <size_t N>
std::array<uint8_t, N> Take(ByteReader& in) {
    std::array<uint8_t, N> img{};
    in.bytes(img);
    return img;
}

template <class Fn>
std::vector<uint8_t> Image(size_t n, Fn&& fill) {
    std::vector<uint8_t> img(n, 0);
    ByteWriter w;
    fill(img, w);
    return img;
}

uint32_t SlotOr(const Slots* s, size_t i, bool present) {
    return s ? s->pointers[i] : (present ? 1u : 0u);
}

template <class Rec, size_t N>
Rec ReadSub(const At& at, size_t off, void (*fn)(ByteReader&, Rec&)) {
    Rec r;
    ByteReader sub = at.from(off, N);
    fn(sub, r);
    return r;
}

template <class Rec>
void PutSub(Put& put, size_t off, const Rec& rec, void (*fn)(ByteWriter&, const Rec&)) {
    ByteWriter w;
    fn(w, rec);
    put.bytes(off, w.data());
}

void ReadFillAt(const At& at, size_t off, FillRecord& f, uint32_t* slot) {
    ByteReader sub = at.from(off, kFillRecordSize);
    Slots s;
    ReadFillRecord(sub, f, &s);
    if (slot) *slot = s.pointers[0];
}

void PutFill(Put& put, size_t off, const FillRecord& f) {
    ByteWriter w;
    WriteFillRecord(w, f);
    put.bytes(off, w.data());
}

void ReadLineAt(const At& at, size_t off, LineRecord& l) {
    ByteReader sub = at.from(off, kLineRecordSize);
    ReadLineRecord(sub, l);
}
void PutLine(Put& put, size_t off, const LineRecord& l) {
    PutSub(put, off, l, &WriteLineRecord);
}

void ReadAttrAt(const At& at, size_t off, TextAttribute& a) {
    ByteReader sub = at.from(off, kTextAttributeSize);
    ReadTextAttribute(sub, a);
}

}  // namespace

void ReadColorEntry(ByteReader& in, ColorEntry& c) {
    auto img = Take<kColorEntrySize>(in);
    At at(img);
    c.red = at.u8(0);
    c.green = at.u8(1);
    c.blue = at.u8(2);
    c.fourth = at.u8(3);
    c.kind = at.u8(4);
    c.marker = at.u8(5);
    c.paletteIndex = at.u16(6);
}

void WriteColorEntry(ByteWriter& out, const ColorEntry& c) {
    std::array<uint8_t, kColorEntrySize> img{};
    Put put(img);
    put.u8(0, c.red);
    put.u8(1, c.green);
    put.u8(2, c.blue);
    put.u8(3, c.fourth);
    put.u8(4, c.kind);
    put.u8(5, c.marker);
    put.u16(6, c.paletteIndex);
    out.bytes(img);
}

void ReadColorRecord(ByteReader& in, ColorRecord& c) {
    auto img = Take<kColorRecordSize>(in);
    At at(img);
    ByteReader e = at.from(0, kColorEntrySize);
    ReadColorEntry(e, c.entry);
    std::copy_n(img.begin() + 8, 4, c.detail.begin());
    c.plain = at.u16(12);
}

void WriteColorRecord(ByteWriter& out, const ColorRecord& c) {
    WriteColorEntry(out, c.entry);
    out.bytes(c.detail);
    out.u16(c.plain);
}

void ReadLineRecord(ByteReader& in, LineRecord& l) {
    auto img = Take<kLineRecordSize>(in);
    At at(img);
    l.style = at.u16(0);
    l.width = at.i32(2);
    l.startEnd = at.u8(6);
    l.endEnd = at.u8(7);
    l.cap = at.u8(8);
    l.plain9 = at.u8(9);
    ByteReader c = at.from(10, kColorRecordSize);
    ReadColorRecord(c, l.color);
    l.typeCode = at.u16(24);
    l.startSize = at.u8(26);
    l.endSize = at.u8(27);
}

void WriteLineRecord(ByteWriter& out, const LineRecord& l) {
    std::array<uint8_t, kLineRecordSize> img{};
    Put put(img);
    put.u16(0, l.style);
    put.i32(2, l.width);
    put.u8(6, l.startEnd);
    put.u8(7, l.endEnd);
    put.u8(8, l.cap);
    put.u8(9, l.plain9);
    PutSub(put, 10, l.color, &WriteColorRecord);
    put.u16(24, l.typeCode);
    put.u8(26, l.startSize);
    put.u8(27, l.endSize);
    out.bytes(img);
}

void ReadFillRecord(ByteReader& in, FillRecord& f, Slots* slot) {
    auto img = Take<kFillRecordSize>(in);
    At at(img);
    auto color = [&](size_t off) {
        ColorRecord c;
        ByteReader r = at.from(off, kColorRecordSize);
        ReadColorRecord(r, c);
        return c;
    };
    uint32_t pointer = 0;
    const uint16_t type = at.u16(0);
    f = FillRecord::OfType(type);
    std::visit(
        [&](auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, SolidFill>) {
                b.color = color(2);
                b.value16 = at.i16(16);
                b.value18 = at.i16(18);
                b.alpha = at.u8(20);
                std::copy_n(img.begin() + 21, b.rest.size(), b.rest.begin());
            } else if constexpr (std::is_same_v<T, TwoColorFill>) {
                b.first = color(2);
                b.second = color(16);
                b.value30 = at.u16(30);
                b.value32 = at.i16(32);
                b.value34 = at.i32(34);
                std::copy_n(img.begin() + 38, 4, b.value38.begin());
                b.alpha = at.u8(42);
                std::copy_n(img.begin() + 43, b.rest.size(), b.rest.begin());
            } else if constexpr (std::is_same_v<T, GradientFill>) {
                b.first = color(2);
                b.second = color(16);
                b.style = at.u8(30);
                b.value31 = at.u8(31);
                b.value32 = at.i16(32);
                b.value34 = at.i16(34);
                b.marginHigh = at.i16(36);
                b.marginLow = at.i16(38);
                b.value40 = at.i16(40);
                b.stopCount = at.i16(42);
                pointer = at.u32(44);
                b.alpha = at.u8(48);
                b.endAlpha = at.u8(49);
                std::copy_n(img.begin() + 50, b.rest.size(), b.rest.begin());
            } else if constexpr (std::is_same_v<T, PatternFill>) {
                b.foreground = color(2);
                b.background = color(16);
                b.value30 = at.i16(30);
                b.value32 = at.i16(32);
                b.value34 = at.i16(34);
                b.value36 = at.i16(36);
                b.itemNumber = at.u32(38);
                pointer = at.u32(42);
                b.alpha = at.u8(46);
                std::copy_n(img.begin() + 47, b.rest.size(), b.rest.begin());
            } else if constexpr (std::is_same_v<T, PictureFill>) {
                std::copy_n(img.begin() + 2, b.lead.size(), b.lead.begin());
                b.length = at.i32(52);
                pointer = at.u32(56);
                b.alpha = at.u8(60);
                std::copy_n(img.begin() + 61, b.rest.size(), b.rest.begin());
            } else if constexpr (std::is_same_v<T, OtherFill>) {
                std::copy_n(img.begin() + 2, b.lead.size(), b.lead.begin());
                b.alpha = at.u8(36);
                std::copy_n(img.begin() + 37, b.rest.size(), b.rest.begin());
            }
        },
        f.body);
    if (slot) slot->pointers[0] = pointer;
}

void WriteFillRecord(ByteWriter& out, const FillRecord& f, const Slots* slot) {
    std::array<uint8_t, kFillRecordSize> img{};
    Put put(img);
    put.u16(0, f.type());
    std::visit(
        [&](const auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, SolidFill>) {
                PutSub(put, 2, b.color, &WriteColorRecord);
                put.i16(16, b.value16);
                put.i16(18, b.value18);
                put.u8(20, b.alpha);
                std::copy(b.rest.begin(), b.rest.end(), img.begin() + 21);
            } else if constexpr (std::is_same_v<T, TwoColorFill>) {
                PutSub(put, 2, b.first, &WriteColorRecord);
                PutSub(put, 16, b.second, &WriteColorRecord);
                put.u16(30, b.value30);
                put.i16(32, b.value32);
                put.i32(34, b.value34);
                std::copy(b.value38.begin(), b.value38.end(), img.begin() + 38);
                put.u8(42, b.alpha);
                std::copy(b.rest.begin(), b.rest.end(), img.begin() + 43);
            } else if constexpr (std::is_same_v<T, GradientFill>) {
                PutSub(put, 2, b.first, &WriteColorRecord);
                PutSub(put, 16, b.second, &WriteColorRecord);
                put.u8(30, b.style);
                put.u8(31, b.value31);
                put.i16(32, b.value32);
                put.i16(34, b.value34);
                put.i16(36, b.marginHigh);
                put.i16(38, b.marginLow);
                put.i16(40, b.value40);
                put.i16(42, static_cast<int16_t>(std::clamp<int>(b.stopCount, 0, kMaxGradientStops)));
                put.u32(44, SlotOr(slot, 0, b.stops.has_value()));
                put.u8(48, b.alpha);
                put.u8(49, b.endAlpha);
                std::copy(b.rest.begin(), b.rest.end(), img.begin() + 50);
            } else if constexpr (std::is_same_v<T, PatternFill>) {
                PutSub(put, 2, b.foreground, &WriteColorRecord);
                PutSub(put, 16, b.background, &WriteColorRecord);
                put.i16(30, b.value30);
                put.i16(32, b.value32);
                put.i16(34, b.value34);
                put.i16(36, b.value36);
                put.u32(38, b.itemNumber);
                put.u32(42, SlotOr(slot, 0, b.fileName.has_value()));
                put.u8(46, b.alpha);
                std::copy(b.rest.begin(), b.rest.end(), img.begin() + 47);
            } else if constexpr (std::is_same_v<T, PictureFill>) {
                std::copy(b.lead.begin(), b.lead.end(), img.begin() + 2);
                put.i32(52, b.length);
                put.u32(56, SlotOr(slot, 0, b.data.has_value()));
                put.u8(60, b.alpha);
                std::copy(b.rest.begin(), b.rest.end(), img.begin() + 61);
            } else if constexpr (std::is_same_v<T, OtherFill>) {
                std::copy(b.lead.begin(), b.lead.end(), img.begin() + 2);
                put.u8(36, b.alpha);
                std::copy(b.rest.begin(), b.rest.end(), img.begin() + 37);
            }
        },
        f.body);
    out.bytes(img);
}

void ReadGradientStops(ByteReader& in, GradientStops& s) {
    auto img = Take<kGradientStopsSize>(in);
    At at(img);
    for (size_t i = 0; i < kMaxGradientStops; ++i) {
        s.positions[i] = at.i16(2 * i);
        ByteReader c = at.from(32 + kColorEntrySize * i, kColorEntrySize);
        ReadColorEntry(c, s.colors[i]);
    }
}

void WriteGradientStops(ByteWriter& out, const GradientStops& s) {
    for (int16_t p : s.positions) out.i16(p);
    for (const auto& c : s.colors) WriteColorEntry(out, c);
}

void ReadTextAttribute(ByteReader& in, TextAttribute& a) {
    auto img = Take<kTextAttributeSize>(in);
    At at(img);
    a.size = at.i16(0);
    a.sizeUnits = at.i16(2);
    a.widthPercent = at.u16(4);
    a.flags = at.u16(6);
    a.fontSet = at.u16(8);
    a.value10 = at.u16(10);
    a.value12 = at.u16(12);
    std::copy_n(img.begin() + 14, a.rest.size(), a.rest.begin());
}

void WriteTextAttribute(ByteWriter& out, const TextAttribute& a) {
    out.i16(a.size);
    out.i16(a.sizeUnits);
    out.u16(a.widthPercent);
    out.u16(a.flags);
    out.u16(a.fontSet);
    out.u16(a.value10);
    out.u16(a.value12);
    out.bytes(a.rest);
}

void ReadInsetBlock(ByteReader& in, InsetBlock& b) {
    b.flags = in.u16();
    b.left = in.i32();
    b.top = in.i32();
    b.right = in.i32();
    b.bottom = in.i32();
}

void WriteInsetBlock(ByteWriter& out, const InsetBlock& b) {
    out.u16(b.flags);
    out.i32(b.left);
    out.i32(b.top);
    out.i32(b.right);
    out.i32(b.bottom);
}

void ReadTextLayout(ByteReader& in, TextLayoutRecord& t, Slots* slot) {
    auto img = Take<kTextLayoutSize>(in);
    At at(img);
    t.word0 = at.u16(0);
    ByteReader ins = at.from(2, kInsetBlockSize);
    ReadInsetBlock(ins, t.insets);
    ReadAttrAt(at, 20, t.attr);
    ByteReader c = at.from(40, kColorRecordSize);
    ReadColorRecord(c, t.color);
    t.word54 = at.u16(54);
    t.word56 = at.u16(56);
    at.bytes(58, t.further);
    t.text.clear();
    t.text.length = at.i32(94);
    if (slot) slot->pointers[0] = at.u32(98);
    at.bytes(102, t.plain102);
    t.laidOut = at.rect(108);
}

void WriteTextLayout(ByteWriter& out, const TextLayoutRecord& t, const Slots* slot) {
    std::array<uint8_t, kTextLayoutSize> img{};
    Put put(img);
    put.u16(0, t.word0);
    PutSub(put, 2, t.insets, &WriteInsetBlock);
    PutSub(put, 20, t.attr, &WriteTextAttribute);
    PutSub(put, 40, t.color, &WriteColorRecord);
    put.u16(54, t.word54);
    put.u16(56, t.word56);
    put.bytes(58, t.further);
    put.i32(94, t.text.length);
    put.u32(98, SlotOr(slot, 0, !t.text.empty()));
    put.bytes(102, t.plain102);
    put.rect(108, t.laidOut);
    out.bytes(img);
}

void ReadTransform(ByteReader& in, ObjectTransform& t, Slots* slot) {
    auto img = Take<kTransformSize>(in);
    At at(img);
    t.flags = at.u16(0);
    t.rotation = at.i16(2);
    t.skewX = at.i16(4);
    t.skewY = at.i16(6);
    t.carried = at.u32(8);
    t.shadow.reset();
    if (slot) slot->pointers[0] = at.u32(12);
}

void WriteTransform(ByteWriter& out, const ObjectTransform& t, const Slots* slot) {
    out.u16(t.flags);
    out.i16(t.rotation);
    out.i16(t.skewX);
    out.i16(t.skewY);
    out.u32(t.carried);
    out.u32(SlotOr(slot, 0, t.shadow.has_value()));
}

void ReadShadow(ByteReader& in, ShadowRecord& s, Slots* slot) {
    auto img = Take<kShadowSize>(in);
    At at(img);
    s.kind = at.u16(0);
    std::copy_n(img.begin() + 2, 4, s.plain2.begin());
    s.items.clear();
    if (slot) {
        slot->counts[0] = at.u16(6);
        slot->pointers[0] = at.u32(8);
    }
    at.bytes(12, s.plain12);
    s.xOffset = at.i32(52);
    s.yOffset = at.i32(56);
    at.bytes(60, s.plain60);
}

void WriteShadow(ByteWriter& out, const ShadowRecord& s, const Slots* slot) {
    std::array<uint8_t, kShadowSize> img{};
    Put put(img);
    put.u16(0, s.kind);
    put.bytes(2, s.plain2);
    put.u16(6, static_cast<uint16_t>(s.items.size()));
    put.u32(8, SlotOr(slot, 0, !s.items.empty()));
    put.bytes(12, s.plain12);
    put.i32(52, s.xOffset);
    put.i32(56, s.yOffset);
    put.bytes(60, s.plain60);
    out.bytes(img);
}

void ReadLinkInfo(ByteReader& in, LinkInfo& l, Slots* slot) {
    auto img = Take<kLinkInfoSize>(in);
    At at(img);
    l.word0 = at.u16(0);
    l.siteCount = at.i16(2);
    l.sites.clear();
    l.connectionCount = at.i16(10);
    l.connections.clear();
    if (slot) {
        slot->counts[0] = at.i16(4);
        slot->pointers[0] = at.u32(6);
        slot->counts[1] = at.i16(12);
        slot->pointers[1] = at.u32(14);
    }
    at.bytes(18, l.rest);
}

void WriteLinkInfo(ByteWriter& out, const LinkInfo& l, const Slots* slot) {
    out.u16(l.word0);
    out.i16(l.siteCount);
    out.i16(static_cast<int16_t>(std::min<size_t>(l.sites.size(), INT16_MAX)));
    out.u32(SlotOr(slot, 0, !l.sites.empty()));
    out.i16(l.connectionCount);
    out.i16(static_cast<int16_t>(std::min<size_t>(l.connections.size(), INT16_MAX)));
    out.u32(SlotOr(slot, 1, !l.connections.empty()));
    out.bytes(l.rest);
}

void ReadLinkEntry(ByteReader& in, LinkEntry& e) {
    auto img = Take<kLinkEntrySize>(in);
    At at(img);
    e.word0 = at.u16(0);
    e.site = at.u16(2);
    e.counterpart = {nullptr, at.i32(4)};
    e.connector = {nullptr, at.i32(8)};
}

void WriteLinkEntry(ByteWriter& out, const LinkEntry& e) {
    out.u16(e.word0);
    out.u16(e.site);
    out.i32(e.counterpart.number);
    out.i32(e.connector.number);
    out.zeros(12);
}

void ReadConnectorEnd(ByteReader& in, ConnectorEnd& e) {
    e.object = {nullptr, in.i32()};
    e.x = in.i32();
    e.y = in.i32();
    e.side = in.u16();
    e.site = in.u16();
}

void WriteConnectorEnd(ByteWriter& out, const ConnectorEnd& e) {
    out.i32(e.object.number);
    out.i32(e.x);
    out.i32(e.y);
    out.u16(e.side);
    out.u16(e.site);
}

void ReadMediaReference(ByteReader& in, MediaReference& m, Slots* slot) {
    auto img = Take<kMediaReferenceSize>(in);
    At at(img);
    m.kind = at.u16(0);
    m.word2 = at.u16(2);
    m.path.reset();
    m.dataLength = at.i32(8);
    m.data.reset();
    m.itemId = at.i32(16);
    std::copy_n(img.begin() + 20, 4, m.plain.begin());
    if (slot) {
        slot->pointers[0] = at.u32(4);
        slot->pointers[1] = at.u32(12);
    }
}

void WriteMediaReference(ByteWriter& out, const MediaReference& m, const Slots* slot) {
    out.u16(m.kind);
    out.u16(m.word2);
    out.u32(SlotOr(slot, 0, m.path.has_value()));
    out.i32(m.dataLength);
    out.u32(SlotOr(slot, 1, m.data.has_value()));
    out.i32(m.itemId);
    out.bytes(m.plain);
}

void ReadPathBuffer(ByteReader& in, std::u16string& out) {
    out.clear();
    bool ended = false;
    for (int i = 0; i < kPathUnits; ++i) {
        char16_t u = static_cast<char16_t>(in.u16());
        if (u == 0) ended = true;
        if (!ended) out.push_back(u);
    }
    // The last unit of a full buffer is its terminator.
    if (out.size() > kPathUnits - 1) out.resize(kPathUnits - 1);
}

void WritePathBuffer(ByteWriter& out, const std::u16string& path) {
    const size_t n = std::min<size_t>(path.size(), kPathUnits - 1);
    for (size_t i = 0; i < n; ++i) out.u16(path[i]);
    out.zeros(kPathBufferSize - 2 * n);
}

void ReadActionEntry(ByteReader& in, ActionEntry& e, Slots* mediaSlot) {
    auto img = Take<kActionEntrySize>(in);
    At at(img);
    e.event = at.u16(0);
    e.kind = at.u16(4);
    e.parameter = at.u16(6);
    ByteReader t = at.from(8, kPathBufferSize);
    ReadPathBuffer(t, e.target);
    ByteReader m = at.from(520, kMediaReferenceSize);
    ReadMediaReference(m, e.media, mediaSlot);
}

void WriteActionEntry(ByteWriter& out, const ActionEntry& e, const Slots* mediaSlot) {
    out.u16(e.event);
    out.u16(0);
    out.u16(e.kind);
    out.u16(e.parameter);
    WritePathBuffer(out, e.target);
    WriteMediaReference(out, e.media, mediaSlot);
    out.zeros(8);
}

namespace {
void ReadEffectEntry(ByteReader in, EffectEntry& e) {
    auto img = Take<46>(in);
    At at(img);
    e.word0 = at.u16(0);
    std::copy_n(img.begin() + 2, 8, e.plain2.begin());
    ByteReader m = at.from(10, kMediaReferenceSize);
    ReadMediaReference(m, e.media);
    at.bytes(34, e.plain34);
    e.word44 = at.u16(44);
}
void WriteEffectEntry(ByteWriter& out, const EffectEntry& e) {
    out.u16(e.word0);
    out.bytes(e.plain2);
    WriteMediaReference(out, e.media);
    out.bytes(e.plain34);
    out.u16(e.word44);
}
}  // namespace

void ReadEffectRecord(ByteReader& in, ObjectEffectRecord& e) {
    auto img = Take<kEffectRecordSize>(in);
    At at(img);
    e.flags = at.u16(0);
    e.word2 = at.u16(2);
    ReadEffectEntry(at.from(4, 46), e.a);
    ReadEffectEntry(at.from(50, 46), e.b);
    at.bytes(100, e.plain);
}

void WriteEffectRecord(ByteWriter& out, const ObjectEffectRecord& e) {
    out.u16(e.flags);
    out.u16(e.word2);
    WriteEffectEntry(out, e.a);
    WriteEffectEntry(out, e.b);
    out.u32(0);  // run-time block, never stored
    out.bytes(e.plain);
}

void ReadPathPoint(ByteReader& in, PathPoint& p) {
    p.x = in.i32();
    p.y = in.i32();
    p.flags = in.u16();
}

void WritePathPoint(ByteWriter& out, const PathPoint& p) {
    out.i32(p.x);
    out.i32(p.y);
    out.u16(p.flags);
}

void ReadTextStyle(ByteReader& in, TextStyleRecord& s) {
    auto img = Take<kTextStyleSize>(in);
    At at(img);
    s.plain = img;
    ReadFillAt(at, 76, s.fillA, nullptr);
    s.size = at.u16(140);
    s.value146 = at.u16(146);
    s.fontIndex = at.u16(148);
    ReadFillAt(at, 160, s.fillB, nullptr);
    s.para226 = at.u16(226);
    s.para228 = at.i32(228);
    for (size_t i = 0; i < s.para232.size(); ++i) s.para232[i] = at.u16(232 + 2 * i);
    ByteReader c = at.from(246, kColorRecordSize);
    ReadColorRecord(c, s.color246);
    s.textKind = at.u16(264);
    s.level = at.u16(266);
}

void WriteTextStyle(ByteWriter& out, const TextStyleRecord& s) {
    std::array<uint8_t, kTextStyleSize> img = s.plain;
    Put put(img);
    PutFill(put, 76, s.fillA);
    put.u16(140, s.size);
    put.u16(146, s.value146);
    put.u16(148, s.fontIndex);
    PutFill(put, 160, s.fillB);
    put.u16(226, s.para226);
    put.i32(228, s.para228);
    for (size_t i = 0; i < s.para232.size(); ++i) put.u16(232 + 2 * i, s.para232[i]);
    PutSub(put, 246, s.color246, &WriteColorRecord);
    put.u16(264, s.textKind);
    put.u16(266, s.level);
    out.bytes(img);
}

void ReadPictureFrame(ByteReader& in, PictureFrame& f, Slots* slot) {
    auto img = Take<kPictureFrameSize>(in);
    At at(img);
    f.plain = img;
    f.width = at.i32(4);
    f.height = at.i32(8);
    f.bitCount = at.u16(14);
    f.palette.clear();
    f.pixels.reset();
    f.delay = at.u32(60);
    if (slot) {
        slot->counts[0] = at.i16(40);
        slot->pointers[0] = at.u32(44);
        slot->pointers[1] = at.u32(48);
    }
}

void WritePictureFrame(ByteWriter& out, const PictureFrame& f) {
    std::array<uint8_t, kPictureFrameSize> img = f.plain;
    Put put(img);
    put.i32(4, f.width);
    put.i32(8, f.height);
    put.u16(14, f.bitCount);
    put.i16(40, static_cast<int16_t>(std::min<size_t>(f.palette.size(), INT16_MAX)));
    put.u32(44, f.palette.empty() ? 0 : 1);
    put.u32(48, f.pixels ? 1 : 0);
    put.u32(60, f.delay);
    put.u32(78, 0);
    out.bytes(img);
}

void ReadTextFrame(ByteReader& in, TextFrameRecord& f) {
    f.word0 = in.u16();
    ReadInsetBlock(in, f.insets);
    f.textBox = {in.i32(), in.i32(), in.i32(), in.i32()};
}

void WriteTextFrame(ByteWriter& out, const TextFrameRecord& f) {
    out.u16(f.word0);
    WriteInsetBlock(out, f.insets);
    out.i32(f.textBox.left);
    out.i32(f.textBox.top);
    out.i32(f.textBox.right);
    out.i32(f.textBox.bottom);
}

void ReadTableCell(ByteReader& in, TableCell& c, Slots* slot) {
    auto img = Take<kTableCellSize>(in);
    At at(img);
    c.rect = at.rect(0);
    uint32_t fillSlot = 0;
    ReadFillAt(at, 16, c.fill, &fillSlot);
    for (size_t i = 0; i < c.lines.size(); ++i) ReadLineAt(at, 80 + kLineRecordSize * i, c.lines[i]);
    c.content.reset();
    c.flags = at.u16(276);
    if (slot) {
        slot->pointers[0] = at.u32(272);
        slot->pointers[1] = fillSlot;
    }
}

void WriteTableCell(ByteWriter& out, const TableCell& c) {
    std::array<uint8_t, kTableCellSize> img{};
    Put put(img);
    put.rect(0, c.rect);
    PutFill(put, 16, c.fill);
    for (size_t i = 0; i < c.lines.size(); ++i) PutLine(put, 80 + kLineRecordSize * i, c.lines[i]);
    put.u32(272, c.content ? 1 : 0);
    put.u16(276, c.flags);
    out.bytes(img);
}

// The kind area, positions counted from the start of the record (80..239).
namespace {

constexpr size_t kArea = 80;

void ReadKindArea(const At& at, ObjectRecord& obj, Slots& s, uint32_t& fillSlot) {
    obj.data = MakeKindData(obj.kind);
    auto line = [&](size_t off, LineRecord& l) { ReadLineAt(at, off, l); };
    auto fill = [&](size_t off, FillRecord& f) { ReadFillAt(at, off, f, &fillSlot); };
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, LineData>) {
                line(80, d.line);
            } else if constexpr (std::is_same_v<T, RectData>) {
                line(80, d.line);
                fill(112, d.fill);
                d.roundV = at.i16(176);
                d.roundH = at.i16(178);
            } else if constexpr (std::is_same_v<T, EllipseData>) {
                line(80, d.line);
                fill(112, d.fill);
                d.startAngle = at.i16(176);
                d.endAngle = at.i16(178);
                d.arcStyle = at.i16(180);
            } else if constexpr (std::is_same_v<T, PathData>) {
                s.counts[0] = at.i16(80);
                s.pointers[0] = at.u32(82);
                line(86, d.line);
                fill(118, d.fill);
                d.fillMode = at.i16(182);
                d.runCount = at.i16(184);
            } else if constexpr (std::is_same_v<T, PolygonData>) {
                d.corners = at.i16(80);
                d.mode = at.i16(82);
                line(84, d.line);
                fill(116, d.fill);
            } else if constexpr (std::is_same_v<T, PictureData>) {
                d.pictureType = at.i16(80);
                d.frameCount = at.i16(82);
                d.flags = at.u32(84);
                s.pointers[0] = at.u32(96);
                s.counts[0] = at.i16(100);
                s.pointers[1] = at.u32(102);
                s.pointers[2] = at.u32(106);
                d.itemNumber = at.i32(110);
                s.pointers[3] = at.u32(160);
            } else if constexpr (std::is_same_v<T, TextData>) {
                line(80, d.line);
                fill(112, d.fill);
                d.text.length = at.i32(176);
                s.pointers[0] = at.u32(180);
                s.pointers[1] = at.u32(184);
                d.points.word0 = at.u16(188);
                s.counts[0] = at.i16(190);
                s.pointers[2] = at.u32(192);
                d.value196 = at.u16(196);
                d.textRect = at.rect(200);
            } else if constexpr (std::is_same_v<T, GroupData>) {
                s.counts[0] = at.i16(80);
                s.pointers[0] = at.u32(82);
                d.flagWord = at.i16(96);
                d.mainPart = at.i16(98);
            } else if constexpr (std::is_same_v<T, ArrayData>) {
                s.pointers[0] = at.u32(80);
                d.grid.columns = at.i16(84);
                d.grid.rows = at.i16(86);
                d.grid.columnStep = at.i32(88);
                d.grid.rowStep = at.i32(92);
                d.grid.xShift = at.i32(96);
                d.grid.yShift = at.i32(100);
                d.grid.stepIsGap = at.i16(104);
                s.pointers[1] = at.u32(106);
                at.bytes(110, d.grid.rest);
                d.cellsLeft = at.i32(236);
            } else if constexpr (std::is_same_v<T, TextBoxData>) {
                line(80, d.line);
                fill(112, d.fill);
                d.text.length = at.i32(176);
                s.pointers[0] = at.u32(180);
                s.pointers[1] = at.u32(184);
                s.pointers[2] = at.u32(232);
                s.pointers[3] = at.u32(236);
            } else if constexpr (std::is_same_v<T, DimensionData>) {
                line(80, d.line);
                d.start = at.point(112);
                d.end = at.point(120);
                for (size_t i = 0; i < 4; ++i) d.extensions[i] = at.i32(128 + 4 * i);
            } else if constexpr (std::is_same_v<T, ConnectorData>) {
                line(80, d.line);
                d.style = at.i16(112);
                ByteReader a = at.from(114, kConnectorEndSize);
                ReadConnectorEnd(a, d.start);
                ByteReader b = at.from(130, kConnectorEndSize);
                ReadConnectorEnd(b, d.end);
                for (size_t i = 0; i < 8; ++i) d.segments[i] = at.i32(146 + 4 * i);
                d.segmentCode = at.u16(178);
                s.pointers[0] = at.u32(180);
                s.counts[0] = at.i16(184);
            } else if constexpr (std::is_same_v<T, TableData>) {
                d.style = at.u16(80);
                s.pointers[0] = at.u32(84);
                d.columns = at.i16(88);
                d.rows = at.i16(90);
            } else if constexpr (std::is_same_v<T, ActionButtonData>) {
                s.pointers[0] = at.u32(86);
            } else if constexpr (std::is_same_v<T, MediaData>) {
                s.pointers[0] = at.u32(84);
                d.dataLength = at.i32(88);
                s.pointers[1] = at.u32(92);
            } else if constexpr (std::is_same_v<T, PresetData>) {
                line(80, d.line);
                fill(112, d.fill);
                d.shapeRect = at.rect(176);
                d.shapeType = at.i16(192);
                d.anchorAngle = at.i16(198);
                d.anchorLength = at.i32(200);
                for (size_t i = 0; i < d.adjust.size(); ++i) d.adjust[i] = at.i32(204 + 4 * i);
            } else if constexpr (std::is_same_v<T, OleData>) {
                s.pointers[0] = at.u32(80);
                d.dataLength = at.i32(84);
                s.pointers[1] = at.u32(88);
                s.pointers[2] = at.u32(92);
            } else if constexpr (std::is_same_v<T, UnitsData>) {
                s.counts[0] = at.i32(96);
                s.pointers[0] = at.u32(100);
            }
        },
        obj.data);
}

void PutKindArea(Put& put, const ObjectRecord& obj, const Slots* s, const uint32_t* fillSlot) {
    Slots fs;
    if (fillSlot) fs.pointers[0] = *fillSlot;
    auto PutFill = [&](Put& p, size_t off, const FillRecord& f) {
        ByteWriter w;
        WriteFillRecord(w, f, fillSlot ? &fs : nullptr);
        p.bytes(off, w.data());
    };
    auto ptr = [&](size_t i, bool present) { return SlotOr(s, i, present); };
    auto count16 = [](size_t n) { return static_cast<int16_t>(std::min<size_t>(n, INT16_MAX)); };
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, LineData>) {
                PutLine(put, 80, d.line);
            } else if constexpr (std::is_same_v<T, RectData>) {
                PutLine(put, 80, d.line);
                PutFill(put, 112, d.fill);
                put.i16(176, d.roundV);
                put.i16(178, d.roundH);
            } else if constexpr (std::is_same_v<T, EllipseData>) {
                PutLine(put, 80, d.line);
                PutFill(put, 112, d.fill);
                put.i16(176, d.startAngle);
                put.i16(178, d.endAngle);
                put.i16(180, d.arcStyle);
            } else if constexpr (std::is_same_v<T, PathData>) {
                put.i16(80, count16(d.points.size()));
                put.u32(82, ptr(0, !d.points.empty()));
                PutLine(put, 86, d.line);
                PutFill(put, 118, d.fill);
                put.i16(182, d.fillMode);
                put.i16(184, d.runCount);
            } else if constexpr (std::is_same_v<T, PolygonData>) {
                put.i16(80, d.corners);
                put.i16(82, d.mode);
                PutLine(put, 84, d.line);
                PutFill(put, 116, d.fill);
            } else if constexpr (std::is_same_v<T, PictureData>) {
                put.i16(80, d.pictureType);
                put.i16(82, d.frameCount);
                put.u32(84, d.flags);
                put.u32(96, ptr(0, d.frames.has_value()));
                put.i16(100, count16(d.values.size()));
                put.u32(102, ptr(1, !d.values.empty()));
                put.u32(106, 0);
                put.i32(110, d.itemNumber);
                put.u32(160, ptr(3, d.path.has_value()));
            } else if constexpr (std::is_same_v<T, TextData>) {
                PutLine(put, 80, d.line);
                PutFill(put, 112, d.fill);
                put.i32(176, d.text.length);
                put.u32(180, ptr(0, !d.text.empty()));
                put.u32(184, ptr(1, d.attr.has_value()));
                put.u16(188, d.points.word0);
                put.i16(190, count16(d.points.points.size()));
                put.u32(192, ptr(2, !d.points.points.empty()));
                put.u16(196, d.value196);
                put.rect(200, d.textRect);
            } else if constexpr (std::is_same_v<T, GroupData>) {
                put.i16(80, count16(d.members.size()));
                put.u32(82, ptr(0, !d.members.empty()));
                put.i16(96, d.flagWord);
                put.i16(98, d.mainPart);
            } else if constexpr (std::is_same_v<T, ArrayData>) {
                put.u32(80, ptr(0, d.templ != nullptr));
                put.i16(84, d.grid.columns);
                put.i16(86, d.grid.rows);
                put.i32(88, d.grid.columnStep);
                put.i32(92, d.grid.rowStep);
                put.i32(96, d.grid.xShift);
                put.i32(100, d.grid.yShift);
                put.i16(104, d.grid.stepIsGap);
                put.u32(106, ptr(1, !d.grid.offsets.empty()));
                put.bytes(110, d.grid.rest);
                put.i32(236, d.cellsLeft);
            } else if constexpr (std::is_same_v<T, TextBoxData>) {
                PutLine(put, 80, d.line);
                PutFill(put, 112, d.fill);
                put.i32(176, d.text.length);
                put.u32(180, ptr(0, !d.text.empty()));
                put.u32(184, ptr(1, d.attr.has_value()));
                put.u32(232, ptr(2, d.secondFill.has_value()));
                put.u32(236, ptr(3, d.frame.has_value()));
            } else if constexpr (std::is_same_v<T, DimensionData>) {
                PutLine(put, 80, d.line);
                put.point(112, d.start);
                put.point(120, d.end);
                for (size_t i = 0; i < 4; ++i) put.i32(128 + 4 * i, d.extensions[i]);
            } else if constexpr (std::is_same_v<T, ConnectorData>) {
                PutLine(put, 80, d.line);
                put.i16(112, d.style);
                PutSub(put, 114, d.start, &WriteConnectorEnd);
                PutSub(put, 130, d.end, &WriteConnectorEnd);
                for (size_t i = 0; i < 8; ++i) put.i32(146 + 4 * i, d.segments[i]);
                put.u16(178, d.segmentCode);
                put.u32(180, 0);  // the cached route is never stored
                put.i16(184, 0);
            } else if constexpr (std::is_same_v<T, TableData>) {
                put.u16(80, d.style);
                put.u32(84, ptr(0, !d.cells.empty()));
                put.i16(88, d.columns);
                put.i16(90, d.rows);
            } else if constexpr (std::is_same_v<T, ActionButtonData>) {
                put.u32(86, ptr(0, d.inner != nullptr));
            } else if constexpr (std::is_same_v<T, MediaData>) {
                put.u32(84, ptr(0, d.path.has_value()));
                put.i32(88, d.dataLength);
                put.u32(92, ptr(1, d.data.has_value()));
            } else if constexpr (std::is_same_v<T, PresetData>) {
                PutLine(put, 80, d.line);
                PutFill(put, 112, d.fill);
                put.rect(176, d.shapeRect);
                put.i16(192, d.shapeType);
                put.i16(198, d.anchorAngle);
                put.i32(200, d.anchorLength);
                for (size_t i = 0; i < d.adjust.size(); ++i) put.i32(204 + 4 * i, d.adjust[i]);
            } else if constexpr (std::is_same_v<T, OleData>) {
                put.u32(80, 0);
                put.i32(84, d.dataLength);
                put.u32(88, ptr(1, d.data.has_value()));
                put.u32(92, 0);
            } else if constexpr (std::is_same_v<T, UnitsData>) {
                put.i32(96, static_cast<int32_t>(d.units.size()));
                put.u32(100, ptr(0, !d.units.empty()));
            }
        },
        obj.data);
}

}  // namespace

void ReadObjectRecord(ByteReader& in, ObjectRecord& obj, bool chained, ObjectSlots* slots) {
    std::array<uint8_t, kChainedObjectImageSize> img{};
    const size_t size = chained ? kChainedObjectImageSize : kObjectImageSize;
    ByteReader part = in.sub(size);
    part.bytes(std::span<uint8_t>(img.data(), size));
    At at(img);
    ObjectSlots s;
    obj = ObjectRecord{};
    obj.kind = at.u16(0);
    s.transform = at.u32(2);
    obj.bounds = at.rect(6);
    obj.frame = at.rect(22);
    s.link = at.u32(38);
    s.textLayout = at.u32(42);
    obj.protection = at.u16(46);
    obj.state = at.u16(48);
    s.actions = at.u32(50);
    obj.styleNumber = at.u16(54);
    obj.layer = at.u16(56);
    obj.pageFormByte = at.u8(58);
    obj.placeholderKind = at.u8(59);
    s.effect = at.u32(60);
    obj.rect = at.rect(64);
    std::copy_n(img.begin() + kArea, obj.areaPlain.size(), obj.areaPlain.begin());
    ReadKindArea(at, obj, s.kind, s.fill);
    if (chained) {
        obj.runningNumber = at.i32(240);
        obj.paintWord = at.u16(244);
        obj.pendingPaint = at.u16(246);
        obj.tail248 = at.u32(248);
        s.next = at.u32(252);
    }
    if (slots) *slots = s;
}

void WriteObjectRecord(ByteWriter& out, const ObjectRecord& obj, bool chained, const ObjectSlots* slots) {
    std::array<uint8_t, kChainedObjectImageSize> img{};
    std::copy(obj.areaPlain.begin(), obj.areaPlain.end(), img.begin() + kArea);
    Put put(img);
    auto ptr = [&](uint32_t slot, bool present) { return slots ? slot : (present ? 1u : 0u); };
    put.u16(0, obj.kind);
    put.u32(2, ptr(slots ? slots->transform : 0, obj.transform.has_value()));
    put.rect(6, obj.bounds);
    put.rect(22, obj.frame);
    put.u32(38, ptr(slots ? slots->link : 0, obj.link.has_value()));
    put.u32(42, ptr(slots ? slots->textLayout : 0, obj.textLayout.has_value()));
    put.u16(46, obj.protection);
    put.u16(48, obj.state);
    put.u32(50, ptr(slots ? slots->actions : 0, obj.actions.has_value()));
    put.u16(54, obj.styleNumber);
    put.u16(56, obj.layer);
    put.u8(58, obj.pageFormByte);
    put.u8(59, obj.placeholderKind);
    put.u32(60, ptr(slots ? slots->effect : 0, obj.effect.has_value()));
    put.rect(64, obj.rect);
    PutKindArea(put, obj, slots ? &slots->kind : nullptr, slots ? &slots->fill : nullptr);
    if (!chained) {
        out.bytes(std::span<const uint8_t>(img.data(), kObjectImageSize));
        return;
    }
    put.i32(240, obj.runningNumber);
    put.u16(244, obj.paintWord);
    put.u16(246, obj.pendingPaint);
    put.u32(248, obj.tail248);
    put.u32(252, slots ? slots->next : 0);
    out.bytes(img);
}

void ReadPageProperties(ByteReader& in, PageProperties& p, Slots* fillSlot) {
    auto img = Take<kPagePropertiesSize>(in);
    At at(img);
    p.plain = img;
    p.paperCode = at.i16(0);
    p.orientation = at.i16(2);
    p.width = at.i32(4);
    p.height = at.i32(8);
    p.derivedWidth = at.i32(12);
    p.derivedHeight = at.i32(16);
    p.master = at.u16(38);
    uint32_t slot = 0;
    ReadFillAt(at, 40, p.background, &slot);
    if (fillSlot) fillSlot->pointers[0] = slot;
    p.pageFlags = at.u16(104);
    p.firstNumber = at.u16(106);
    p.notesOrientation = at.u16(108);
    p.value1080 = at.u16(116);
    p.hidden = at.u16(118);
    const auto* name = img.data() + 120;
    p.name.assign(name, std::find(name, name + 39, uint8_t{0}));
    at.bytes(160, p.textField);
}

void WritePageProperties(ByteWriter& out, const PageProperties& p) {
    std::array<uint8_t, kPagePropertiesSize> img = p.plain;
    Put put(img);
    put.i16(0, p.paperCode);
    put.i16(2, p.orientation);
    put.i32(4, p.width);
    put.i32(8, p.height);
    put.i32(12, p.derivedWidth);
    put.i32(16, p.derivedHeight);
    std::fill(img.begin() + 20, img.begin() + 36, uint8_t{0});
    put.u16(38, p.master);
    PutFill(put, 40, p.background);
    put.u16(104, p.pageFlags);
    put.u16(106, p.firstNumber);
    put.u16(108, p.notesOrientation);
    put.u16(116, p.value1080);
    put.u16(118, p.hidden);
    std::fill(img.begin() + 120, img.begin() + 160, uint8_t{0});
    std::copy_n(p.name.begin(), std::min<size_t>(p.name.size(), 39), img.begin() + 120);
    put.bytes(160, p.textField);
    out.bytes(img);
}

namespace {
void ReadGuideSet(const At& at, size_t off, GuideSet& g) {
    g.count = at.u16(off);
    for (size_t i = 0; i < kMaxGuides; ++i) g.positions[i] = at.i32(off + 2 + 4 * i);
}
void PutGuideSet(Put& put, size_t off, const GuideSet& g) {
    put.u16(off, g.count);
    for (size_t i = 0; i < kMaxGuides; ++i) put.i32(off + 2 + 4 * i, g.positions[i]);
}
}  // namespace

void ReadPageRecord(ByteReader& in, PageRecord& page, Slots* slots) {
    auto img = Take<kPageImageSize>(in);
    At at(img);
    Slots s;
    page = PageRecord{};
    page.plain = img;
    page.layerCount = at.u16(0);
    page.currentLayer = at.u16(2);
    for (size_t i = 0; i < kMaxLayers; ++i) {
        const size_t off = 4 + 32 * i;
        LayerEntry& l = page.layers[i];
        l.word0 = at.u16(off);
        l.flags = at.u16(off + 2);
        const auto* name = img.data() + off + 4;
        l.name.assign(name, std::find(name, name + kMaxLayerName, uint8_t{0}));
    }
    ByteReader props = at.from(964, kPagePropertiesSize);
    ReadPageProperties(props, page.props);
    page.slideValue = at.u16(1252);
    s.pointers[0] = at.u32(1256);
    page.workRect = at.rect(1260);
    page.centreScroll = at.rect(1276);
    s.counts[0] = at.i32(1292);
    page.masterKind = at.u16(1308);
    page.word1310 = at.u16(1310);
    ReadGuideSet(at, 1312, page.guides.horizontal);
    ReadGuideSet(at, 1312 + 202, page.guides.vertical);
    page.pageForm = at.i16(1716);
    page.timing.transition = at.u16(1718);
    page.timing.speed = at.u8(1720);
    page.timing.direction = at.u8(1721);
    page.timing.timingWord = at.u16(1722);
    s.pointers[1] = at.u32(1726);
    std::copy_n(img.begin() + 1730, 4, page.timing.rest.begin());
    s.counts[1] = at.u16(1734);
    s.pointers[2] = at.u32(1738);
    std::copy_n(img.begin() + 1742, 64, page.colourScheme.name.begin());
    s.pointers[3] = at.u32(1806);
    s.counts[2] = at.i32(1810);
    s.counts[3] = at.i32(1814);
    s.pointers[4] = at.u32(1818);
    s.pointers[5] = at.u32(1822);
    s.pointers[6] = at.u32(1826);
    page.textStyles.capacity = at.u16(1830);
    s.counts[4] = at.u16(1832);
    s.pointers[7] = at.u32(1834);
    if (slots) *slots = s;
}

void WritePageRecord(ByteWriter& out, const PageRecord& page) {
    std::array<uint8_t, kPageImageSize> img = page.plain;
    Put put(img);
    put.u16(0, page.layerCount);
    put.u16(2, page.currentLayer);
    for (size_t i = 0; i < kMaxLayers; ++i) {
        const size_t off = 4 + 32 * i;
        std::fill(img.begin() + static_cast<std::ptrdiff_t>(off),
                  img.begin() + static_cast<std::ptrdiff_t>(off + 32), uint8_t{0});
        put.u16(off, page.layers[i].word0);
        put.u16(off + 2, page.layers[i].flags);
        const auto& name = page.layers[i].name;
        std::copy_n(name.begin(), std::min<size_t>(name.size(), kMaxLayerName),
                    img.begin() + static_cast<std::ptrdiff_t>(off + 4));
    }
    PutSub(put, 964, page.props, &WritePageProperties);
    put.u16(1252, page.slideValue);
    put.u32(1256, page.objects.empty() ? 0 : 1);
    put.rect(1260, page.workRect);
    put.rect(1276, page.centreScroll);
    put.i32(1292, page.objectCount());
    put.u16(1308, page.masterKind);
    put.u16(1310, page.word1310);
    PutGuideSet(put, 1312, page.guides.horizontal);
    PutGuideSet(put, 1312 + 202, page.guides.vertical);
    put.i16(1716, page.pageForm);
    put.u16(1718, page.timing.transition);
    put.u8(1720, page.timing.speed);
    put.u8(1721, page.timing.direction);
    put.u16(1722, page.timing.timingWord);
    put.u32(1726, page.timing.sound ? 1 : 0);
    put.bytes(1730, page.timing.rest);
    put.u16(1734, static_cast<uint16_t>(page.colourScheme.colors.size()));
    put.u32(1738, page.colourScheme.colors.empty() ? 0 : 1);
    put.bytes(1742, page.colourScheme.name);
    put.u32(1806, page.note ? 1 : 0);
    put.i32(1810, page.note ? static_cast<int32_t>(page.note->size()) : 0);
    put.i32(1814, static_cast<int32_t>(page.animationOrder.size()));
    put.u32(1818, page.animationOrder.empty() ? 0 : 1);
    put.u32(1822, page.headerFooter ? 1 : 0);
    put.u32(1826, 0);  // run-time object, never stored
    put.u16(1830, page.textStyles.capacity);
    put.u16(1832, static_cast<uint16_t>(page.textStyles.entries.size()));
    put.u32(1834, page.textStyles.entries.empty() ? 0 : 1);
    out.bytes(img);
}

}  // namespace docmodel
