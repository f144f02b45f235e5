// The open dialog as a user sees it: every column of its file list in Korean, the kinds of its entries
// too, and dates that fit their column.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTreeView>

#include "platform/file_dialog.h"
#include "platform/tests/scratch.h"
#include "platform/window.h"

namespace {

bool HasLatinLetter(const QString& text) {
    for (QChar c : text)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
    return false;
}

TEST(OpenDialog, EveryColumnIsKoreanAndItsDatesFit) {
    ASSERT_TRUE(platform::EnsureWidgetApplication());
    ScratchFolder dir;
    dir.Write("slides.pmx", "x");  // read as plain text by the file list
    dir.Write("Pictures/a.txt", "x");
    std::u16string path = (dir.path() / "slides.pmx").u16string();

    QStringList headers, kinds;
    int dateWidth = 0, dateNeeded = 0;
    int tries = 0;
    std::function<void()> look = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        QAbstractItemModel* model = list ? list->model() : nullptr;
        // The list is filled by the toolkit's file watcher, a moment after the dialog shows.
        if (!model || (model->rowCount(list->rootIndex()) < 2 && ++tries < 100)) {
            QTimer::singleShot(30, look);
            return;
        }
        for (int c = 0; c < model->columnCount(list->rootIndex()); ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            kinds << model->index(r, 2, list->rootIndex()).data().toString();
            // What the list draws in the cell, as wide as it asks to be.
            const QModelIndex date = model->index(r, 3, list->rootIndex());
            QStyleOptionViewItem option;
            option.initFrom(list);
            dateNeeded = std::max(dateNeeded, list->itemDelegateForIndex(date)->sizeHint(option, date).width());
        }
        dateWidth = list->header()->sectionSize(3);
        dialog->reject();
    };
    QTimer::singleShot(0, look);
    EXPECT_FALSE(platform::ShowOpenFileDialog(path, u"열기", {{u"프레젠테이션 (*.pmx)", u"*.pmx"}}, u"pmx"));

    ASSERT_EQ(headers.size(), 4) << headers.join(u'|').toStdString();
    for (const QString& h : headers) EXPECT_FALSE(HasLatinLetter(h)) << h.toStdString();
    ASSERT_EQ(kinds.size(), 2) << kinds.join(u'|').toStdString();
    EXPECT_TRUE(kinds.contains(QStringLiteral("폴더"))) << kinds.join(u'|').toStdString();
    for (const QString& k : kinds) EXPECT_FALSE(HasLatinLetter(k)) << k.toStdString();
    EXPECT_GT(dateNeeded, 0);
    EXPECT_GE(dateWidth, dateNeeded);
}

}  // namespace
