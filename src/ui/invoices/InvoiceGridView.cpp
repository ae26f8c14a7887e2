/*
 * Wraps a QTableView over InvoiceGridModel, a footer of totals and a panel area that appears only
 * in the lines view. showRows stores the mode, the column shares and the footer callback, gives
 * the rows to the model, measures the formatted cell text and then lays out the columns.
 * applyLayout runs again on every resize of the viewport. Key releases and right clicks on the
 * table are filtered into openRequested, backRequested and lineMenuRequested. currentRow and
 * currentValue read the row under the cursor, using the first row when nothing is current.
 */
#include "ui/invoices/InvoiceGridView.h"

#include "ui/common/GridFont.h"
#include "ui/common/GridFooter.h"
#include "ui/common/OwnKeyReleases.h"
#include "ui/invoices/InvoiceGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace {

// These columns are measured in bold whatever the price type, so a column stays wide enough when a
// change of type makes it bold.
const QStringList kMaybeBold{"ПроизБезНДС", "ПроизСНДС", "ЦенаБезНДС", "ЦенаСНДС", "Розница"};

}  // namespace

InvoiceGridView::InvoiceGridView(QWidget *parent)
    : QWidget(parent), m_table(new QTableView(this)), m_model(new InvoiceGridModel(this)),
      m_footer(new GridFooter(
          m_table, [this](int c) { return footerText(c); }, this)),
      m_linesPanel(new QWidget(this))
{
    m_table->setObjectName(QStringLiteral("NakladnyeTableEh"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFont(gridFont(m_table->font()));
    m_footer->setFont(gridFont(m_footer->font()));
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The rows have a fixed height of the grid font's line height plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->installEventFilter(this);
    // The filter on the table catches keys; the one on the viewport catches resizes and mouse
    // presses.
    m_table->viewport()->installEventFilter(this);
    acceptOwnKeyReleasesOnly(m_table);  // Enter and Esc act on the release
    m_footer->setObjectName(QStringLiteral("NakladnyeFooter"));
    // Hidden until applyLayout finds lines mode.
    m_footer->hide();
    m_linesPanel->setObjectName(QStringLiteral("InvoiceLinesPanel"));
    auto *panels = new QVBoxLayout(m_linesPanel);
    panels->setContentsMargins(0, 0, 0, 0);
    m_linesPanel->hide();
    connect(m_table, &QTableView::doubleClicked, this, &InvoiceGridView::openRequested);

    // The panels go below the lines: these need the whole width of a small screen.
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_table, 1);
    l->addWidget(m_footer);
    l->addWidget(m_linesPanel);
}

InvoiceGridView::~InvoiceGridView()
{
    // Stops the viewport's events from reaching eventFilter once destruction begins.
    m_table->viewport()->removeEventFilter(this);
}

const ResultRows &InvoiceGridView::rows() const
{
    return m_model->rows();
}

void InvoiceGridView::showRows(ResultRows rows, const QStringList &titles, bool lines,
                               const QList<invoices::ColumnShare> &layout, FooterText footerText)
{
    m_lines = lines;
    m_layout = layout;
    m_footerText = std::move(footerText);
    m_model->setLinesMode(lines);
    // The model gets the rows before measuring, because measureContents reads the model's
    // formatted text, and measuring comes before applyLayout, which reads m_contentWidth.
    m_model->setRows(std::move(rows), titles);
    measureContents();
    applyLayout();
}

void InvoiceGridView::clear(bool lines)
{
    m_lines = lines;
    // Dropping the callback empties every footer cell; the stored column shares are kept for the
    // next showRows.
    m_footerText = {};
    m_model->setLinesMode(lines);
    m_model->setRows({});
    applyLayout();
}

int InvoiceGridView::currentRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    const QModelIndex current = m_table->currentIndex();
    // With rows but no current index, row 0 is used, so the first invoice is what prints or opens.
    return current.isValid() ? current.row() : 0;
}

QVariant InvoiceGridView::currentValue(const QString &column) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->rows().value(row, column);
}

void InvoiceGridView::setCurrent(int row, const QString &column)
{
    setCurrent(row, m_model->rows().column(column));
}

void InvoiceGridView::setCurrent(int row, int column)
{
    m_table->setCurrentIndex(m_model->index(row, column));
}

void InvoiceGridView::addLinesPanel(QWidget *panel)
{
    // The lines panel's layout is the QVBoxLayout made in the constructor; the panel shows at once
    // if the view is already in lines mode.
    m_linesPanel->layout()->addWidget(panel);
    m_linesPanel->setVisible(m_lines);
}

