// The uninstall launcher: removes the installed package. It shows nothing.
#include "setup/launchers.h"

int main() {
    return setup::UninstallerMain();
}
