/*
 * Reads and writes little-endian integers and byte runs. Each read first asks take whether enough
 * bytes remain; a shortfall moves the reader to its end and latches the failure, so later integer
 * reads give zeros instead of values from a misaligned position.
 */
#include "docmodel/byte_cursor.h"

#include <algorithm>

namespace docmodel {

bool ByteReader::take(size_t n) {
    // pos_ stays at or below bytes_.size(), so this subtraction cannot wrap, while pos_ + n could
    // for a huge n.
    if (!ok_ || n > bytes_.size() - pos_) {
        ok_ = false;
        pos_ = bytes_.size();
        return false;
    }
    return true;
}

uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return bytes_[pos_++];
}

uint16_t ByteReader::u16() {
    if (!take(2)) return 0;
    uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    // Bytes 78 56 34 12 give 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[pos_ + static_cast<size_t>(i)];
    pos_ += 4;
    return v;
}

void ByteReader::bytes(std::span<uint8_t> out) {
    if (!take(out.size())) {
        std::fill(out.begin(), out.end(), uint8_t{0});
        return;
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), out.size(), out.begin());
    pos_ += out.size();
}

void ByteReader::skip(size_t n) {
    if (take(n)) pos_ += n;
}

ByteReader ByteReader::sub(size_t n) {
    if (!take(n)) {
        ByteReader failed({});
        failed.ok_ = false;
        return failed;
    }
    ByteReader r(bytes_.subspan(pos_, n));
    pos_ += n;
    return r;
}

void ByteWriter::u16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace docmodel
