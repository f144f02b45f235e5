#pragma once
// Bounds-checked reading of the record streams: every value is read through a cursor that knows where
// its bytes end, and every child record is a sub-span of its parent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pptimport {

using Bytes = std::span<const uint8_t>;

// Little-endian values at fixed offsets of a short atom; reads past the end give the fallback, so a
// short atom yields defaults instead of an over-read.
inline uint32_t U32At(Bytes b, size_t off, uint32_t fallback = 0) {
    if (off > b.size() || b.size() - off < 4) return fallback;
    return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
           uint32_t(b[off + 3]) << 24;
}
inline int32_t I32At(Bytes b, size_t off, int32_t fallback = 0) {
    return static_cast<int32_t>(U32At(b, off, static_cast<uint32_t>(fallback)));
}
inline uint16_t U16At(Bytes b, size_t off, uint16_t fallback = 0) {
    if (off > b.size() || b.size() - off < 2) return fallback;
    return static_cast<uint16_t>(b[off] | b[off + 1] << 8);
}
inline int16_t I16At(Bytes b, size_t off, int16_t fallback = 0) {
    return static_cast<int16_t>(U16At(b, off, static_cast<uint16_t>(fallback)));
}
inline uint8_t U8At(Bytes b, size_t off, uint8_t fallback = 0) {
    return off < b.size() ? b[off] : fallback;
}

// Sub-span that never leaves the span: [off, off + n) clipped to the end.
inline Bytes SubBytes(Bytes b, size_t off, size_t n = SIZE_MAX) {
    if (off >= b.size()) return {};
    return b.subspan(off, std::min(n, b.size() - off));
}

// The 8-byte head of every record.
struct RecordHeader {
    uint16_t version = 0;   // low 4 bits of the first word
    uint16_t instance = 0;  // high 12 bits
    uint16_t type = 0;
    uint32_t length = 0;  // body length

    bool IsContainer() const { return version == 0xF; }
    static constexpr size_t kSize = 8;
    static std::optional<RecordHeader> Parse(Bytes b) {
        if (b.size() < kSize) return std::nullopt;
        RecordHeader h;
        const uint16_t vi = U16At(b, 0);
        h.version = vi & 0xF;
        h.instance = vi >> 4;
        h.type = U16At(b, 2);
        h.length = U32At(b, 4);
        return h;
    }
};

struct Record {
    RecordHeader header;
    Bytes body;
};

// Walks the records inside one container body. A record whose head or body does not fit in what is
// left is refused and nothing is consumed, so a damaged length can never reach past the parent.
class RecordCursor {
  public:
    explicit RecordCursor(Bytes bytes, int depth = 0) : bytes_(bytes), depth_(depth) {}

    size_t Left() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    int Depth() const { return depth_; }

    // The next record's head, when at least 8 bytes are left.
    std::optional<RecordHeader> PeekHeader() const { return RecordHeader::Parse(bytes_.subspan(pos_)); }

    // The next record when its head and body fit; the cursor moves past it.
    std::optional<Record> Next() {
        auto h = PeekHeader();
        if (!h || h->length > Left() - RecordHeader::kSize) return std::nullopt;
        Record r{*h, bytes_.subspan(pos_ + RecordHeader::kSize, h->length)};
        pos_ += RecordHeader::kSize + h->length;
        return r;
    }

    // Moves past the next record's head only, when the whole record fits; its children then follow
    // as records of this cursor.
    std::optional<RecordHeader> NextHeaderOnly() {
        auto h = PeekHeader();
        if (!h || h->length > Left() - RecordHeader::kSize) return std::nullopt;
        pos_ += RecordHeader::kSize;
        return h;
    }

    // Cursor over a child container's body, one level deeper.
    RecordCursor Child(const Record& r) const { return RecordCursor(r.body, depth_ + 1); }

    // Nesting deeper than this is treated as damage.
    static constexpr int kMaxDepth = 64;
    bool TooDeep() const { return depth_ >= kMaxDepth; }

  private:
    Bytes bytes_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace pptimport
