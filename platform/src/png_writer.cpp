// PNG files of drawn surfaces, written by us with zlib: the plugin's writer converts pixel by pixel and
// compresses hard, which took longer than drawing the page. Rows go through the "sub" filter and the
// fastest deflate level; the pixels read back are the same.
#include <zlib.h>

#include <QImage>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/metafile.h"
#include "platform/src/qtbridge.h"

namespace platform {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    Put32(out, uint32_t(size));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    Put32(out, uint32_t(crc32(0, out.data() + at, uInt(size + 4))));
}

struct Deflater {
    z_stream z{};
    bool ok = false;
    Deflater() { ok = deflateInit(&z, Z_BEST_SPEED) == Z_OK; }
    ~Deflater() {
        if (ok) deflateEnd(&z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Feeds `size` bytes (none with finish) and appends what comes out.
    bool Feed(const uint8_t* data, size_t size, bool finish, std::vector<uint8_t>& out) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        std::array<uint8_t, 1 << 16> buffer;
        for (;;) {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            const int r = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR) return false;
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
            if (finish ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return true;
        }
    }
};

}  // namespace

bool SavePng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.IsNull()) return false;
    const QImage& im = bitmap.Impl()->Pixels();
    const bool alpha = im.hasAlphaChannel();
    const int w = im.width(), h = im.height(), channels = alpha ? 4 : 3;
    Deflater deflater;
    if (!deflater.ok) return false;

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    Put32(header, uint32_t(w));
    Put32(header, uint32_t(h));
    header.insert(header.end(), {8, uint8_t(alpha ? 6 : 2), 0, 0, 0});  // 8 bits, RGBA or RGB
    Chunk(file, "IHDR", header.data(), header.size());

    std::vector<uint8_t> row(size_t(w) * channels + 1), compressed;
    row[0] = 1;  // "sub": each byte less the one a pixel to its left
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(im.constScanLine(y));
        uint8_t* d = row.data() + 1;
        uint8_t pr = 0, pg = 0, pb = 0, pa = 0;
        for (int x = 0; x < w; ++x, d += channels) {
            // Files hold straight alpha; the surface holds it premultiplied.
            const QRgb p = alpha ? qUnpremultiply(src[x]) : src[x];
            const auto r = uint8_t(qRed(p)), g = uint8_t(qGreen(p)), b = uint8_t(qBlue(p));
            d[0] = uint8_t(r - pr), d[1] = uint8_t(g - pg), d[2] = uint8_t(b - pb);
            pr = r, pg = g, pb = b;
            if (alpha) {
                const auto a = uint8_t(qAlpha(p));
                d[3] = uint8_t(a - pa);
                pa = a;
            }
        }
        if (!deflater.Feed(row.data(), row.size(), false, compressed)) return false;
    }
    if (!deflater.Feed(nullptr, 0, true, compressed)) return false;
    Chunk(file, "IDAT", compressed.data(), compressed.size());
    Chunk(file, "IEND", nullptr, 0);

    const std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    return out && std::fwrite(file.data(), 1, file.size(), out.get()) == file.size() &&
           std::fflush(out.get()) == 0;
}

}  // namespace platform
