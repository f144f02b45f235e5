#include "platform/file_dialog.h"

#include "platform/src/qtbridge.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace platform {
namespace {

QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::u16string QtFilterText(const FileFilter& filter) {
    std::u16string patterns = filter.patterns;
    for (char16_t& c : patterns)
        if (c == u';') c = u' ';
    std::u16string name = filter.name;
    const size_t open = name.rfind(u'(');
    if (!name.empty() && name.back() == u')' && open != std::u16string::npos) return name.substr(0, open + 1) + patterns + u")";
    return name + u" (" + patterns + u")";
}

bool ShowOpenFileDialog(std::u16string& path, std::u16string_view title, const std::vector<FileFilter>& filters,
                        std::u16string_view defaultSuffix) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    LoadToolkitTranslations();
    QFileDialog dialog(QApplication::activeWindow(), Q(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Q(defaultSuffix));
    QStringList list;
    for (const FileFilter& f : filters) list << Q(QtFilterText(f));
    dialog.setNameFilters(list);
    if (!path.empty()) dialog.selectFile(Q(path));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().first();
    path.assign(reinterpret_cast<const char16_t*>(chosen.utf16()), static_cast<size_t>(chosen.size()));
    return true;
}

}  // namespace platform
