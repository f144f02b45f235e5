#pragma once
// Every stream of a compound file, depth first, with its directory size: what the test tool prints and what
// the corpus tests and benchmarks walk.
#include <cstdint>
#include <string>
#include <vector>

namespace pptimport {

struct ListedStream {
    std::string path;  // storage names joined by "/" from the root (not named), UTF-8
    uint32_t size = 0;
};

struct StreamListing {
    uint32_t result = 0;  // 0, or the storage layer's first error (then no streams)
    std::vector<ListedStream> streams;
};

StreamListing ListCompoundStreams(const std::string& path);

}  // namespace pptimport
