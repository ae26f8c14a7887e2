/*
 * Builds the about box: a rich-text label with the program name, the version taken from
 * ProgramVersion and a one-line description, placed above a single OK button.
 */
#include "AboutDialog.h"

#include "core/Version.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    auto *text = new QLabel(QStringLiteral("<h3>Вельдана-Клиент</h3><p>Версия %1</p>"
                                           "<p>Программа заказа товаров аптекой у поставщика.</p>")
                                .arg(QString::fromLatin1(ProgramVersion)),
                            this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK only accepts, so the dialog closes with an accepted result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *l = new QVBoxLayout(this);
    l->addWidget(text);
    l->addWidget(buttons);
}
