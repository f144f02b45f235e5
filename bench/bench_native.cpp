// Reading a composed presentation of 200 slides with 50 objects each.
#include <benchmark/benchmark.h>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "docmodel/tests/support/native_composer.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

std::vector<uint8_t> LargeFile() {
    native_test::FileComposer f;
    const RECT r{16384, 16384, 65536, 49152};
    native_test::ComposedPage page;
    for (int i = 0; i < 50; ++i) {
        switch (i % 5) {
            case 0:
                page.objects.push_back(native_test::TextObject(15, r, "Slide text", 10));
                break;
            case 1:
                page.objects.push_back(
                    native_test::Group(r, {native_test::Shape(2, r), native_test::Shape(3, r)}));
                break;
            case 2:
                page.objects.push_back(native_test::Polyline(r, {{0, 0}, {100, 100}, {200, 0}}));
                break;
            default:
                page.objects.push_back(native_test::Shape(2, r));
                break;
        }
    }
    f.slides.assign(200, page);
    return f.Build();
}

void BM_ReadNative200x50(benchmark::State& state) {
    static const std::vector<uint8_t> bytes = LargeFile();
    for (auto _ : state) {
        KMemoryFile file(bytes);
        KArchive archive(file, KArchive::load);
        docmodel::CVelmarDoc doc;
        docmodel::NativeFileExtras extras;
        benchmark::DoNotOptimize(docmodel::ReadNativeFile(doc, extras, archive, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadNative200x50)->Unit(benchmark::kMillisecond);

}  // namespace
