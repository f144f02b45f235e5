#pragma once
// Little-endian cursors over byte images. A reader knows the end of its span: a read past it fails,
// yields zero (an empty span, zero-filled bytes, a failed sub-reader) and leaves the cursor failed at
// that end, so a layout reader checks `ok()` once after its reads; a failed reader reads nothing more.
// A writer appends to a growing buffer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace platform {

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }

    uint8_t u8() { return Need(1) ? bytes_[pos_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(Little(2)); }
    uint32_t u32() { return Little(4); }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }

    // The next n bytes, in place.
    std::span<const uint8_t> take(size_t n) {
        if (!Need(n)) return {};
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    // Copies the next out.size() bytes.
    void bytes(std::span<uint8_t> out) {
        const auto s = take(out.size());
        if (s.size() == out.size())
            std::copy(s.begin(), s.end(), out.begin());
        else
            std::fill(out.begin(), out.end(), uint8_t{0});
    }
    void skip(size_t n) { take(n); }
    // A reader over the next n bytes; this one moves past them. Fails both when they are not there.
    ByteReader sub(size_t n) {
        if (!Need(n)) {
            ByteReader failed({});
            failed.ok_ = false;
            return failed;
        }
        return ByteReader(take(n));
    }
    // Moves to an offset from the start; past the end it fails.
    bool seek(size_t to) {
        if (!ok_ || to > bytes_.size()) return Fail();
        pos_ = to;
        return true;
    }

  private:
    bool Fail() {
        ok_ = false;
        pos_ = bytes_.size();
        return false;
    }
    bool Need(size_t n) { return (ok_ && n <= bytes_.size() - pos_) || Fail(); }
    uint32_t Little(size_t n) {
        if (!Need(n)) return 0;
        uint32_t v = 0;
        for (size_t i = n; i-- > 0;) v = (v << 8) | bytes_[pos_ + i];
        pos_ += n;
        return v;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    size_t size() const { return out_.size(); }
    const std::vector<uint8_t>& data() const { return out_; }
    std::vector<uint8_t> take() { return std::move(out_); }

    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) { Little(v, 2); }
    void u32(uint32_t v) { Little(v, 4); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void bytes(std::span<const uint8_t> in) { out_.insert(out_.end(), in.begin(), in.end()); }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }

  private:
    void Little(uint32_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> out_;
};

}  // namespace platform
