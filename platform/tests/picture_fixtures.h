#pragma once
// Small picture files composed byte by byte for tests: PNG (stored deflate blocks), GIF with frames,
// and metafile heads.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline void Put32BE(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void Put16LE(Bytes& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32LE(Bytes& b, uint32_t v) {
    Put16LE(b, v & 0xFFFF);
    Put16LE(b, v >> 16);
}

inline uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    Put32BE(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32BE(out, Crc32(body.data(), body.size()));
}

// A PNG of 8-bit RGB (or RGBA) pixels given as 0xAARRGGBB, top row first.
inline Bytes Png(int width, int height, const std::vector<uint32_t>& argb, bool alpha) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    Put32BE(ihdr, width);
    Put32BE(ihdr, height);
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    PngChunk(out, "IHDR", ihdr);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[y * width + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p)});
            if (alpha) raw.push_back(static_cast<uint8_t>(p >> 24));
        }
    }
    // zlib stream of one stored block
    Bytes z = {0x78, 0x01, 0x01};
    Put16LE(z, static_cast<unsigned>(raw.size()));
    Put16LE(z, static_cast<unsigned>(~raw.size() & 0xFFFF));
    z.insert(z.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32BE(z, (b << 16) | a);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", {});
    return out;
}

// A GIF of 2x2 frames over a four-colour table; each frame lists its four colour indices and its delay
// in hundredths of a second. Every code is preceded by a clear code, so all codes stay 3 bits wide.
inline Bytes Gif(const std::vector<std::pair<std::vector<int>, int>>& frames) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16LE(out, 2);
    Put16LE(out, 2);
    out.insert(out.end(), {0xF1, 0, 0});  // global table of 4 entries
    out.insert(out.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    for (const auto& [indices, delay] : frames) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0x04});  // graphic control: keep the frame
        Put16LE(out, delay);
        out.insert(out.end(), {0, 0});
        out.push_back(0x2C);
        Put16LE(out, 0);
        Put16LE(out, 0);
        Put16LE(out, 2);
        Put16LE(out, 2);
        out.push_back(0);
        out.push_back(2);  // minimum code size
        std::vector<int> codes;
        for (int i : indices) {
            codes.push_back(4);
            codes.push_back(i);
        }
        codes.push_back(5);
        Bytes packed;
        uint32_t acc = 0;
        int nbits = 0;
        for (int c : codes) {
            acc |= static_cast<uint32_t>(c) << nbits;
            nbits += 3;
            while (nbits >= 8) {
                packed.push_back(static_cast<uint8_t>(acc));
                acc >>= 8;
                nbits -= 8;
            }
        }
        if (nbits) packed.push_back(static_cast<uint8_t>(acc));
        out.push_back(static_cast<uint8_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// The head of an enhanced metafile: record type 1, size 88, bounds, frame, the signature at byte 40,
// then an end-of-file record.
inline Bytes MinimalEmf() {
    Bytes b;
    Put32LE(b, 1);
    Put32LE(b, 88);
    for (int i = 0; i < 8; ++i) Put32LE(b, i % 4 < 2 ? 0 : 100);  // bounds and frame
    Put32LE(b, 0x464D4520);
    Put32LE(b, 0x10000);
    Put32LE(b, 88 + 20);  // bytes
    Put32LE(b, 2);        // records
    Put16LE(b, 0);
    Put16LE(b, 0);
    while (b.size() < 88) b.push_back(0);
    Put32LE(b, 14);  // end of file
    Put32LE(b, 20);
    Put32LE(b, 0);
    Put32LE(b, 0);
    Put32LE(b, 20);
    return b;
}

// A plain Windows metafile: 18-byte head (type 1, header words 9, version 0x300) and the end record.
inline Bytes PlainWmf() {
    Bytes b;
    Put16LE(b, 1);
    Put16LE(b, 9);
    Put16LE(b, 0x300);
    Put32LE(b, 9 + 3);
    Put16LE(b, 0);
    Put32LE(b, 3);
    Put16LE(b, 0);
    Put32LE(b, 3);  // end record: size 3 words, function 0
    Put16LE(b, 0);
    return b;
}

// The same behind the 22-byte placeable head (key 0x9AC6CDD7).
inline Bytes PlaceableWmf() {
    Bytes b;
    Put32LE(b, 0x9AC6CDD7);
    Put16LE(b, 0);
    for (int v : {0, 0, 1000, 1000}) Put16LE(b, v);
    Put16LE(b, 1440);
    Put32LE(b, 0);
    Put16LE(b, 0);  // checksum, not checked by readers here
    Bytes plain = PlainWmf();
    b.insert(b.end(), plain.begin(), plain.end());
    return b;
}

}  // namespace fixtures
