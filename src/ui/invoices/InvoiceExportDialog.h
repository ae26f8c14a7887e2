#pragma once

#include "export/InvoiceExport.h"

#include <QString>
#include <optional>

class Database;
class Interaction;
class QWidget;
class Settings;

// What the invoices tab's save dialog chose: the format, the name as typed
// (exportInvoice adds the format's extension) and, for .xlsx, whether the
// retail columns go with it.
struct InvoiceExportChoice {
    invoices::ExportFormat format = invoices::ExportFormat::DbfDos;
    QString chosenName;
    bool retail = false;
};

// The invoices tab's "Экспорт" save dialog (`SaveDialog1`): it proposes the
// invoice number `doc` as the name and offers the five formats (the .xlsx
// one with the option of the retail columns). Nothing when it is cancelled.
// With `settings` it opens in the folder of the last invoice export
// (SaveFolders.h) and remembers the folder chosen.
std::optional<InvoiceExportChoice> chooseInvoiceExport(QWidget *parent, const QString &doc,
                                                       Settings *settings = nullptr);

// The status line's text after `written` was saved.
QString invoiceExportedText(const QString &written);

// The dialog, then the lines of invoice `doc` to the chosen name; the
// status line names the file written. A cancelled dialog does nothing; a
// failure is shown through `ui`. The caller does nothing when the invoice
// grid is empty. Returns the path written, empty when nothing was.
QString exportInvoiceWithDialog(QWidget *parent, Database &db, const QString &doc, Interaction &ui,
                                Settings *settings = nullptr);
