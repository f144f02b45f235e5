#pragma once
// Builds enhanced and Windows metafiles record by record for tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "types/wintypes.h"

namespace mftest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Two 16-bit coordinates in one 32-bit word, as the 16-bit point records hold them.
inline int32_t P16(int x, int y) {
    return int32_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

// A bottom-up 32-bit DIB header and rows from top-down 0xRRGGBB pixels.
struct Dib {
    Bytes header, bits;
};
inline Dib MakeDib(int w, int h, const std::vector<uint32_t>& topDown) {
    Dib d;
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) Put32(d.header, v);
    Put16(d.header, 1);
    Put16(d.header, 32);
    for (int i = 0; i < 6; ++i) Put32(d.header, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) Put32(d.bits, topDown[size_t(y * w + x)] | 0xFF000000);
    }
    return d;
}

// A bottom-up 1-bit DIB (black 0, white 1) from top-down rows of '#' (1) and '.' (0), up to 32 wide.
inline Dib MakeMonoDib(const std::vector<std::string>& topDown) {
    Dib d;
    const int w = int(topDown.front().size()), h = int(topDown.size());
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) Put32(d.header, v);
    Put16(d.header, 1);
    Put16(d.header, 1);
    for (int i = 0; i < 6; ++i) Put32(d.header, 0);
    Put32(d.header, 0);
    Put32(d.header, 0xFFFFFF);
    for (int y = h - 1; y >= 0; --y) {
        uint32_t row = 0;
        for (int x = 0; x < w; ++x)
            if (topDown[size_t(y)][size_t(x)] == '#') row |= 0x80000000u >> x;
        for (int i = 3; i >= 0; --i) d.bits.push_back(uint8_t(row >> (8 * i)));
    }
    return d;
}

class EmfWriter {
  public:
    // The frame covers (0, 0) to (w, h) page pixels at one pixel per millimetre.
    EmfWriter(int w, int h, uint32_t handles = 8) {
        Bytes b;
        for (int32_t v : {0, 0, w - 1, h - 1, 0, 0, w * 100, h * 100}) Put32(b, uint32_t(v));
        Put32(b, 0x464D4520);
        Put32(b, 0x10000);
        Put32(b, 0);  // bytes, patched
        Put32(b, 0);  // records, patched
        Put16(b, handles);
        Put16(b, 0);
        for (int i = 0; i < 3; ++i) Put32(b, 0);
        for (int32_t v : {1000, 1000, 1000, 1000}) Put32(b, uint32_t(v));
        Raw(1, b);
    }
    void Rec(uint32_t type, std::initializer_list<int32_t> words) {
        Bytes b;
        for (int32_t w : words) Put32(b, uint32_t(w));
        Raw(type, b);
    }
    void Raw(uint32_t type, const Bytes& body) {
        Put32(out_, type);
        Put32(out_, uint32_t(8 + body.size() + (4 - body.size() % 4) % 4));
        out_.insert(out_.end(), body.begin(), body.end());
        while (out_.size() % 4) out_.push_back(0);
        ++records_;
    }
    void Font(uint32_t index, int height, const std::u16string& face, int escapement = 0, uint8_t charset = 0) {
        Bytes b;
        Put32(b, index);
        for (int32_t v : {height, 0, escapement, escapement, 400}) Put32(b, uint32_t(v));
        for (int i = 0; i < 8; ++i) b.push_back(i == 3 ? charset : 0);
        for (int i = 0; i < 32; ++i) Put16(b, i < int(face.size()) ? face[size_t(i)] : 0);
        Raw(82, b);
    }
    void TextW(int x, int y, const std::u16string& text, uint32_t options = 0, RECT rect = {}) {
        Bytes units;
        for (char16_t c : text) Put16(units, c);
        Text(84, x, y, uint32_t(text.size()), units, options, rect);
    }
    // The 8-bit text record: bytes in the selected font's character set.
    void TextA(int x, int y, const std::string& bytes) {
        Text(83, x, y, uint32_t(bytes.size()), Bytes(bytes.begin(), bytes.end()));
    }
    void Text(uint32_t type, int x, int y, uint32_t chars, const Bytes& str, uint32_t options = 0, RECT rect = {}) {
        Bytes b;
        for (int i = 0; i < 4; ++i) Put32(b, 0);  // bounds
        Put32(b, 1);
        Put32(b, 0);
        Put32(b, 0);  // graphics mode, scales
        Put32(b, uint32_t(x));
        Put32(b, uint32_t(y));
        Put32(b, chars);
        Put32(b, 76);  // string offset from the record's start
        Put32(b, options);
        for (int32_t v : {rect.left, rect.top, rect.right, rect.bottom}) Put32(b, uint32_t(v));
        Put32(b, 0);  // no advances
        b.insert(b.end(), str.begin(), str.end());
        Raw(type, b);
    }
    void StretchDib(int x, int y, int w, int h, const Dib& dib, int sw, int sh) {
        Bytes b;
        for (int i = 0; i < 4; ++i) Put32(b, 0);
        const uint32_t offBmi = 80, offBits = offBmi + uint32_t(dib.header.size());
        for (int32_t v : {x, y, 0, 0, sw, sh}) Put32(b, uint32_t(v));
        for (uint32_t v : {offBmi, uint32_t(dib.header.size()), offBits, uint32_t(dib.bits.size()), 0u,
                           0x00CC0020u, uint32_t(w), uint32_t(h)})
            Put32(b, v);
        b.insert(b.end(), dib.header.begin(), dib.header.end());
        b.insert(b.end(), dib.bits.begin(), dib.bits.end());
        Raw(81, b);
    }
    Bytes Finish() {
        Rec(14, {0, 0, 20});
        Bytes b = out_;
        auto patch = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        patch(4, 88);
        patch(48, uint32_t(b.size()));
        patch(52, records_);
        return b;
    }

