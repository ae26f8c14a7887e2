/*
 * Fills the shared grid with the lines of one invoice. open records the document, drops back to
 * the unpriced layout and reads the lines; reloadPriced switches to the priced layout for this and
 * every later read until the next open. Every read goes through reload, which hands footerText to
 * the grid as its totals callback, so the totals row is computed from the rows the grid then
 * holds.
 */
#include "ui/invoices/InvoiceLinesView.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "invoices/InvoiceBrowser.h"
#include "ui/invoices/InvoiceGridModel.h"
#include "ui/invoices/InvoiceGridView.h"

#include <QHash>
#include <QTableView>
#include <cmath>

namespace {

// Titles on two lines where the alias is too long for its narrow column.
const QHash<QString, QString> kTitles{{"ПроизБезНДС", "Произ\nБезНДС"},
                                      {"ПроизСНДС", "Произ\nСНДС"},
                                      {"ЦенаБезНДС", "Цена\nБезНДС"},
                                      {"ЦенаСНДС", "Цена\nСНДС"},
                                      {"КолЦенников", "Кол\nЦенников"}};

}  // namespace

InvoiceLinesView::InvoiceLinesView(Database &db, InvoiceGridView &grid) : m_db(db), m_grid(grid) {}

void InvoiceLinesView::open(const QString &doc, Interaction &ui)
{
    m_doc = doc;
    m_priced = false;
    reload(ui);
    if (m_grid.model()->rowCount() > 0)
        m_grid.setCurrent(0, QStringLiteral("Наименование"));
}

void InvoiceLinesView::reload(Interaction &ui)
{
    // Taken before the read, so the same row and column can be made current again as long as the
    // new rows still reach that row.
    const QModelIndex current = m_grid.table()->currentIndex();
    try {
        ResultRows rows = invoices::InvoiceLines(m_db, m_doc);
        QStringList titles;
        for (const QString &c : rows.columns)
            titles << kTitles.value(c);
        m_grid.showRows(std::move(rows), titles, true,
                        m_priced ? invoices::InvoicePricedLinesLayout() : invoices::InvoiceLinesLayout(),
                        [this](int column) { return footerText(column); });
    } catch (const AppError &e) {
        // After a failed read the grid is emptied in lines mode and the error is shown; the
        // restore below then finds no rows and does nothing.
        m_grid.clear(true);
        ui.showError(e.message());
    }
    if (current.isValid() && current.row() < m_grid.model()->rowCount())
        m_grid.setCurrent(current.row(), current.column());
}

void InvoiceLinesView::reloadPriced(Interaction &ui)
{
    m_priced = true;
    reload(ui);
}

QString InvoiceLinesView::footerText(int column) const
{
    const ResultRows &rows = m_grid.rows();
    const QString name = rows.columns.value(column);
    if (name == QString::fromUtf8(invoices::kLinesCaptionColumn))
        return QStringLiteral("Итого:");
    if (!invoices::InvoiceLinesSummedColumns().contains(name))
        return {};
    // The quantity total is rounded to a whole number, so a sum of 12.6 shows "13"; the other
    // summed columns go through num::fixed2.
    if (name == QStringLiteral("Колво"))
        return QString::number(qint64(std::llround(rows.sum(name))));
    return num::fixed2(rows.sum(name));
}
