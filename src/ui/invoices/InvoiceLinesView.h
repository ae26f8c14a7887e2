#pragma once

#include <QString>

class Database;
class Interaction;
class InvoiceGridView;

// The lines of one open invoice in the invoices grid, with their pricing and
// the totals row. After pricing, "%", "Прибль" and "Приход" stand wider until
// the invoice is opened again.
class InvoiceLinesView {
public:
    InvoiceLinesView(Database &db, InvoiceGridView &grid);

    // Shows the lines of `doc`, the first one current.
    void open(const QString &doc, Interaction &ui);
    // Reads the lines again (pricing changed them), keeping the current cell.
    void reload(Interaction &ui);
    // The same in the wider layout of a priced invoice.
    void reloadPriced(Interaction &ui);
    // The invoice last opened.
    const QString &document() const { return m_doc; }

private:
    QString footerText(int column) const;

    Database &m_db;
    InvoiceGridView &m_grid;
    QString m_doc;
    bool m_priced = false;
};
