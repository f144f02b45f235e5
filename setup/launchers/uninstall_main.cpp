// The uninstall launcher: removes the installed package. It shows nothing.
#include "platform/services.h"
#include "setup/launchers.h"

int main() {
    return setup::UninstallerMain(platform::Services::Current());
}
