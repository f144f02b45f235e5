// The benchmarks' main: the toolkit's application lives here and ends before the program's static
// objects do.
#include <benchmark/benchmark.h>

#include "platform/application.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::ToolkitApplication toolkit;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
