#include "platform/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <memory>
#include <string_view>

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

// Texts of the file list that the toolkit's Korean catalogue leaves in English: the kinds of its
// entries.
class FileListTexts final : public QTranslator {
  public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
        if (!context || !source || std::string_view(context) != "QAbstractFileIconProvider") return {};
        const std::string_view s(source);
        if (s == "Folder") return QStringLiteral("폴더");
        if (s == "File") return QStringLiteral("파일");
        if (s == "%1 File") return QStringLiteral("%1 파일");
        if (s == "Drive") return QStringLiteral("드라이브");
        if (s == "Shortcut") return QStringLiteral("바로 가기");
        if (s == "Unknown") return QStringLiteral("알 수 없음");
        return {};
    }
};

}  // namespace

bool LoadToolkitTranslations() {
    // The interface is Korean whatever the locale: so are the texts the toolkit's own dialogs draw.
    static std::unique_ptr<QTranslator> translator;
    static FileListTexts fileListTexts;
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
    QCoreApplication::installTranslator(&fileListTexts);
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
