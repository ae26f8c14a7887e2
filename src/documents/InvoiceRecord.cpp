/*
 * Reads one invoice's BillList row into an InvoiceRecord, turning stored values into text and the
 * date columns into printable dates.
 */
#include "InvoiceRecord.h"

#include "StoredText.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace documents {

InvoiceRecord readInvoiceRecord(Database &db, const QString &doc)
{
    InvoiceRecord r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM BillList WHERE doc=:doc"), {{QStringLiteral("doc"), doc}});
    // Only the first matching row is read; without one, every field stays empty.
    if (!q.next())
        return r;
    r.doc = storedText(q.value(QStringLiteral("doc")));
    r.date = dateText(q.value(QStringLiteral("data")));
    r.contract = storedText(q.value(QStringLiteral("contract")));
    r.contractDate = dateText(q.value(QStringLiteral("DateContract")));
    r.shipment = dateText(q.value(QStringLiteral("DateOfShipment")));
    r.payTime = dateText(q.value(QStringLiteral("PayTime")));
    r.producer = storedText(q.value(QStringLiteral("producer")));
    return r;
}

}  // namespace documents
