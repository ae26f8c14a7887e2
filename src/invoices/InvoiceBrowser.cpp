/*
 * Runs the invoices tab's queries and holds the column layouts its views use. InvoiceList and
 * InvoiceLines each bind named parameters into one SELECT through db.exec and hand the query to
 * ResultRows::read. The Russian aliases in those SELECTs are the names that the layouts and the
 * summed-columns list refer to, so a renamed alias must be renamed there too. DeleteInvoice asks
 * first, then deletes one document from three tables in one transaction. The layouts are
 * function-local statics, built on first call and returned by reference.
 */
#include "InvoiceBrowser.h"

#include "core/Interaction.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace invoices {

ResultRows InvoiceList(Database &db, const QDate &start, const QDate &end)
{
    // Both ends are bound as ISO text (yyyy-MM-dd) and compared inclusively; the import stores
    // BillList.data as ISO text as well, so text order is date order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT producer as Поставщик, filial as Филиал, doc as Документ,\n"
                                         "data as Дата, quantity as Колво, summ as Сумма, contract, DateContract,\n"
                                         " DateOfShipment, PayTime\n"
                                         " FROM BillList WHERE Дата >=:BillDateTimeStart and Дата <=:BillDateTimeEnd\n"
                                         "Order by data"),
                          {{QStringLiteral("BillDateTimeStart"), start.toString(Qt::ISODate)},
                           {QStringLiteral("BillDateTimeEnd"), end.toString(Qt::ISODate)}});
    return ResultRows::read(q);
}

ResultRows InvoiceLines(Database &db, const QString &doc)
{
    // The inner join on doc and nline pairs each line with the pricing row the import writes
    // beside it; lines with equal names keep their file order through nline.
    QSqlQuery q = db.exec(
        QStringLiteral(
            "SELECT s.doc, s.data, s.code as Код, s.name as Наименование, s.ExpirationDate as Годен, s.manufacturer, "
            "s.gosprice as Реестр, PriceManufacturer as ПроизБезНДС,\n"
            " PriceManufacturerNDS as ПроизСНДС, PriceProducer as ЦенаБезНДС, s.price as ЦенаСНДС, s.quantity as "
            "Колво, s.summ as Сумма, s.ExpirationDate,s.ean,s.serial\n"
            ",s.certificate ,s.jnvl as ЖВ , a.margin as Наценка, a.percent as \"%\", a.price as Розница, a.profit as "
            "Прибль, a.income as Приход, s.producer, s.cennik_counts as КолЦенников, s.nline\n"
            " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline WHERE s.doc=:doc\n"
            " ORDER BY s.name ASC, s.nline"),
        {{QStringLiteral("doc"), doc}});
    return ResultRows::read(q);
}

bool DeleteInvoice(Database &db, Interaction &ui, const QString &doc)
{
    // On "no" nothing is deleted and the caller gets false.
    if (!ui.askYesNo(QStringLiteral("Текущая накладная будет безвозвратно удалена! Продолжить?")))
        return false;
    const QVariantMap p{{QStringLiteral("doc"), doc}};
    // The three deletes are committed together; an exception from any exec leaves before
    // tx.commit() is reached.
    Database::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM BillList WHERE doc = :doc"), p);
    db.exec(QStringLiteral("DELETE FROM Bills WHERE doc = :doc"), p);
    db.exec(QStringLiteral("DELETE FROM Margin WHERE doc = :doc"), p);
    tx.commit();
    return true;
}

const QList<ColumnShare> &InvoiceListLayout()
{
    // These shares add up to 0.9 of the width.
    static const QList<ColumnShare> layout{{"Поставщик", 0.2}, {"Филиал", 0.2}, {"Документ", 0.2},
                                           {"Дата", 0.1},      {"Колво", 0.1},  {"Сумма", 0.1}};
    return layout;
}

const QList<ColumnShare> &InvoiceLinesLayout()
{
    // These shares add up to 0.96.
    static const QList<ColumnShare> layout{
        {"Наименование", 0.27}, {"Годен", 0.05},       {"Реестр", 0.05},    {"ПроизБезНДС", 0.055},
        {"ПроизСНДС", 0.055},   {"ЦенаБезНДС", 0.055}, {"ЦенаСНДС", 0.055}, {"Колво", 0.035},
        {"Сумма", 0.05},        {"ЖВ", 0.035},         {"Наценка", 0.05},   {"%", 0.04},
        {"Розница", 0.05},      {"Прибль", 0.04},      {"Приход", 0.04},    {"КолЦенников", 0.03}};
    return layout;
}

const QList<ColumnShare> &InvoicePricedLinesLayout()
{
    // Built once from a copy of the lines layout; qstrcmp compares names by content, not by
    // pointer. Raising the three columns from 0.04 to 0.05 brings the total to 0.99.
    static const QList<ColumnShare> layout = [] {
        QList<ColumnShare> l = InvoiceLinesLayout();
        for (ColumnShare &c : l)
            if (qstrcmp(c.column, "%") == 0 || qstrcmp(c.column, "Прибль") == 0 || qstrcmp(c.column, "Приход") == 0)
                c.share = 0.05;
        return l;
    }();
    return layout;
}

const QStringList &InvoiceLinesSummedColumns()
{
    // These are aliases from InvoiceLines's SELECT; a renamed alias must change here too.
    static const QStringList columns{QStringLiteral("Колво"), QStringLiteral("Сумма"),   QStringLiteral("Наценка"),
                                     QStringLiteral("%"),     QStringLiteral("Розница"), QStringLiteral("Прибль"),
                                     QStringLiteral("Приход")};
    return columns;
}

}  // namespace invoices
