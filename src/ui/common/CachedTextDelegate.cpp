#include "ui/common/CachedTextDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

namespace {

// One line laid out in `width`, as the style lays out a cell's text.
void layOut(QTextLayout &layout, int width, int maxHeight)
{
    // The glyphs stay with the layout: without this each draw shapes anew.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        // The style looks for a following line when the first fills the
        // height; one line has none, but the look is kept the same.
        if (maxHeight > 0 && 2 * line.height() > maxHeight)
            layout.createLine();
    }
    layout.endLayout();
}

// Cells this delegate draws like the style's own item painting: one line of
// text in a table cell, no editor open, no style sheet.
bool drawnHere(const QStyleOptionViewItem &opt, const QStyle *style)
{
    if (opt.text.isEmpty() || !opt.showDecorationSelected || (opt.features & QStyleOptionViewItem::WrapText)
        || (opt.state & QStyle::State_Editing))
        return false;
    if (opt.text.contains(QChar::LineSeparator) || opt.text.contains(QChar(0x9C)))
        return false;
    return !style->inherits("QStyleSheetStyle");
}

}  // namespace

CachedTextDelegate::CachedTextDelegate(QObject *parent, qsizetype capacity)
    : QStyledItemDelegate(parent), m_capacity(capacity)
{
}

CachedTextDelegate::~CachedTextDelegate() = default;

CachedTextDelegate::Shaped CachedTextDelegate::shape(const Key &key)
{
    const auto direction = Qt::LayoutDirection(key.direction);
    const auto alignment = Qt::Alignment(key.alignment);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, alignment));

    auto layout = std::make_shared<QTextLayout>(key.text, key.font);
    layout->setTextOption(option);
    const bool centred = alignment.testFlag(Qt::AlignVCenter);
    layOut(*layout, key.size.width(), centred ? key.size.height() : -1);

    const QRect box(QPoint(0, 0), key.size);
    const QRect placed =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment, layout->boundingRect().size().toSize(), box);
    Shaped s{layout, QPointF(0, placed.top())};
    if (layout->lineCount() == 0)
        return s;
    const QTextLine line = layout->lineAt(0);
    if (line.naturalTextWidth() <= key.size.width())
        return s;
    // Too wide: the elided text is what gets drawn, laid out afresh.
    const QString elided =
        QFontMetrics(key.font).elidedText(key.text, Qt::TextElideMode(key.elide), key.size.width(), 0);
    s.layout = std::make_shared<QTextLayout>(elided, key.font);
    s.layout->setTextOption(option);
    layOut(*s.layout, key.size.width(), -1);
    return s;
}

const CachedTextDelegate::Shaped &CachedTextDelegate::shaped(const QStyleOptionViewItem &opt,
                                                             const QRect &textRect) const
{
    Key key{opt.text, opt.font, textRect.size(), int(opt.displayAlignment), int(opt.textElideMode), int(opt.direction)};
    auto it = m_recent.find(key);
    if (it != m_recent.end())
        return *it;
    if (m_recent.size() >= m_capacity / 2) {
        m_older = std::move(m_recent);
        m_recent.clear();
    }
    auto old = m_older.find(key);
    if (old != m_older.end()) {
        Shaped s = *old;
        m_older.erase(old);
        return *m_recent.insert(std::move(key), std::move(s));
    }
    Shaped s = shape(key);
    return *m_recent.insert(std::move(key), std::move(s));
}

void CachedTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!drawnHere(opt, style)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    // The style draws the background, selection and check box of a cell
    // without text (which it would measure and shape again each time) ...
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    bare.state &= ~QStyle::State_HasFocus;
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);

    // ... then the text goes where and how the style would put it ...
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget).adjusted(margin, 0, -margin, 0);
    const Shaped &text = shaped(opt, textRect);
    painter->save();
    painter->setClipRect(opt.rect);
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(
        opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    text.layout->draw(painter, QPointF(textRect.topLeft()) + text.offset);

    // ... and the focus frame over it, last, as the style draws it.
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &bare, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup focusGroup =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor =
            opt.palette.color(focusGroup, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}
