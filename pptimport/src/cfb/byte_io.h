/*
 * Decodes and builds little-endian byte images. Fixed-width reads of the cursor go through one
 * bounds-checked routine, and a failed read or skip leaves it at the end with a mark that is not
 * cleared again, so a caller may read a whole record and test Ok() once. The writer grows a vector
 * of its own, while the two free functions work on a 32-bit word in place at a byte offset.
 */
#pragma once
// Little-endian access to byte images: a cursor that knows its end for reading, and a writer that
// appends. Reads past the end yield zero and mark the cursor as short.
#include <cstdint>
#include <span>
#include <vector>

namespace pptimport::detail {

class ByteCursor {
  public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Skip(size_t n) { pos_ = n > bytes_.size() - pos_ ? (ok_ = false, bytes_.size()) : pos_ + n; }
    size_t Position() const { return pos_; }
    bool Ok() const { return ok_; }

  private:
    uint64_t Take(size_t n) {
        // pos_ never exceeds the size, so this subtraction cannot wrap. With 3 bytes left, U32()
        // fails as a whole and consumes all three.
        if (bytes_.size() - pos_ < n) {
            ok_ = false;
            pos_ = bytes_.size();
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void I32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    std::vector<uint8_t>& Bytes() { return out_; }

  private:
    void Put(uint64_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> out_;
};

inline int32_t LoadI32(std::span<const uint8_t> bytes, size_t off) {
    if (off > bytes.size() || bytes.size() - off < 4) return -1;
    // The top byte is widened to unsigned before its shift; FE FF FF FF gives -2.
    return static_cast<int32_t>(bytes[off] | (bytes[off + 1] << 8) | (bytes[off + 2] << 16) |
                                (static_cast<uint32_t>(bytes[off + 3]) << 24));
}
inline void StoreI32(std::span<uint8_t> bytes, size_t off, int32_t v) {
    if (off > bytes.size() || bytes.size() - off < 4) return;
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes[off + i] = static_cast<uint8_t>(u >> (8 * i));
}

}  // namespace pptimport::detail
