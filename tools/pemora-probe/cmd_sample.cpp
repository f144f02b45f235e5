// pemora-probe sample OUT.pmx [--build]: writes a small presentation of the program's own format; with
// --build the first slide's title enters by a build (fly in from the left, fast).
#include <cstdio>
#include <fstream>

#include "docmodel/tests/support/native_composer.h"
#include "probe.h"

namespace {

int Run(const std::vector<std::string>& args) {
    const bool build = args.size() == 2 && args[1] == "--build";
    if (args.size() != 1 && !build) {
        std::fprintf(stderr, "usage: pemora-probe sample OUT.pmx [--build]\n");
        return probe::kExitUsage;
    }
    native_test::FileComposer f = native_test::SampleFile();
    if (build) {
        auto& title = f.slides[0];
        title.objects[0] = native_test::WithBuilds(title.objects[0], native_test::ComposedBuild{1, 0, 2}, std::nullopt);
        title.animation = {1};
    }
    const std::vector<uint8_t> bytes = f.Build();
    std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
        return 1;
    }
    return probe::kExitOk;
}

const bool registered = probe::Register({"sample", "sample OUT.pmx [--build]", "writes a sample presentation", Run});

}  // namespace
