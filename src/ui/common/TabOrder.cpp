/*
 * Orders Tab focus in a page by screen position. Every eligible control is collected, sorted into
 * lines top-down and left to right, and chained with setTabOrder. KeepTopDownTabOrder applies the
 * order again on every Show and LayoutRequest of the page. TabChain reads the resulting chain back
 * from the focus chain.
 */
#include "ui/common/TabOrder.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QList>
#include <QWidget>
#include <algorithm>

namespace {

bool tabStop(const QWidget *w, const QWidget *page)
{
    // Controls that are hidden, disabled or not Tab-focusable are skipped, and so are controls
    // that hand their focus to a proxy.
    if (!w->isVisibleTo(page) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
        return false;
    // A scroll area's viewport and the parts of a compound control are not stops of their own.
    for (const QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (p->focusPolicy() & Qt::TabFocus && !qobject_cast<const QAbstractScrollArea *>(p))
            return false;
    // Top-level windows among the children, such as dialogs, are not stops.
    return !w->isWindow();
}

QList<QWidget *> tabStops(QWidget *page)
{
    QList<QWidget *> stops;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (tabStop(w, page))
            stops << w;
    // Lines are told apart by half a usual control's height.
    const int tolerance = page->fontMetrics().height() / 2;
    auto top = [page](const QWidget *w) { return w->mapTo(page, QPoint(0, 0)); };
    // With a font 16 pixels high the tolerance is 8, so controls at y 10 and y 15 form one line
    // ordered by x, while y 10 and y 30 are separate lines. stable_sort keeps the findChildren
    // order for ties.
    std::stable_sort(stops.begin(), stops.end(), [&](const QWidget *a, const QWidget *b) {
        const QPoint pa = top(a);
        const QPoint pb = top(b);
        if (std::abs(pa.y() - pb.y()) > tolerance)
            return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    return stops;
}

void applyOrder(QWidget *page)
{
    const QList<QWidget *> stops = tabStops(page);
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

class TopDownOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The order is also applied again on LayoutRequest, which the page receives whenever its
        // layout has to be redone.
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
            applyOrder(static_cast<QWidget *>(watched));
        return false;
    }
};

}  // namespace

void KeepTopDownTabOrder(QWidget *page)
{
    page->installEventFilter(new TopDownOnShow(page));
    applyOrder(page);
}

QList<QWidget *> TabChain(QWidget *page)
{
    QList<QWidget *> stops = tabStops(page);
    QList<QWidget *> chain;
    if (stops.isEmpty())
        return chain;
    // From the first control in reading order, along the focus chain.
    QWidget *first = stops.first();
    // Follows nextInFocusChain, which runs through the whole window, keeping only this page's
    // stops; the walk ends on reaching a widget already taken or the end of the chain.
    for (QWidget *w = first; w && !chain.contains(w); w = w->nextInFocusChain())
        if (stops.contains(w))
            chain << w;
    return chain;
}
