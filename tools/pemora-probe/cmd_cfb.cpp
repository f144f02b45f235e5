// pemora-probe cfb FILE: every stream of a compound file, depth first, with its size.
#include <cstdio>
#include <string>
#include <vector>

#include "pptimport/storage_listing.h"
#include "probe.h"

namespace {

// Prints one JSON object for a compound file: the listing's result code, then the path and size of
// each stream in the order the listing gives them; a non-zero result still exits with kExitOk, so
// a caller has to read "result".
int RunCfb(composition::Engine&, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pemora-probe cfb FILE\n");
        return probe::kExitUsage;
    }
    pptimport::StreamListing listing = pptimport::ListCompoundStreams(args[0]);
    std::string out = "{\"result\": " + std::to_string(listing.result) + ", \"streams\": [";
    for (size_t i = 0; i < listing.streams.size(); ++i) {
        if (i) out += ", ";
        out += "{\"path\": " + probe::JsonString(listing.streams[i].path) +
               ", \"size\": " + std::to_string(listing.streams[i].size) + "}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return probe::kExitOk;
}

// The initialiser calls Register during static initialisation, so the command is added without
// being named anywhere else.
const bool registered =
    probe::Register({"cfb", "cfb FILE", "streams of a compound file with their sizes", RunCfb});

}  // namespace
