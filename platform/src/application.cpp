#include "platform/application.h"

#include <QApplication>
#include <cstdlib>

namespace platform {
namespace {

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') return true;
    }
    return false;
}

}  // namespace

ApplicationScope::ApplicationScope(int& argc, char** argv, const char* name) {
    QCoreApplication::setApplicationName(QString::fromUtf8(name));
    if (DisplayAvailable()) app_ = std::make_unique<QApplication>(argc, argv);
}

ApplicationScope::~ApplicationScope() = default;

}  // namespace platform
