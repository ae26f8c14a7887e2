#pragma once

#include <QString>

class Database;
class Interaction;
class QWidget;
class Settings;

// The invoices tab's "Экспорт": the save dialog (`SaveDialog1`) proposes the
// invoice number as the name and offers the five formats (the .xlsx one with
// the option of the retail columns); the lines of
// invoice `doc` go to the chosen name with the format's extension (unless it
// ends in it already); the status line names the file written.
// A cancelled dialog does nothing; a failure is shown through `ui`. The
// caller does nothing when the invoice grid is empty. With `settings` the
// dialog opens in the folder of the last invoice export (SaveFolders.h).
// Returns the path written, empty when nothing was.
QString exportInvoiceWithDialog(QWidget *parent, Database &db, const QString &doc, Interaction &ui,
                                Settings *settings = nullptr);
