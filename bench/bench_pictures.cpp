// Decoding and resampling a large photograph to show size, and drawing a picture whose frame is cached.
#include <benchmark/benchmark.h>

#include "docmodel/bin_cache.h"
#include "platform/image.h"

using docmodel::CVelmarCacheItem;
using docmodel::CVelmarDocBinCache;
using docmodel::KWString;
using docmodel::kBinKindJpeg;

namespace {

// A 3000 x 2000 gradient photograph as JPEG, made once.
const std::vector<uint8_t>& LargeJpeg() {
    // Built on the first call and kept for the whole process, so the benchmarks share one copy of
    // the bytes.
    static const std::vector<uint8_t> bytes = [] {
        platform::Picture p(3000, 2000, 24, false);
        // Red follows x and green follows y, each within a byte: x = 2999 gives 2999 * 255 / 3000
        // = 254. Blue is the low byte of x ^ y, which varies from pixel to pixel.
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                p.SetPixel(
                    x, y,
                    0xFF000000u | ((x * 255 / 3000) << 16) | ((y * 255 / 2000) << 8) | ((x ^ y) & 0xFF));
        std::vector<uint8_t> out;
        platform::EncodePicture(p, "image/jpeg", out);
        return out;
    }();
    return bytes;
}

void BM_DecodeAndResampleJpegToShowSize(benchmark::State& state) {
    // Taken before the loop, so that making the photograph stays out of the time.
    const auto& jpeg = LargeJpeg();
    for (auto _ : state) {
        auto picture = platform::DecodePicture(jpeg);
        // The size keeps the 3:2 shape: 1024 * 2000 / 3000 = 682.67, rounded to 683.
        auto shown = picture->Resampled(1024, 683);
        benchmark::DoNotOptimize(shown);
    }
    // Counts the compressed JPEG bytes, not the decoded pixels.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(jpeg.size()));
}
BENCHMARK(BM_DecodeAndResampleJpegToShowSize)->Unit(benchmark::kMillisecond);

// The same through the reduced-size decode, and through the frame cache's first request for the size.
void BM_DecodeJpegToShowSize(benchmark::State& state) {
    const auto& jpeg = LargeJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(platform::DecodeJpegToSize(jpeg, 1024, 683));
    state.SetLabel("goal 40 ms");
}
BENCHMARK(BM_DecodeJpegToShowSize)->Unit(benchmark::kMillisecond);

void BM_FrameCacheFirstDraw(benchmark::State& state) {
    const RECT target{0, 0, 1024, 683};
    for (auto _ : state) {
        // A new cache for each iteration, so no earlier request can have left a frame in it.
        // Adding the item is timed as well.
        CVelmarDocBinCache cache;
        CVelmarCacheItem* item = cache.FindItem(cache.AddItem(LargeJpeg(), kBinKindJpeg, 0, KWString(), 0));
        benchmark::DoNotOptimize(item->CreateBitmapForRect(0, target, 0, true, {}, 0));
    }
    state.SetLabel("goal 40 ms");
}
BENCHMARK(BM_FrameCacheFirstDraw)->Unit(benchmark::kMillisecond);

void BM_FrameCacheHit(benchmark::State& state) {
    // This cache lives outside the loop, so the frame made by the call ahead of the loop is still
    // there for the timed ones.
    CVelmarDocBinCache cache;
    CVelmarCacheItem* item = cache.FindItem(cache.AddItem(LargeJpeg(), kBinKindJpeg, 0, KWString(), 0));
    const RECT target{0, 0, 1024, 683};
    item->CreateBitmapForRect(0, target, 0, true, {}, 0);  // decodes and resamples once
    // The arguments must stay equal to those of the call above, or the loop would time a different
    // request.
    for (auto _ : state) benchmark::DoNotOptimize(item->CreateBitmapForRect(0, target, 0, true, {}, 0));
}
BENCHMARK(BM_FrameCacheHit);

}  // namespace
