/*
 * Attaches itself to a table view as a child helper that keeps each column at least as wide as its
 * caption, keeps the widths the user dragged and stores them as a comma-separated list under a
 * settings key, and shows tips for captions and cut cells. The header's resize signal, the header
 * viewport's mouse events and the model's reset and column signals all act on the per-column
 * vectors m_user and m_layout. m_ours counts the resizes made here, so sectionResized can tell
 * them apart from the grid's own layout. A drag is recognised by a left press on the header
 * viewport and is saved once, on release.
 */
#include "ui/common/ColumnWidths.h"

#include "settings/Settings.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

namespace {

constexpr char kHelperProperty[] = "columnWidthsHelper";

QString captionOf(const QHeaderView *header, int column)
{
    return header->model() ? header->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

}  // namespace

// The key is captured by address, so the SettingKey has to outlive the helper.
ColumnWidths::ColumnWidths(QTableView *view, Settings *settings, const SettingKey &key)
    : ColumnWidths(view, settings, [k = &key] { return k; })
{
}

ColumnWidths::ColumnWidths(QTableView *view, Settings *settings, KeyOf keyOf)
    : QObject(view), m_view(view), m_header(view->horizontalHeader()), m_settings(settings), m_keyOf(std::move(keyOf)),
      m_menu(new QMenu(view->horizontalHeader())),
      m_reset(m_menu->addAction(QStringLiteral("Сбросить ширину столбцов")))
{
    // A dynamic property lets of() find the helper from the view alone; for a view without one the
    // property holds no object and of() gives null.
    view->setProperty(kHelperProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    m_menu->setObjectName(QStringLiteral("ColumnsMenu"));
    m_reset->setObjectName(QStringLiteral("ResetColumnWidthsAction"));
    connect(m_reset, &QAction::triggered, this, &ColumnWidths::reset);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_header->viewport()->mapToGlobal(pos)); });
    view->setTextElideMode(Qt::ElideMiddle);
    // Kept as plain objects: while the view is torn down its viewports still
    // send events here, and the view is no scroll area any more by then.
    m_headerViewport = m_header->viewport();
    m_viewViewport = m_view->viewport();
    m_header->viewport()->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_header, &QHeaderView::sectionResized, this, &ColumnWidths::sectionResized);
    // After the view's own handling of a new set of rows.
    if (QAbstractItemModel *model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnWidths::rowsKindMaybeChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnWidths::enforceAll);
        connect(model, &QAbstractItemModel::columnsInserted, this, &ColumnWidths::rowsKindMaybeChanged);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &ColumnWidths::rowsKindMaybeChanged);
    }
    // Sizes the vectors and applies saved widths at once, before any model signal arrives.
    rowsKindMaybeChanged();
}

ColumnWidths *ColumnWidths::of(const QTableView *view)
{
    return qobject_cast<ColumnWidths *>(view->property(kHelperProperty).value<QObject *>());
}

