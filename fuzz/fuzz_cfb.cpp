// Opens arbitrary bytes as a compound file and reads every stream; also reads them as property sets.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pptimport/propset.h"
#include "pptimport/storage.h"
#include "pptimport/storage_listing.h"

namespace {
std::string ScratchPath() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_cfb-" + std::to_string(::getpid()) + ".bin";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    (void)pptimport::ListCompoundStreams(path, true);
    pptimport::TobPtr<pptimport::ITobStorage> root;
    if (pptimport::OpenCompoundStorage(path, pptimport::kModeRead, root) == 0) {
        for (const char16_t* name : {u"\u0005SummaryInformation", u"\u0005DocumentSummaryInformation"}) {
            pptimport::TobPtr<pptimport::ITobStream> s;
            if (root->OpenStream(name, pptimport::kModeRead | pptimport::kModeShareExclusive, s) != 0)
                continue;
            pptimport::PropSetReader reader;
            reader.Read(s.get());
            std::u16string text;
            uint32_t lo, hi;
            for (uint32_t id = 1; id < 20; ++id) {
                reader.GetString(id, text);
                reader.GetFileTime(id, lo, hi);
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
