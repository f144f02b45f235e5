// The uninstall launcher: removes the installed package. It shows nothing.
#include "platform/services.h"
#include "setup/launchers.h"

int main() {
    // The launcher's own services: nothing else in it reaches the system.
    platform::Services services;
    return setup::UninstallerMain(services);
}
