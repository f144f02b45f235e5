// Reads arbitrary bytes as a property-set stream and decodes every property.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pptimport/propset.h"

namespace {

// A stream over the fuzzer's bytes, read-only, living on the stack.
class BytesStream final : public pptimport::ITobStream {
  public:
    BytesStream(const uint8_t* d, size_t n)
        : data_(d), size_(static_cast<uint32_t>(std::min<size_t>(n, 1u << 24))) {}
    ~BytesStream() override = default;
    uint32_t Release() override { return 1; }
    uint32_t AddRef() override { return 1; }
    uint32_t Read(void* buffer, uint32_t n, uint32_t* done) override {
        uint32_t k = std::min(n, size_ - pos_);
        std::memcpy(buffer, data_ + pos_, k);
        pos_ += k;
        if (done) *done = k;
        return k == n ? 0 : 1;
    }
    uint32_t Write(const void*, uint32_t, uint32_t* done) override {
        if (done) *done = 0;
        return 1;
    }
    uint32_t Seek(int32_t offset, uint32_t origin, uint64_t* newPos) override {
        uint64_t target = origin == 0   ? static_cast<uint32_t>(offset)
                          : origin == 1 ? uint64_t(pos_) + static_cast<uint32_t>(offset)
                                        : ~0ull;
        if (target == ~0ull) return 1;
        pos_ = static_cast<uint32_t>(std::min<uint64_t>(target, size_));
        if (newPos) *newPos = pos_;
        return 0;
    }
    uint32_t GetPosition() override { return pos_; }
    uint32_t SetSize(uint32_t) override { return 1; }
    uint32_t GetSize(uint64_t* size) override {
        if (size) *size = size_;
        return 0;
    }
    uint32_t Commit(uint32_t) override { return 0; }

  private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BytesStream s(data, size);
    pptimport::PropSetReader reader;
    reader.Read(&s);
    for (uint32_t i = 0; i < reader.SectionCount(); ++i) {
        for (const pptimport::PropEntry* e : reader.Section(i)->Entries()) {
            std::u16string text;
            uint32_t lo, hi;
            reader.GetString(e->id, text);
            reader.GetFileTime(e->id, lo, hi);
        }
    }
    return 0;
}
