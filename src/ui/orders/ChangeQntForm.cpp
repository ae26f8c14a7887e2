/*
 * A quantity dialog for assigning goods. `prepare` fills the code and name labels and proposes a
 * quantity. The caller then runs `exec` and reads `quantity()`. The spin box range of 1 to 9999999
 * keeps every answer within those bounds.
 */
#include "ui/orders/ChangeQntForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

ChangeQntForm::ChangeQntForm(QWidget *parent)
    : QDialog(parent), m_code(new QLabel(this)), m_name(new QLabel(this)), m_spin(new QSpinBox(this))
{
    setObjectName(QStringLiteral("TChangeQntForm"));
    setWindowTitle(QStringLiteral("Выбор количества"));
    m_code->setObjectName(QStringLiteral("Label1"));
    m_name->setObjectName(QStringLiteral("Label2"));
    m_name->setWordWrap(true);
    m_name->setMinimumWidth(320);
    m_spin->setObjectName(QStringLiteral("QntEdit"));
    // A lower bound of 1 means the quantity returned is never zero or negative.
    m_spin->setRange(1, 9999999);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // As the default button, "Ok" is pressed by Enter. Escape rejects, and the caller then ignores
    // the spin box.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->addWidget(m_spin, 1);
    row->addWidget(ok);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_code);
    l->addWidget(m_name);
    l->addLayout(row);
}

void ChangeQntForm::prepare(const QString &code, const QString &name, qint64 quantity)
{
    m_code->setText(code);
    m_name->setText(name);
    // The value is clamped as a 64-bit number before narrowing to int. For example, 0 becomes 1
    // and 20000000 becomes 9999999, so the cast cannot overflow.
    m_spin->setValue(int(std::clamp<qint64>(quantity, 1, m_spin->maximum())));
    // With the text selected, typing replaces the proposed number instead of adding to it.
    m_spin->selectAll();
    m_spin->setFocus();
}

int ChangeQntForm::quantity() const
{
    return m_spin->value();
}
