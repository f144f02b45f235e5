/*
 * Converts between in-memory bitmaps and two image file formats, chosen by a kind number: 7 is TGA
 * and 8 is PCX. Saving builds a raster from the record, encodes it and writes the file; decoding
 * hands the bytes to the matching platform decoder.
 */
#include "docmodel/image_kit.h"

#include <algorithm>

#include "base/kfile.h"
#include "platform/services.h"

namespace docmodel {

using base::KFile;

// The size and count fields keep their values; a later save stays within bounds because it limits
// itself to the bytes held.
void FreeDibRecord(DibRecord& record) {
    record.pixels = {};
    record.colourTable = {};
}

int SaveDibAsImageFile(std::string_view path, const DibRecord& dib, int kind, int quality) {
    if (kind != 7 && kind != 8) return 0;
    (void)quality;
    platform::DibRaster raster;
    raster.width = dib.width;
    raster.height = dib.height;
    raster.bitsPerPixel = dib.bitsPerPixel;
    if (raster.width <= 0 || raster.height <= 0) return 0;
    // Only the entries and pixel bytes that the record really holds are taken.
    const size_t entries = std::min<size_t>(dib.colourCount, dib.colourTable.size() / 4);
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* e = dib.colourTable.data() + 4 * i;
        // Table entries are stored blue, green, red, so bytes 0x10, 0x20, 0x30 become 0x302010.
        raster.palette.push_back((uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0]);
    }
    // Rows start as zeros, so a record with too few pixel bytes still yields a full raster.
    raster.rows.assign(static_cast<size_t>(raster.Stride()) * raster.height, 0);
    const size_t have = std::min<size_t>({dib.pixels.size(), dib.dataSize, raster.rows.size()});
    std::copy_n(dib.pixels.begin(), have, raster.rows.begin());

    const std::vector<uint8_t> bytes = kind == 7 ? platform::EncodeTga(raster) : platform::EncodePcx(raster);
    // Encoding comes before opening, so a failed encoding leaves the target path untouched.
    if (bytes.empty()) return 0;
    KFile file;
    if (!file.Open(path, platform::Services::Current().Paths(), KFile::modeCreate | KFile::modeWrite)) return 0;
    const UINT written = file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    return written == bytes.size() ? 1 : 0;
}

std::optional<platform::Picture> DecodeImageBytesToBitmap(std::span<const uint8_t> bytes, int kind) {
    if (kind == 7) return platform::DecodeTga(bytes);
    if (kind == 8) return platform::DecodePcx(bytes);
    return std::nullopt;
}

}  // namespace docmodel
