// pemora-probe metafile FILE OUT.png [WIDTH]: plays an enhanced or Windows metafile into a white image
// WIDTH pixels wide, the height keeping the picture's aspect, and writes it as PNG.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/metafile.h"
#include "probe.h"

namespace {

// Plays a metafile into a white bitmap, saves it as PNG and reports one JSON line through Result.
// The whole file is read first, its kind and bounds are queried, and the image height is derived
// from the bounds before the drawing starts. Result 1 is a file that could not be read, 2 bytes
// that are no known metafile, 3 a PNG that could not be saved. These exit with kExitOk; only a bad
// command line gives kExitUsage.
std::string Result(int result, int w, int h, const platform::MetafileStats& s) {
    return "{\"result\": " + std::to_string(result) + ", \"width\": " + std::to_string(w) +
           ", \"height\": " + std::to_string(h) + ", \"records\": " + std::to_string(s.records) +
           ", \"skipped\": " + std::to_string(s.skipped) + "}\n";
}

int RunMetafile(composition::Engine&, const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: pemora-probe metafile FILE OUT.png [WIDTH]\n");
        return probe::kExitUsage;
    }
    int width = 800;
    if (args.size() == 3) {
        char* end = nullptr;
        const long w = std::strtol(args[2].c_str(), &end, 10);
        // A rest after the digits, as in "800px", is refused through *end; an empty argument
        // parses as 0 and fails the lower bound.
        if (!end || *end || w < 1 || w > 16384) {
            std::fprintf(stderr, "WIDTH must be 1 to 16384\n");
            return probe::kExitUsage;
        }
        width = int(w);
    }
    std::ifstream in(args[0], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const platform::MetafileInfo info = platform::QueryMetafile(bytes);
    // A file that cannot be opened leaves the fail bit set without the end bit. The iterators
    // above read the stream buffer directly, so reaching the end does not change the stream's
    // state.
    if (!in.good() && !in.eof()) {
        std::fputs(Result(1, 0, 0, {}).c_str(), stdout);
        return probe::kExitOk;
    }
    if (info.kind == platform::MetafileKind::None) {
        std::fputs(Result(2, 0, 0, {}).c_str(), stdout);
        return probe::kExitOk;
    }
    const RECT& b = info.bounds;
    const double bw = std::abs(double(b.right) - b.left), bh = std::abs(double(b.bottom) - b.top);
    // Rounded to the nearest pixel: bounds of 400 x 300 at width 800 give 600, and 2000 x 1 gives
    // 0, raised to 1. Bounds without an area give a square.
    const int height = bw > 0 && bh > 0 ? std::max(1, std::min(16384, int(width * bh / bw + 0.5))) : width;
    platform::MetafileStats stats;
    int result = 0;
    {
        platform::Bitmap image(width, height);
        image.Fill(0xFFFFFFFF);
        {
            platform::DeviceContext dc(image);
            stats = platform::PlayMetafileInto(dc, bytes, RECT{0, 0, width, height});
        }
        if (!platform::SavePng(image, args[1])) result = 3;
    }
    std::fputs(Result(result, width, height, stats).c_str(), stdout);
    return probe::kExitOk;
}

const bool registered = probe::Register({"metafile", "metafile FILE OUT.png [WIDTH]",
                                         "plays a WMF or EMF picture into a PNG image", RunMetafile});

}  // namespace
