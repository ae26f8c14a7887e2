#pragma once

#include <QTreeWidget>

// The copies of base.abs in the data directory, newest first, with the date
// and time each was written and its size; the newest is chosen at the start.
class BackupCopyList : public QTreeWidget {
    Q_OBJECT
public:
    explicit BackupCopyList(QWidget *parent = nullptr);
    void fill(const QString &dataDir);
    // The chosen copy's full path; empty when there is none.
    QString chosenPath() const;
};
