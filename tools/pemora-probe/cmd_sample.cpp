// pemora-probe sample OUT.pmx: writes a small presentation of the program's own format.
#include <cstdio>
#include <fstream>

#include "docmodel/tests/support/native_composer.h"
#include "probe.h"

namespace {

int Run(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pemora-probe sample OUT.pmx\n");
        return probe::kExitUsage;
    }
    const std::vector<uint8_t> bytes = native_test::SampleFile().Build();
    std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
        return 1;
    }
    return probe::kExitOk;
}

const bool registered = probe::Register({"sample", "sample OUT.pmx", "writes a sample presentation", Run});

}  // namespace
