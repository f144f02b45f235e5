#pragma once
// pemora-probe: a test tool that prints what the readers read, as JSON. Each subcommand lives in its
// own file and registers itself here.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "docmodel/fwd.h"

namespace composition {
class Engine;
}

namespace probe {

// Exit codes: 0 when the input was read or refused, 1 when an output could not be made (a printer
// that failed), 2 on a usage error.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Command {
    std::string name;
    std::string usage;  // "open FILE"
    std::string help;   // one line
    // Runs with the engine main made; documents the command opens take its caches.
    std::function<int(composition::Engine& engine, const std::vector<std::string>& args)> run;
    std::string details;  // further lines for --help, may be empty
};

// Called from a static initialiser in each subcommand's file.
bool Register(Command command);

// What the viewer's open road gives for a file: the reader's message number (0 when read), and
// `nothing` for a PowerPoint file without slides, which opens nothing and says nothing.
struct Opened {
    int result = 0;
    bool nothing = false;
};
Opened OpenPresentation(const composition::Engine& engine, const std::filesystem::path& path, docmodel::CVelmarDoc& doc);
// `, "damaged": true` for a document that the open read cut short, else nothing: every command
// puts it after its result.
std::string DamagedField(const docmodel::CVelmarDoc& doc);
bool IsPowerPointPath(const std::filesystem::path& path);

// JSON text helpers shared by the subcommands.
std::string JsonString(const std::string& utf8);

// Milliseconds since the process started.
double MsSinceProcessStart();

// How many processes share `items` (slides, sheets) once the document is open: the environment
// `variable` sets the number (1 does everything in this one), else up to 4, on half the cores, a few
// items each at least.
int ProcessesFor(const char* variable, int items);
// A process may only be split while nothing but this thread runs in it: a copy of a thread pool
// without its threads would wait for them for ever.
bool SingleThreaded();

}  // namespace probe
