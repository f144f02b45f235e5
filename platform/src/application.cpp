#include "platform/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "platform/services.h"
#include "platform/src/qtbridge.h"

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

bool LoadToolkitTranslations() {
    // The interface is Korean whatever the locale: so are the texts the toolkit's own dialogs draw.
    static std::unique_ptr<QTranslator> translator;
    static const QCoreApplication* installedOn = nullptr;
    if (!QCoreApplication::instance()) return false;
    if (translator && installedOn == QCoreApplication::instance()) return true;
    if (!translator) {
        auto loaded = std::make_unique<QTranslator>();
        if (!loaded->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
        translator = std::move(loaded);
    }
    QCoreApplication::installTranslator(translator.get());
    installedOn = QCoreApplication::instance();
    return true;
}

ApplicationScope::ApplicationScope(int& argc, char** argv, const char* name) {
    QCoreApplication::setApplicationName(QString::fromUtf8(name));
    if (DisplayAvailable()) {
        app_ = std::make_unique<QApplication>(argc, argv);
        LoadToolkitTranslations();
    }
}

ApplicationScope::~ApplicationScope() = default;

namespace {
int g_toolArgc = 1;
char g_toolArg0[] = "pemora";
char* g_toolArgv[] = {g_toolArg0, nullptr};
}  // namespace

ToolkitApplication::ToolkitApplication() {
    if (QCoreApplication::instance()) return;
    UseOffscreenWhenHeadless();
    app_ = std::make_unique<QApplication>(g_toolArgc, g_toolArgv);
    app_->setProperty(kHarnessApplication, true);
    QApplication::setQuitOnLastWindowClosed(false);
    LoadToolkitTranslations();
}

ToolkitApplication::~ToolkitApplication() = default;

}  // namespace platform
