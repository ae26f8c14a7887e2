#pragma once

#include "documents/Report.h"

#include <QObject>
#include <functional>

class Database;
class Interaction;
class InvoicesPage;
class Settings;
class WindowOperations;

// The invoices tab's printouts: "Печать" (TORG-12 or УПД), "Расценки" (pricing
// sheet) and "Ценники" (price tags) of the invoice under the grid's cursor.
// A document is read and laid out on a worker of the window's operations (a
// tag run can be thousands of pages), then shown on the window's thread.
class InvoiceDocuments : public QObject {
    Q_OBJECT
public:
    InvoiceDocuments(InvoicesPage *page, Database &db, Settings &settings, Interaction &ui,
                     WindowOperations &operations);

    void BillPrintButtonClick();
    void BillUpdPrintClick();
    void MarginPrintButtonClick();
    void PricelistPrintButtonClick();

    // Where a built document goes; the print preview unless a test looks instead.
    std::function<void(const documents::Document &)> preview;

private:
    // The invoice number and date of the grid's current row: `doc` and
    // `data` in lines mode, "Документ" and "Дата" in the list. False when
    // the grid has no rows.
    bool currentInvoice(QString &doc, QString &date) const;
    using Build = std::function<documents::Document(Database &, Settings &)>;
    void print(Build build);

    InvoicesPage *m_page;
    Database &m_db;
    Settings &m_settings;
    Interaction &m_ui;
    WindowOperations &m_operations;
};
