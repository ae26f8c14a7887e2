/*
 * A checkable header button shows and hides a body widget, and the button's checked state alone
 * records whether the panel is open; setCollapsed only flips that state, so a click and a call
 * take the same path through the toggled handler.
 */
#include "ui/common/CollapsiblePanel.h"

#include <QToolButton>
#include <QVBoxLayout>

CollapsiblePanel::CollapsiblePanel(const QString &title, QWidget *parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_body(new QWidget(this)), m_bodyLayout(new QVBoxLayout(m_body))
{
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    m_bodyLayout->setContentsMargins(6, 4, 6, 6);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);

    // This handler is the only place that hides the body and swaps the arrow. It emits collapsed()
    // on closing only, never on opening.
    connect(m_header, &QToolButton::toggled, this, [this](bool open) {
        m_body->setVisible(open);
        m_header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        if (!open)
            Q_EMIT collapsed();
    });
}

bool CollapsiblePanel::isCollapsed() const
{
    return !m_header->isChecked();
}

void CollapsiblePanel::setCollapsed(bool collapsed)
{
    // setChecked emits toggled only on a change, so passing the current state again neither reruns
    // the handler nor emits collapsed() twice.
    m_header->setChecked(!collapsed);
}
