/*
 * Paints a bold totals row under a table view, asking a caller-supplied function for each column's
 * text and placing it under that column's current header section. The constructor ties repaints to
 * header resizes, section moves, header geometry changes and horizontal scrolling. The footer
 * therefore follows the grid's columns without keeping any layout of its own.
 */
#include "ui/common/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

GridFooter::GridFooter(QTableView *view, TextOf textOf, QWidget *parent)
    : QWidget(parent), m_view(view), m_textOf(std::move(textOf))
{
    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

QSize GridFooter::sizeHint() const
{
    // Height is the font's line height plus 8 pixels of padding; the width of 100 is only a
    // nominal hint.
    return {100, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().text().color());
    const QHeaderView *header = m_view->horizontalHeader();
    // The view's viewport starts after its frame (and row indicator, if any).
    const int offset = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString t = m_textOf(c);
        if (t.isEmpty())
            continue;
        // Inset by 3 pixels on each side so the text clears the column borders; the clip keeps a
        // long total from spilling into the next column.
        const QRect cell(offset + header->sectionViewportPosition(c) + 3, 0, header->sectionSize(c) - 6, height());
        p.setClipRect(cell);
        p.drawText(cell, Qt::AlignVCenter | (c == m_centred ? Qt::AlignHCenter : Qt::AlignRight), t);
    }
}
