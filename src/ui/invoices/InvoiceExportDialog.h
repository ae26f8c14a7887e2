#pragma once

#include <QString>

class Database;
class Interaction;
class QWidget;

// The invoices tab's "Экспорт": the save dialog (`SaveDialog1`) proposes the
// invoice number as the name and offers the five formats (the .xlsx one with
// the option of the retail columns); the lines of
// invoice `doc` go to the chosen name with the format's extension appended.
// A cancelled dialog does nothing; a failure is shown through `ui`. The
// caller does nothing when the invoice grid is empty.
// Returns the path written, empty when nothing was.
QString exportInvoiceWithDialog(QWidget *parent, Database &db, const QString &doc, Interaction &ui);
