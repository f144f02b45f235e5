/*
 * Caps how far compressed data may grow and inflates a zlib stream in 16 KB chunks, handing back
 * either the complete output or none.
 */
#include "pptimport/src/records/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace pptimport {

size_t InflateLimit(size_t inputSize, std::optional<uint32_t> declared) {
    constexpr size_t kAbsolute = size_t(512) << 20;
    // 100 input bytes give 100 * 1032 + 1024 = 104224, which a smaller declared size then lowers.
    size_t limit = std::min(kAbsolute, inputSize * 1032 + 1024);
    if (declared) limit = std::min<size_t>(limit, *declared);
    return limit;
}

bool InflateBytes(std::span<const uint8_t> in, size_t limit, std::vector<uint8_t>& out, size_t* reached) {
    out.clear();
    if (reached) *reached = 0;
    if (in.empty() || in.size() > UINT_MAX) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    bool ok = false;
    for (;;) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        const size_t produced = sizeof buf - z.avail_out;
        // Tested before appending, so out never outgrows limit and the unsigned subtraction cannot
        // wrap.
        if (produced > limit - out.size()) break;
        out.insert(out.end(), buf, buf + produced);
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        // Z_BUF_ERROR with nothing produced: the input ended before the stream did.
        if (rc != Z_OK || (produced == 0 && z.avail_in == 0)) break;
    }
    inflateEnd(&z);
    // Read before the clear below, so a failed call still reports its progress, minus any chunk
    // that broke the limit.
    if (reached) *reached = out.size();
    if (!ok) out.clear();
    return ok;
}

}  // namespace pptimport