void InvoiceGridView::measureContents()
{
    const ResultRows &rows = m_model->rows();
    // One width per column, reset on each measurement.
    m_contentWidth.assign(size_t(rows.columns.size()), 0);
    for (int c = 0; c < rows.columns.size(); ++c) {
        // The longest text is close enough to the widest one.
        QString longest;
        for (int r = 0; r < m_model->rowCount(); ++r) {
            // This is the model's display text, so the measurement uses the formatted value, such
            // as two decimals or a rounded count.
            const QString t = m_model->index(r, c).data().toString();
            if (t.size() > longest.size())
                longest = t;
        }
        // Price columns may be drawn in bold.
        QFont font = m_table->font();
        // Bold only in lines mode, where the model can bold these columns.
        font.setBold(m_lines && kMaybeBold.contains(rows.columns[c]));
        m_contentWidth[size_t(c)] = QFontMetrics(font).horizontalAdvance(longest);
    }
}

int InvoiceGridView::neededWidth(int column) const
{
    // What the cell and header styles keep free at the sides.
    constexpr int cellMargins = 8;
    constexpr int headerMargins = 10;
    // A column with no measurement counts as 0 content width plus the margins.
    int need = (column < int(m_contentWidth.size()) ? m_contentWidth[size_t(column)] : 0) + cellMargins;
    const QString footer = footerText(column);
    if (!footer.isEmpty())
        need = std::max(need, m_footer->fontMetrics().horizontalAdvance(footer) + cellMargins);
    const QFontMetrics header = m_table->horizontalHeader()->fontMetrics();
    // A multi-line title needs only the width of its widest line.
    for (const QString &line : m_model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n')))
        need = std::max(need, header.horizontalAdvance(line) + headerMargins);
    return need;
}

void InvoiceGridView::applyLayout()
{
    const ResultRows &rows = m_model->rows();
    // Shares of the grid's width, rounded half to even to whole pixels. A
    // column too narrow for its numbers, title or total takes what it needs
    // from the first column (the name), which shows the rest of a long name
    // as a tip; only when that is not enough does the grid scroll sideways.
    const int width = m_table->viewport()->width();
    // -1 marks a column missing from the layout; such columns are hidden below.
    std::vector<int> widths(size_t(rows.columns.size()), -1);
    int elastic = -1;
    for (int c = 0; c < rows.columns.size(); ++c) {
        const QString &name = rows.columns[c];
        auto it = std::find_if(m_layout.begin(), m_layout.end(),
                               [&name](const invoices::ColumnShare &s) { return name == QString::fromUtf8(s.column); });
        if (it == m_layout.end())
            continue;
        // With a 1000-pixel viewport, a share of 0.25 gives 250, and a share of 0.0625 gives 62.5,
        // which becomes 62.
        widths[size_t(c)] = int(std::nearbyint(width * it->share));
        if (it == m_layout.begin())
            elastic = c;
    }
    int missing = 0;
    for (int c = 0; c < int(widths.size()); ++c) {
        // Hidden columns and the elastic column keep their share here.
        if (widths[size_t(c)] < 0 || c == elastic)
            continue;
        const int need = neededWidth(c);
        if (need > widths[size_t(c)]) {
            missing += need - widths[size_t(c)];
            widths[size_t(c)] = need;
        }
    }
    if (elastic >= 0 && missing > 0)
        widths[size_t(elastic)] = std::max(widths[size_t(elastic)] - missing, width / 8);
    for (int c = 0; c < int(widths.size()); ++c) {
        // A column is hidden exactly when it has no share, so a change of layout can show it
        // again.
        m_table->setColumnHidden(c, widths[size_t(c)] < 0);
        if (widths[size_t(c)] >= 0)
            m_table->setColumnWidth(c, widths[size_t(c)]);
    }
    m_footer->setCentred(rows.column(QString::fromUtf8(invoices::kLinesCaptionColumn)));
    // The footer shows only in lines mode.
    m_footer->setVisible(m_lines);
    m_footer->update();
    // The panel shows only in lines mode and only when something has been added to it.
    m_linesPanel->setVisible(m_lines && m_linesPanel->layout()->count() > 0);
}

QString InvoiceGridView::footerText(int column) const
{
    // Empty outside lines mode or when no callback was given.
    return m_lines && m_footerText ? m_footerText(column) : QString();
}

bool InvoiceGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        applyLayout();  // the shares follow the grid's width
    } else if (watched == m_table && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Keys do nothing on an empty grid; they are not consumed, so the table still gets them.
        if (m_model->rowCount() > 0) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                Q_EMIT openRequested();
            else if (key == Qt::Key_Escape)
                Q_EMIT backRequested();
        }
    } else if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A right click moves the cursor to the clicked line first, so the menu acts on that line;
        // a click below the rows keeps the current row. The press is consumed, so the table does
        // not handle it as well.
        if (mouse->button() == Qt::RightButton && m_lines && m_model->rowCount() > 0) {
            const QModelIndex at = m_table->indexAt(mouse->position().toPoint());
            if (at.isValid())
                m_table->setCurrentIndex(at);
            Q_EMIT lineMenuRequested(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
