/*
 * Writes an image-list record to an archive, field by field, and adds up the bytes written. The
 * counts and sizes in the headers decide how much is written, not the vectors: missing data is
 * filled with zeros and surplus data is left out, so a reader that trusts the counts stays in
 * step.
 */
#include "docmodel/src/image_list.h"

#include <algorithm>

namespace docmodel {

using base::KArchive;

namespace {

int WriteWords(KArchive& ar, const std::vector<uint32_t>& words, size_t count) {
    int n = 0;
    for (size_t i = 0; i < count; ++i) n += ar.WriteDWORD(i < words.size() ? words[i] : 0);
    return n;
}

}  // namespace

int64_t ImageListEntry::PixelBytes() const {
    if (header.width < 0 || header.height < 0) return 0;
    // For 4 bits, width 10 and height 3, each row is 40 bits, padded to 8 bytes, giving 24 bytes
    // in all.
    return ((int64_t{header.bitCount} * header.width + 31) >> 5) * 4 * header.height;
}

// The head takes 68 bytes: 40 for the bitmap header and 28 for the fields after it.
int WriteImageListEntryHead(KArchive& ar, const ImageListEntry& e) {
    const ImageListBitmapHeader& h = e.header;
    int n = ar.WriteDWORD(h.size) + ar.WriteLong(h.width) + ar.WriteLong(h.height) + ar.WriteWord(h.planes) +
            ar.WriteWord(h.bitCount) + ar.WriteDWORD(h.compression) + ar.WriteDWORD(h.imageSize) +
            ar.WriteLong(h.xPelsPerMeter) + ar.WriteLong(h.yPelsPerMeter) + ar.WriteDWORD(h.coloursUsed) +
            ar.WriteDWORD(h.coloursImportant);
    n += ar.WriteWord(e.paletteCount) + ar.WriteWord(e.value) + ar.WriteLong(e.x) + ar.WriteLong(e.y);
    for (uint32_t v : e.values) n += ar.WriteDWORD(v);
    return n;
}

int WriteImageListRecord(KArchive& ar, const ImageListRecord& r) {
    int n = ar.WriteWord(r.kind) + ar.WriteWord(r.imageCount) + ar.WriteDWORD(r.value1) +
            ar.WriteLong(r.value2) + ar.WriteLong(r.value3) + ar.WriteWord(r.paletteCount);
    n += WriteWords(ar, r.palette, r.paletteCount);
    for (size_t i = 0; i < r.imageCount; ++i) {
        // Stands in for entries that imageCount announces but the vector lacks; it writes a head
        // with zero size and no palette or rows.
        static const ImageListEntry kEmpty;
        const ImageListEntry& e = i < r.entries.size() ? r.entries[i] : kEmpty;
        n += WriteImageListEntryHead(ar, e);
        n += WriteWords(ar, e.palette, e.paletteCount);
        const int64_t bytes = e.PixelBytes();
        const int64_t have = std::min<int64_t>(bytes, static_cast<int64_t>(e.pixels.size()));
        if (have > 0) n += ar.Write(e.pixels.data(), static_cast<int>(have));
        for (int64_t k = have; k < bytes; ++k) n += ar.WriteByte(0);
    }
    return n;
}

void FreeImageListRecord(ImageListRecord& r) {
    r.palette = {};
    for (auto& e : r.entries) {
        e.palette = {};
        e.pixels = {};
    }
    r.entries = {};
}

}  // namespace docmodel
