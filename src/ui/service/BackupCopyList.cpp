/*
 * Fills a flat three-column list from ListBackupCopies, one row per copy in the order it returns.
 * Each copy's full path is kept in the first column's user data, where chosenPath reads it back.
 */
#include "ui/service/BackupCopyList.h"

#include "service/DatabaseMaintenance.h"

#include <QHeaderView>
#include <QLocale>

BackupCopyList::BackupCopyList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("BackupCopies"));
    setHeaderLabels({QStringLiteral("Копия"), QStringLiteral("Дата и время"), QStringLiteral("Размер")});
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    setMinimumWidth(520);
}

void BackupCopyList::fill(const QString &dataDir)
{
    clear();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (const maintenance::BackupCopy &c : maintenance::ListBackupCopies(dataDir)) {
        auto *item = new QTreeWidgetItem(this);
        item->setText(0, c.name);
        item->setText(1, c.modified.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        // Sizes round up to whole kilobytes with Russian digit grouping: 1 byte shows 1 КБ, 1025
        // bytes 2 КБ, 2 500 000 bytes 2 442 КБ.
        item->setText(2, russian.toString((c.size + 1023) / 1024) + QStringLiteral(" КБ"));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, c.path);
    }
    // The first row is made current, so chosenPath has a copy to return right after filling; an
    // empty list leaves none.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    // Column 0 stretches, while the date and size columns shrink to fit their text.
    for (int c = 1; c < columnCount(); ++c)
        resizeColumnToContents(c);
}

QString BackupCopyList::chosenPath() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}
