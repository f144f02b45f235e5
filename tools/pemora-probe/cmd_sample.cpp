// pemora-probe sample OUT.pmx [--fixture [--build]]: writes the sample presentation of the program's own
// format; with --fixture the small file of one object of each common kind that tests play, and with
// --build as well its first slide's title enters by a build (fly in from the left, fast).
#include <cstdio>
#include <fstream>

#include "docmodel/tests/support/native_composer.h"
#include "probe.h"
#include "sample_presentation.h"

namespace {

int Run(composition::Engine&, const std::vector<std::string>& args) {
    const bool fixture = args.size() >= 2 && args[1] == "--fixture";
    const bool build = fixture && args.size() == 3 && args[2] == "--build";
    if (args.empty() || args.size() > 3 || (args.size() >= 2 && !fixture) || (args.size() == 3 && !build)) {
        std::fprintf(stderr, "usage: pemora-probe sample OUT.pmx [--fixture [--build]]\n");
        return probe::kExitUsage;
    }
    std::vector<uint8_t> bytes;
    if (fixture) {
        native_test::FileComposer f = native_test::SampleFile();
        if (build) {
            auto& title = f.slides[0];
            title.objects[0] =
                native_test::WithBuilds(title.objects[0], native_test::ComposedBuild{1, 0, 2}, std::nullopt);
            title.animation = {1};
        }
        bytes = f.Build();
    } else {
        bytes = probe::SamplePresentation();
    }
    std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
        return 1;
    }
    return probe::kExitOk;
}

const bool registered =
    probe::Register({"sample", "sample OUT.pmx [--fixture [--build]]", "writes the sample presentation", Run});

}  // namespace
