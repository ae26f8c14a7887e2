/*
 * Builds the restore dialog from a list of copies filled from the data directory, a restore
 * button, and a file dialog for any other file. The restore button is enabled only while the list
 * reports a path, and that is checked again on every change of the current item. Both the button
 * and the file dialog store the path in m_chosen just before accept(). So chosen() holds a path
 * whenever the dialog ends accepted. Cancel only rejects and leaves it empty.
 */
#include "ui/service/RestoreCopyDialog.h"

#include "ui/service/BackupCopyList.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RestoreCopyDialog::RestoreCopyDialog(const QString &dataDir, QWidget *parent)
    : QDialog(parent), m_list(new BackupCopyList(this))
{
    setObjectName(QStringLiteral("RestoreCopyDialog"));
    setWindowTitle(QStringLiteral("Восстановление из копии"));
    m_list->fill(dataDir);
    auto *buttons = new QDialogButtonBox(this);
    m_restore = buttons->addButton(QStringLiteral("Восстановить"), QDialogButtonBox::AcceptRole);
    m_restore->setObjectName(QStringLiteral("RestoreButton"));
    QPushButton *other = buttons->addButton(QStringLiteral("Другой файл..."), QDialogButtonBox::ActionRole);
    other->setObjectName(QStringLiteral("OtherFileButton"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // The list may start with no usable item, so the button can start disabled and stays so until
    // an item with a path becomes current.
    m_restore->setEnabled(!m_list->chosenPath().isEmpty());

    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Копии базы данных, новые первыми. Текущая база данных будет сохранена "
                                           "в файле base_replaced_ с датой и временем."),
                            this));
    l->addWidget(m_list);
    l->addWidget(buttons);

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { m_restore->setEnabled(!m_list->chosenPath().isEmpty()); });
    // A double-click goes through the button, so it does nothing while the button is disabled, as
    // QAbstractButton::click ignores a disabled button.
    connect(m_list, &QTreeWidget::itemDoubleClicked, m_restore, &QPushButton::click);
    connect(m_restore, &QPushButton::clicked, this, [this] {
        m_chosen = m_list->chosenPath();
        accept();
    });
    connect(other, &QPushButton::clicked, this, [this, dataDir] {
        const QString file = QFileDialog::getOpenFileName(this, windowTitle(), dataDir,
                                                          QStringLiteral("Копии базы данных (base_*);;Все файлы (*)"));
        // Cancelling the file dialog gives an empty name; the restore dialog then stays open with
        // nothing chosen.
        if (file.isEmpty())
            return;
        m_chosen = file;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
