#include "platform/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace platform {

bool DesktopShellService::OpenAddress(const std::string& url) {
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid()) return false;
    if (scheme == "mailto") return !u.path().isEmpty() && QDesktopServices::openUrl(u);
    if ((scheme != "https" && scheme != "http") || u.host().isEmpty()) return false;
    return QDesktopServices::openUrl(u);
}

bool DesktopShellService::OpenDocument(const std::filesystem::path& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

bool DesktopShellService::RunProgram(const std::filesystem::path& path) {
    // Started as it is, with no arguments and no shell between.
    return QProcess::startDetached(QString::fromStdString(path.string()), {},
                                   QString::fromStdString(path.parent_path().string()));
}

}  // namespace platform
