/*
 * Holds the table of subcommands, dispatches the command line to one of them and supplies helpers
 * for their output. Static initialisers fill the table through Register before main runs. main
 * then makes the toolkit application, and RunCommand makes the engine, looks up the first argument
 * and passes the rest to that command, whose return value becomes the exit status. The engine is
 * local to RunCommand, so it is gone before the toolkit ends.
 */
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "composition/root.h"
#include "platform/services.h"
#include "platform/application.h"
#include "platform/window.h"
#include "probe.h"

namespace probe {
namespace {
std::map<std::string, Command>& Commands() {
    // Built on first use, so a Register call from another file's static initialiser finds a live
    // map whatever the initialisation order. The map's sorting also sets the order of the help.
    static std::map<std::string, Command> commands;
    return commands;
}
}  // namespace

bool Register(Command command) {
    // The key is copied out first because the command itself is moved into the map. For a name
    // already present, emplace keeps the earlier entry.
    std::string name = command.name;
    Commands().emplace(std::move(name), std::move(command));
    return true;
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged; as negative chars they
    // would fall into the control character branch.
    for (unsigned char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out + "\"";
}

double MsSinceProcessStart() {
    // The kernel's start time of the process (field 22, in clock ticks since boot): it counts the
    // loading of the libraries, which a clock started in main would miss.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The process name stands in parentheses and may itself hold spaces or parentheses, so
    // counting starts after the last one.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    // The text after ") " begins with field 3, hence the start value.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    // With 100 ticks a second, a start at tick 12345 is 123.45 s; at 123.70 s since boot this
    // gives 250 ms.
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(startTicks) / ticks) * 1000.0;
}

}  // namespace probe

namespace {
void PrintHelp(std::FILE* to) {
    std::fprintf(to,
                 "pemora-probe: prints what the presentation readers read, as JSON (a test tool).\n\n"
                 "usage: pemora-probe COMMAND [ARGS]\n\n"
                 "commands:\n");
    for (const auto& [name, cmd] : probe::Commands())
        std::fprintf(to, "  %-36s %s\n", cmd.usage.c_str(), cmd.help.c_str());
    std::fprintf(to, "  %-36s %s\n", "--help", "this text");
    for (const auto& [name, cmd] : probe::Commands())
        if (!cmd.details.empty()) std::fprintf(to, "\n%s", cmd.details.c_str());
    std::fprintf(to, "\nexit status: 0 when the input was read or refused, 2 on a usage error\n");
}
}  // namespace

namespace {
int RunCommand(int argc, char** argv) {
    platform::UseOffscreenWhenHeadless();
    composition::Engine engine;
    // The min keeps the range valid even when argc is 0.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (args.empty()) {
        PrintHelp(stderr);
        return probe::kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(stdout);
        return probe::kExitOk;
    }
    auto it = probe::Commands().find(args[0]);
    if (it == probe::Commands().end()) {
        std::fprintf(stderr, "pemora-probe: unknown command '%s'\n", args[0].c_str());
        PrintHelp(stderr);
        return probe::kExitUsage;
    }
    args.erase(args.begin());
    return it->second.run(engine, args);
}
}  // namespace

int main(int argc, char** argv) {
    const bool show = argc > 1 && std::string(argv[1]) == "show";
    // The show window plays off screen. The toolkit's application is made before anything else of the
    // platform and ends before the exit handlers run.
    if (show) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::ToolkitApplication toolkit;
    const int result = RunCommand(argc, argv);
    std::fflush(stdout);
    return result;
}
