#pragma once
// Every stream of a compound file, depth first, with its directory size: what the test tool prints and what
// the corpus tests and benchmarks walk.
#include <cstdint>
#include <string>
#include <vector>

namespace pptimport {

struct ListedStream {
    std::string path;    // storage names joined by "/" from the root (not named), UTF-8
    uint32_t size = 0;   // as the directory states it
    uint32_t error = 0;  // the storage layer's error on reading it whole (when asked to read)
};

struct StreamListing {
    uint32_t result = 0;  // 0, or the storage layer's first error (then no streams)
    std::vector<ListedStream> streams;
};

// A stream that cannot be read is listed all the same; with `readStreams` each is opened and read
// whole, and its error kept.
StreamListing ListCompoundStreams(const std::string& path, bool readStreams = false);

}  // namespace pptimport
