/*
 * A dialog that asks how many price tags to print. The spin box accepts any int, and the
 * `valueChanged` handler turns a negative value into 0. `ask()` commits any half-typed text, then
 * returns the field's value, never below 0, whether the dialog was accepted or not.
 */
#include "ui/invoices/TagCountDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <climits>

TagCountDialog::TagCountDialog(QWidget *parent) : QDialog(parent), m_spin(new QSpinBox(this))
{
    setObjectName(QStringLiteral("TCenCountForm"));
    setWindowTitle(QStringLiteral("Количество ценников"));
    m_spin->setObjectName(QStringLiteral("CenCountSpin"));
    // A negative number may be typed; it turns into 0.
    m_spin->setRange(INT_MIN, INT_MAX);
    m_spin->setValue(1);
    // For example, typing -3 emits `valueChanged(-3)`, and the handler sets the field to 0.
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int v) {
        if (v < 0)
            m_spin->setValue(0);
    });
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *l = new QHBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Кол.ценников на печать"), this));
    l->addWidget(m_spin);
    l->addWidget(ok);
}

int TagCountDialog::ask()
{
    m_spin->setFocus();
    m_spin->selectAll();
    exec();
    // This commits text still being edited, for example "5" typed just before "Ok", so `value()`
    // reads that number and not the previous one.
    m_spin->interpretText();
    return std::max(0, m_spin->value());
}
