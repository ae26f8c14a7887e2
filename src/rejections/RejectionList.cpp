/*
 * Reads the stored rejections for display: documents within a date range, and all rows of one
 * document.
 */
#include "RejectionList.h"

#include "db/Database.h"

#include <QSqlQuery>

namespace rejections {

ResultRows RejectionDocuments(Database &db, const QDate &start, const QDate &end)
{
    // Dates are compared as ISO text with both ends included, and a date stored as given in the
    // file compares as plain text. DISTINCT spans document, date and supplier, so one document
    // with two dates is listed twice.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT DISTINCT doc as Документ, data as Дата, producer as Поставщик\n"
                       " FROM Rejection WHERE data >= :start AND data <= :end\n"
                       "ORDER BY data"),
        {{QStringLiteral("start"), start.toString(Qt::ISODate)}, {QStringLiteral("end"), end.toString(Qt::ISODate)}});
    return ResultRows::read(q);
}

ResultRows RejectionItems(Database &db, const QString &doc)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT doc, code, data, name, manufacturer, serial, price, quantity_reject,\n"
                                         " quantity, producer, summ_reject, summ FROM Rejection WHERE doc = :doc\n"
                                         "ORDER BY name ASC"),
                          {{QStringLiteral("doc"), doc}});
    return ResultRows::read(q);
}

}  // namespace rejections
