#pragma once

#include <QDialog>

class BackupCopyList;
class QPushButton;

// "Восстановление из копии": the copies of the data directory, newest first,
// or another file chosen with a file dialog.
class RestoreCopyDialog : public QDialog {
    Q_OBJECT
public:
    RestoreCopyDialog(const QString &dataDir, QWidget *parent = nullptr);
    // The file to restore from once the dialog was accepted.
    const QString &chosen() const { return m_chosen; }

private:
    BackupCopyList *m_list;
    QPushButton *m_restore;
    QString m_chosen;
};
