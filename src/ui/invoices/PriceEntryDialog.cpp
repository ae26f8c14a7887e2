/*
 * A modal dialog asks for one retail price. `ask()` clears the flag and the field, runs `exec`,
 * and returns the text only when `confirm` accepted it. `confirm` ignores an empty field, so "OK"
 * or Enter with nothing typed leaves the dialog open.
 */
#include "ui/invoices/PriceEntryDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PriceEntryDialog::PriceEntryDialog(QWidget *parent)
    : QDialog(parent), m_edit(new QLineEdit(this)), m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("TInputForm"));
    setWindowTitle(QStringLiteral("Ввод цены"));
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_ok->setObjectName(QStringLiteral("Button1"));
    // With auto-default off, Enter in the field is handled only through `returnPressed`, and the
    // button is not pressed as well.
    m_ok->setAutoDefault(false);
    auto *l = new QHBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Розница, руб"), this));
    l->addWidget(m_edit, 1);
    l->addWidget(m_ok);
    setFixedSize(344, 45);
    connect(m_ok, &QPushButton::clicked, this, &PriceEntryDialog::confirm);
    connect(m_edit, &QLineEdit::returnPressed, this, &PriceEntryDialog::confirm);
}

void PriceEntryDialog::confirm()
{
    if (m_edit->text().isEmpty())
        return;
    m_entered = m_edit->text();
    // The text is already saved in `m_entered`, so the field can be cleared before the dialog
    // closes.
    m_edit->clear();
    m_confirmed = true;
    accept();
}

std::optional<QString> PriceEntryDialog::ask()
{
    // Escape or closing the window rejects without calling `confirm`, so the flag stays false and
    // the caller gets `nullopt`.
    m_confirmed = false;
    m_edit->clear();
    m_edit->setFocus();
    exec();
    if (!m_confirmed)
        return std::nullopt;
    return m_entered;
}
