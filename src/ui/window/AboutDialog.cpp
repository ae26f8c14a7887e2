/*
 * Builds the about dialog from labels made by line(): the program name in a larger bold font, its
 * purpose, the version from ProgramVersion and the support contacts from settings. The contacts
 * label is hidden when there are no contacts, and OK accepts the dialog.
 */
#include "ui/window/AboutDialog.h"

#include "core/Version.h"
#include "settings/Settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text format shows any markup in the contacts setting as typed; the text wraps and can be
// selected with the mouse for copying.
QLabel *line(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

AboutDialog::AboutDialog(const Settings &settings, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TInformationForm"));
    setWindowTitle(QStringLiteral("О программе"));
    QLabel *name = line("ProgramName", QStringLiteral("Вельдана-Клиент"), this);
    QFont big = name->font();
    // The name is 1.4 times the label's font, e.g. 9 pt becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    name->setFont(big);
    QLabel *purpose = line("ProgramPurpose", QStringLiteral("Заказ товаров аптекой у поставщика"), this);
    QLabel *version = line("VersionLabel", QStringLiteral("Версия ") + QString::fromLatin1(ProgramVersion), this);
    // Several lines may be written in one INI value with "\n".
    QString contacts = settings.text(cfg::SupportContacts).trimmed();
    // Each backslash followed by n becomes a real line break, e.g. a value of tel\nmail shows on
    // two lines.
    contacts.replace(QLatin1String("\\n"), QLatin1String("\n"));
    QLabel *support = line("SupportContacts", contacts, this);
    // Because the value is trimmed first, a setting of only spaces also hides the label.
    support->setVisible(!contacts.isEmpty());

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *l = new QVBoxLayout(this);
    l->addWidget(name);
    l->addWidget(purpose);
    l->addWidget(version);
    l->addSpacing(8);
    l->addWidget(support);
    l->addStretch(1);
    l->addLayout(buttons);
    setMinimumWidth(360);
}
