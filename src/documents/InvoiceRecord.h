#pragma once

#include <QString>

class Database;

namespace documents {

// The list record of an invoice (`BillList`) as the documents print it; the
// dates the importer keeps in ISO form print in the workstation's short form.
struct InvoiceRecord {
    QString doc, date, contract, contractDate, shipment, payTime, producer;
};

// A missing record gives empty fields.
InvoiceRecord readInvoiceRecord(Database &db, const QString &doc);

}  // namespace documents
