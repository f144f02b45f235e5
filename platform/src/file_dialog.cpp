#include "platform/file_dialog.h"

#include "platform/src/qtbridge.h"

#include <algorithm>

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace platform {
namespace {

QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

QLocale Korean() {
    return QLocale(QLocale::Korean, QLocale::SouthKorea);
}

// The list writes sizes and dates in the machine's locale; the interface's are Korean.
class KoreanCells final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString path = index.siblingAtColumn(0).data(QFileSystemModel::FilePathRole).toString();
        if (path.isEmpty()) return;
        const QFileInfo info(path);
        if (index.column() == 3) {
            option->text = Korean().toString(info.lastModified(), QLocale::ShortFormat);
        } else if (index.column() == 1 && info.isFile()) {
            option->text = info.size() < 1024 ? Korean().toString(info.size()) + QStringLiteral(" 바이트")
                                              : Korean().formattedDataSize(info.size());
        }
    }
};

// The date column as wide as the longest date the list writes (two-digit month, day and hour), the
// kind column as a common kind.
void WidenDateColumn(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list || !list->header() || list->header()->count() < 4) return;
    const QDateTime widest(QDate(2026, 12, 28), QTime(12, 58, 58));
    const int needed = list->header()->fontMetrics().horizontalAdvance(Korean().toString(widest, QLocale::ShortFormat) +
                                                              QStringLiteral("MM"));
    if (list->header()->sectionSize(3) < needed) list->header()->resizeSection(3, needed);
    const int kind = list->header()->fontMetrics().horizontalAdvance(QStringLiteral("일반 텍스트 문서MM"));
    if (list->header()->sectionSize(2) < kind) list->header()->resizeSection(2, kind);
    // Wide enough that the dates show beside the names without scrolling.
    if (dialog.width() < 800) dialog.resize(800, std::max(dialog.height(), 480));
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
    // The toolkit's own dialog: its texts are the interface's Korean whatever the desktop's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Q(defaultSuffix));
    QStringList list;
    for (const FileFilter& f : filters) list << Q(QtFilterText(f));
    dialog.setNameFilters(list);
    if (!path.empty()) dialog.selectFile(Q(path));
    KoreanCells cells(&dialog);
    dialog.setItemDelegate(&cells);
    WidenDateColumn(dialog);
    // The kinds of files come from the MIME database in the default locale's language.
    const QLocale before;
    QLocale::setDefault(Korean());
    const int answer = dialog.exec();
    QLocale::setDefault(before);
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().first();
    path.assign(reinterpret_cast<const char16_t*>(chosen.utf16()), static_cast<size_t>(chosen.size()));
    return true;
}

}  // namespace platform
