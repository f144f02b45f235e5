#pragma once
// Little-endian cursors over a byte span. Every read knows the end of its span: a read past it fails,
// yields zero and leaves the cursor failed, so a layout reader checks `ok()` once at the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace docmodel {

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    // Copies n bytes into out (zero-filled on failure).
    void bytes(std::span<uint8_t> out);
    void skip(size_t n);
    // A reader over the next n bytes; this cursor moves past them. Fails both when n is not there.
    ByteReader sub(size_t n);

  private:
    bool take(size_t n);
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appends to a growing buffer; `at` patches a place already written.
class ByteWriter {
  public:
    size_t size() const { return out_.size(); }
    const std::vector<uint8_t>& data() const { return out_; }
    std::vector<uint8_t> take() { return std::move(out_); }

    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void bytes(std::span<const uint8_t> in) { out_.insert(out_.end(), in.begin(), in.end()); }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }

  private:
    std::vector<uint8_t> out_;
};

}  // namespace docmodel
