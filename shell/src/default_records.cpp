#include "shell/src/default_records.h"

#include "docmodel/record_io.h"
#include "platform/byte_cursor.h"

namespace shell::detail {

namespace {

using docmodel::kPaletteMarker;

// A record image written field by field at the offsets of its layout.
template <size_t N>
struct Image {
    std::array<uint8_t, N> bytes{};
    void u16(size_t at, uint16_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    }
    void u32(size_t at, uint32_t v) {
        u16(at, uint16_t(v));
        u16(at + 2, uint16_t(v >> 16));
    }
    // A colour record: RGB, byte 4 = 1 and the palette marker with its index.
    void colour(size_t at, uint8_t r, uint8_t g, uint8_t b, uint8_t marker = 0, uint16_t index = 0) {
        bytes[at] = r;
        bytes[at + 1] = g;
        bytes[at + 2] = b;
        bytes[at + 4] = 1;
        bytes[at + 5] = marker;
        u16(at + 6, index);
    }
};

template <size_t N>
docmodel::FillRecord AsFill(const Image<N>& img) {
    std::array<uint8_t, docmodel::kFillRecordSize> full{};
    std::copy(img.bytes.begin(), img.bytes.end(), full.begin());
    platform::ByteReader in(full);
    docmodel::FillRecord f;
    docmodel::ReadFillRecord(in, f);
    return f;
}

}  // namespace

docmodel::LineRecord DefaultPen() {
    Image<32> img;
    img.u16(0, 1);
    img.u32(2, 170);
    img.u16(8, 576);
    img.colour(10, 0, 0, 0, kPaletteMarker, 5);
    platform::ByteReader in(img.bytes);
    docmodel::LineRecord line;
    docmodel::ReadLineRecord(in, line);
    return line;
}

docmodel::FillRecord DefaultBrush() {
    Image<64> img;
    img.u16(0, 1);
    img.colour(2, 128, 128, 128, kPaletteMarker, 6);
    return AsFill(img);
}

docmodel::FillRecord DefaultHatch() {
    Image<48> img;
    img.u16(0, 2);
    img.colour(2, 0, 0, 0);
    img.u32(34, 3225);
    return AsFill(img);
}

docmodel::FillRecord DefaultGradient() {
    Image<64> img;
    img.u16(0, 3);
    img.colour(2, 0, 0, 0);
    img.colour(16, 255, 255, 255);
    img.bytes[30] = 1;
    img.u16(32, 50);
    img.u16(34, 50);
    img.u16(40, 900);
    return AsFill(img);
}

docmodel::FillRecord DefaultPattern() {
    Image<52> img;
    img.u16(0, 4);
    img.colour(2, 0, 0, 0);
    img.colour(16, 255, 255, 255);
    img.u16(32, 1);
    return AsFill(img);
}

docmodel::FillRecord DefaultVectorPattern() {
    Image<64> img;
    img.u16(0, 5);
    img.colour(2, 0, 0, 0);
    img.colour(16, 255, 255, 255);
    img.u32(34, 6450);
    img.u32(38, 6450);
    img.u16(46, 5000);
    img.u16(48, 5000);
    return AsFill(img);
}

docmodel::FillRecord SolidOf(uint8_t r, uint8_t g, uint8_t b) {
    Image<64> img;
    img.u16(0, 1);
    img.colour(2, r, g, b);
    return AsFill(img);
}

docmodel::ColorRecord PlainColour(uint8_t r, uint8_t g, uint8_t b) {
    docmodel::ColorRecord c;
    c.entry.red = r;
    c.entry.green = g;
    c.entry.blue = b;
    c.entry.kind = 1;
    return c;
}

std::array<int16_t, 20> DefaultToolValues() {
    std::array<int16_t, 20> v{};
    v[4] = 5;
    v[5] = 1;
    v[7] = 1;
    v[9] = 3600;
    return v;
}

}  // namespace shell::detail
