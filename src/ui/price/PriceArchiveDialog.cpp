/*
 * Shows the stored price lines of one product in a read-only grid and, from a button, a chart of
 * that product's price history. fill remembers the code and loads the rows, and showFor also runs
 * the dialog modally. applyLayout recomputes the column widths after each fill and on every resize
 * of the grid's viewport, which an event filter catches.
 */
#include "ui/price/PriceArchiveDialog.h"

#include "ui/price/PriceHistoryChart.h"
#include "pricing/ProductPriceArchive.h"
#include "ui/common/GridFont.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/common/ScreenFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

PriceArchiveDialog::PriceArchiveDialog(Database &db, QWidget *parent)
    : QDialog(parent), m_db(db), m_grid(new QTableView(this)), m_model(new InvoiceGridModel(this)),
      m_chart(new QPushButton(QStringLiteral("График цен"), this))
{
    setObjectName(QStringLiteral("TArhive"));
    setWindowTitle(QStringLiteral("Архив Цен по товару"));
    m_grid->setObjectName(QStringLiteral("ArhiveGrid"));
    m_grid->setModel(m_model);
    m_grid->setFont(gridFont(m_grid->font()));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The widths follow the grid's own width, which it has only once the
    // dialog is laid out: the dialog's first resize comes before that.
    m_grid->viewport()->installEventFilter(this);
    m_model->setLinesMode(true);  // prices with two decimals, "Розница" in bold
    m_model->setPriceType(-1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_grid);
    m_chart->setObjectName(QStringLiteral("PriceChartButton"));
    l->addWidget(m_chart, 0, Qt::AlignRight);
    // The chart's title is the first row's name, or the code when the archive is empty. Each click
    // reads the history from the database again.
    connect(m_chart, &QPushButton::clicked, this, [this] {
        const ResultRows &rows = m_model->rows();
        const QString name = rows.rows.isEmpty() ? m_code : rows.value(0, QStringLiteral("Наименование")).toString();
        PriceHistoryChart chart(name, pricing::ProductPriceHistory(m_db, m_code), this);
        chart.exec();
    });
    resize(1000, 360);
    KeepWithinScreen(this);
}

void PriceArchiveDialog::fill(const QString &code)
{
    m_code = code;
    m_model->setRows(pricing::ProductPriceArchive(m_db, code));
    applyLayout();
}

void PriceArchiveDialog::showFor(const QString &code)
{
    fill(code);
    exec();
}

void PriceArchiveDialog::applyLayout()
{
    // Any column of the rows that the archive layout does not name is appended with a share of 0,
    // so FitColumns gets an entry for every column.
    QList<QPair<QString, double>> shares = pricing::ProductPriceArchiveLayout();
    for (const QString &c : m_model->rows().columns) {
        const bool shown = std::any_of(shares.begin(), shares.end(), [&c](const auto &s) { return s.first == c; });
        if (!shown)
            shares.append({c, 0});
    }
    FitColumns(m_grid, m_model->rows(), shares);
    // A narrow dialog scrolls rather than cutting a caption.
    QHeaderView *header = m_grid->horizontalHeader();
    // After the shares are applied, each visible column is widened to at least its caption's size
    // hint. Hidden columns are skipped.
    for (int c = 0; c < header->count(); ++c)
        if (!m_grid->isColumnHidden(c))
            m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), header->sectionSizeHint(c)));
}

bool PriceArchiveDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the grid's viewport trigger a relayout. Every event is still passed on to
    // QDialog's filter.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        applyLayout();
    return QDialog::eventFilter(watched, event);
}