int ColumnWidths::captionWidth(const QHeaderView *header, const QString &caption)
{
    // A highlighted caption (its column has a selected cell, so every column
    // of a grid that selects whole rows) is drawn bold.
    QFont font = header->font();
    if (header->highlightSections())
        font.setBold(true);
    const QFontMetrics fm(font);
    int widest = 0;
    // Each line of a two-line caption is measured, and the widest one counts. For example, lines
    // of 80 and 50 px with a 4 px margin and a 16 px font height under a sort indicator give 80 +
    // 8 + 2 + 16 = 106.
    for (const QString &line : caption.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Both sides' margins, the section's border and room for a sort arrow.
    return widest + 2 * margin + 2 + (header->isSortIndicatorShown() ? fm.height() : 0);
}

int ColumnWidths::neededWidth(int column) const
{
    return captionWidth(m_header, captionOf(m_header, column));
}

void ColumnWidths::rowsKindMaybeChanged()
{
    const SettingKey *key = m_keyOf ? m_keyOf() : nullptr;
    const int count = m_header->count();
    // The key is compared by pointer. Both vectors are zeroed and reloaded only when the grid
    // switched key or its column count changed, so a plain model reset keeps the user's widths.
    if (key != m_key || int(m_user.size()) != count) {
        m_key = key;
        m_user.assign(size_t(count), 0);
        m_layout.assign(size_t(count), 0);
        // Must follow the assign, because load matches the saved list against the new column
        // count.
        load();
    }
    enforceAll();
}

void ColumnWidths::load()
{
    if (!m_settings || !m_key)
        return;
    // For example, "120,0,85" on three columns gives user widths 120, none and 85. Text that is
    // not a number, or a negative value, becomes 0. With SkipEmptyParts, "120,,85" yields two
    // parts and is ignored on three columns.
    const QStringList parts = m_settings->text(*m_key).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Saved for another set of columns (a changed layout): not ours to apply.
    if (parts.size() != int(m_user.size()))
        return;
    for (int c = 0; c < parts.size(); ++c)
        m_user[size_t(c)] = std::max(0, parts[c].trimmed().toInt());
}

void ColumnWidths::save()
{
    if (!m_settings || !m_key)
        return;
    // When no column has a user width, the key is written empty rather than as a list of zeros.
    const bool any = std::any_of(m_user.begin(), m_user.end(), [](int w) { return w > 0; });
    QStringList parts;
    if (any)
        for (int w : m_user)
            parts << QString::number(w);
    m_settings->setText(*m_key, parts.join(QLatin1Char(',')));
}

void ColumnWidths::enforceAll()
{
    // Resizes made below re-enter through sectionResized, which returns early while m_ours is
    // above zero; a nested call to this method also returns at once.
    if (m_ours > 0)
        return;
    ++m_ours;
    for (int c = 0; c < m_header->count(); ++c) {
        if (m_header->isSectionHidden(c))
            continue;
        // A user width wins outright, even when it is narrower than the caption. Otherwise the
        // current size is only widened: a size of 60 with a caption needing 90 becomes 90, and a
        // size of 120 stays 120.
        const int want = c < int(m_user.size()) && m_user[size_t(c)] > 0
                             ? m_user[size_t(c)]
                             : std::max(m_header->sectionSize(c), neededWidth(c));
        if (want != m_header->sectionSize(c))
            m_header->resizeSection(c, want);
    }
    --m_ours;
}

void ColumnWidths::sectionResized(int column, int, int newSize)
{
    // The bound check ignores a column the header has before the vectors grow, that is, before
    // rowsKindMaybeChanged has run for it.
    if (m_ours > 0 || newSize == 0 || column >= int(m_user.size()))
        return;  // ours, or a column hidden
    // While the left button is down on the header, every resize is the user's. It is kept as it
    // is, even below the caption width, and written to settings once on release instead of on
    // every pixel.
    if (m_dragging) {
        m_user[size_t(column)] = newSize;
        m_changed = true;
        return;
    }
    // Any other resize comes from the grid's own layout. It is remembered for reset, then
    // corrected to the user width or widened to fit the caption.
    m_layout[size_t(column)] = newSize;
    const int user = m_user[size_t(column)];
    const int want = user > 0 ? user : std::max(newSize, neededWidth(column));
    if (want != newSize) {
        ++m_ours;
        m_header->resizeSection(column, want);
        --m_ours;
    }
}

void ColumnWidths::reset()
{
    // The user widths are cleared and saved first. The layout widths are then restored with m_ours
    // raised so that sectionResized ignores them, and enforceAll widens columns to their captions
    // last.
    std::fill(m_user.begin(), m_user.end(), 0);
    save();
    ++m_ours;
    // What the grid's own layout gave each column last, or the header's default.
    for (int c = 0; c < int(m_layout.size()); ++c)
        if (!m_header->isSectionHidden(c))
            m_header->resizeSection(c, m_layout[size_t(c)] > 0 ? m_layout[size_t(c)] : m_header->defaultSectionSize());
    --m_ours;
    enforceAll();
}

bool ColumnWidths::showCellTip(const QPoint &pos)
{
    const QModelIndex index = m_view->indexAt(pos);
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false;  // nothing there, or the model has its own tip
    const QString text = index.data().toString();
    const QRect cell = m_view->visualRect(index);
    const QFontMetrics fm(index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>()
                                                             : m_view->font());
    // A tip shows only when the text plus 8 px is wider than the cell; for example, 150 px of text
    // in a 155 px cell gets one.
    if (text.isEmpty() || fm.horizontalAdvance(text) + 8 <= cell.width())
        return false;
    // Passing the cell's rect keeps the tip up only while the pointer stays inside that cell.
    QToolTip::showText(m_view->viewport()->mapToGlobal(pos), text, m_view->viewport(), cell);
    return true;
}

bool ColumnWidths::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_headerViewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A double click also starts a drag, so any resize it causes counts as the user's.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                m_dragging = true;
            break;
        case QEvent::MouseButtonRelease:
            // The release ends the drag and saves once for all the resizes made during it.
            m_dragging = false;
            if (m_changed) {
                m_changed = false;
                save();
            }
            break;
        case QEvent::ToolTip: {
            auto *help = static_cast<QHelpEvent *>(event);
            const int column = m_header->logicalIndexAt(help->pos());
            // Returning true in every case stops the header's own tip. simplified() joins a
            // two-line caption into one line.
            const QString caption = column < 0 ? QString() : captionOf(m_header, column);
            if (caption.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), caption.simplified(), m_header->viewport());
            return true;
        }
        default:
            break;
        }
    } else if (watched == m_viewViewport && event->type() == QEvent::ToolTip) {
        // The event is consumed only when a cell tip was shown; otherwise the view handles it as
        // usual, including a tip the model supplies.
        if (showCellTip(static_cast<QHelpEvent *>(event)->pos()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
