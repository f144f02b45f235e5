// Sharing a command's work out over processes once the document is open (render, print).
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "probe.h"

namespace probe {

int ProcessesFor(const char* variable, int items) {
    if (const char* env = std::getenv(variable); env && *env) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end && *end == '\0' && n >= 1) return static_cast<int>(std::clamp<long>(n, 1, std::max(items, 1)));
    }
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    // Each process keeps threads of its own busy (decoding, writing), and a new process pays for its
    // first fonts and pictures again: a few items each at least.
    return std::clamp(std::min(cores / 2, items / 4), 1, 4);
}

bool SingleThreaded() {
    std::error_code ec;
    std::filesystem::directory_iterator tasks("/proc/self/task", ec);
    if (ec) return false;
    int n = 0;
    for (const auto& t : tasks) {
        (void)t;
        ++n;
    }
    return n == 1;
}

}  // namespace probe