  private:
    Bytes out_;
    uint32_t records_ = 0;
};

class WmfWriter {
  public:
    explicit WmfWriter(uint16_t objects = 8) : objects_(objects) {}
    void Rec(uint16_t fn, std::initializer_list<int> params) {
        Put32(body_, uint32_t(3 + params.size()));
        Put16(body_, fn);
        for (int p : params) Put16(body_, uint32_t(p));
    }
    void Raw(uint16_t fn, const Bytes& params) {
        Put32(body_, uint32_t(3 + (params.size() + 1) / 2));
        Put16(body_, fn);
        body_.insert(body_.end(), params.begin(), params.end());
        if (params.size() % 2) body_.push_back(0);
    }
    // A block transfer of a packed DIB (header and rows) into (x, y, w, h) from (sx, sy, sw, sh).
    void DibStretchBlt(uint32_t rop, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const Dib& dib) {
        Bytes b;
        Put32(b, rop);
        for (int v : {sh, sw, sy, sx, h, w, y, x}) Put16(b, uint32_t(v));
        b.insert(b.end(), dib.header.begin(), dib.header.end());
        b.insert(b.end(), dib.bits.begin(), dib.bits.end());
        Raw(0x0B41, b);
    }
    // Plain records; with `bounds` the 22-byte placeable head first.
    Bytes Finish(const RECT* bounds = nullptr, int inch = 1440) {
        Rec(0, {});
        Bytes b;
        if (bounds) {
            Put32(b, 0x9AC6CDD7);
            Put16(b, 0);
            for (int v : {bounds->left, bounds->top, bounds->right, bounds->bottom}) Put16(b, uint32_t(v));
            Put16(b, uint32_t(inch));
            Put32(b, 0);
            uint16_t sum = 0;
            for (size_t i = 0; i < b.size(); i += 2) sum ^= uint16_t(b[i] | (b[i + 1] << 8));
            Put16(b, sum);
        }
        Put16(b, 1);
        Put16(b, 9);
        Put16(b, 0x300);
        Put32(b, uint32_t(9 + body_.size() / 2));
        Put16(b, objects_);
        Put32(b, 0);
        Put16(b, 0);
        b.insert(b.end(), body_.begin(), body_.end());
        return b;
    }

  private:
    uint16_t objects_;
    Bytes body_;
};

}  // namespace mftest
