#pragma once

#include <QString>

class Database;
class Interaction;
class InvoiceGridView;
class PeriodFilter;

// The invoice list in the invoices grid: the invoices received in the
// period, the invoice of the current row, and deleting it.
class InvoiceListView {
public:
    InvoiceListView(Database &db, InvoiceGridView &grid, const PeriodFilter &period);

    // Reads the list of the period into the grid, the first row current.
    void show(Interaction &ui);
    // "Документ" of the current row; empty when no row is current.
    QString currentDocument() const;
    // "Удалить": the invoice of the current row, after the question. True
    // when it was deleted (the list is then shown again).
    bool deleteCurrent(Interaction &ui);

private:
    Database &m_db;
    InvoiceGridView &m_grid;
    const PeriodFilter &m_period;
};
