// The setup launcher: installs the package that lies beside it ("/admininstall" unpacks it instead).
#include <string>

#include "platform/application.h"
#include "platform/services.h"
#include "setup/launchers.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    platform::ApplicationScope app(argc, argv, "setup");
    // The launcher's own services: nothing else in it reaches the system.
    platform::Services services;
    return setup::InstallerBootstrapMain(services, commandLine);
}
