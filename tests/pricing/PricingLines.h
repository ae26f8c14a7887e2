/*
 * Seeds invoice data straight into the Bills, margin and BillList tables and reads back the stored
 * pricing row, so pricing tests start from exact prices without an import. AddLine writes one
 * Bills row and a margin row holding only doc, code and nline, which tie the two together.
 * AddInvoiceHeader writes the BillList header on its own, with the line count the caller passes.
 * MarginOf finds a margin row by product code or by line number through MarginWhere, which returns
 * an all-invalid StoredMargin when nothing matches.
 */
#pragma once

#include "db/Database.h"

#include <QSqlQuery>
#include <QVariant>

// Invoice lines written straight into Bills and margin, with exactly the
// prices a pricing case is about.
struct TestLine {
    QString code;
    // Per-unit prices, without and with VAT; supplierVat also makes the line sum with quantity.
    double manufacturerNoVat = 0, manufacturerVat = 0, supplierNoVat = 0, supplierVat = 0;
    int quantity = 1;
    QVariant vital = 0;  // 0, 1 or null
    // Left empty, the line is named "Товар " followed by the code.
    QString name = {};
};

// Returns the line's number: the next one of its invoice.
inline int AddLine(Database &db, const QString &doc, const TestLine &l,
                   const QString &date = QStringLiteral("2026-12-15"))
{
    const int nline = db.scalar(QStringLiteral("SELECT IFNULL(max(nline), 0) + 1 FROM Bills WHERE doc=:doc"),
                                {{QStringLiteral("doc"), doc}})
                          .toInt();
    // Producer and manufacturer are fixed, cennik_counts starts at 1, and summ is supplierVat ×
    // quantity, e.g. 120 × 2 = 240.
    db.exec(
        QStringLiteral("INSERT INTO Bills (producer, doc, data, code, name, manufacturer, PriceManufacturer,\n"
                       " PriceManufacturerNDS, PriceProducer, price, quantity, summ, jnvl, cennik_counts, nline)\n"
                       " VALUES ('Вельдана', :doc, :data, :code, :name, 'Фармстандарт', :m, :mv, :s, :sv, :q, :summ,\n"
                       " :j, 1, :n)"),
        {{QStringLiteral("doc"), doc},
         {QStringLiteral("n"), nline},
         {QStringLiteral("data"), date},
         {QStringLiteral("code"), l.code},
         {QStringLiteral("name"), l.name.isEmpty() ? QStringLiteral("Товар ") + l.code : l.name},
         {QStringLiteral("m"), l.manufacturerNoVat},
         {QStringLiteral("mv"), l.manufacturerVat},
         {QStringLiteral("s"), l.supplierNoVat},
         {QStringLiteral("sv"), l.supplierVat},
         {QStringLiteral("q"), l.quantity},
         {QStringLiteral("summ"), l.supplierVat * l.quantity},
         {QStringLiteral("j"), l.vital}});
    // The margin row gets only its keys; its pricing columns are for the code under test to fill.
    db.exec(QStringLiteral("INSERT INTO margin (doc, code, nline) VALUES (:doc, :code, :n)"),
            {{QStringLiteral("doc"), doc}, {QStringLiteral("code"), l.code}, {QStringLiteral("n"), nline}});
    return nline;
}

// The header's quantity is the count passed in, not counted from Bills, and its summ is 0.
inline void AddInvoiceHeader(Database &db, const QString &doc, int lines,
                             const QString &date = QStringLiteral("2026-12-15"))
{
    db.exec(QStringLiteral("INSERT INTO BillList (producer, doc, data, quantity, summ, filial)\n"
                           " VALUES ('Вельдана', :doc, :data, :q, 0, 'Центральный филиал')"),
            {{QStringLiteral("doc"), doc}, {QStringLiteral("data"), date}, {QStringLiteral("q"), lines}});
}

// QVariant fields keep a null column, an unpriced line, apart from a stored 0.
struct StoredMargin {
    QVariant percent, margin, price, profit, income;
};

// `where` is pasted after WHERE and may carry an ORDER BY; only the first result row is read.
inline StoredMargin MarginWhere(Database &db, const QString &where, const QVariantMap &params)
{
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT percent, margin, price, profit, income FROM margin\n WHERE ") + where, params);
    if (!q.next())
        return {};
    return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
}

// The pricing row of the (first) line of a product.
inline StoredMargin MarginOf(Database &db, const QString &doc, const QString &code)
{
    // ORDER BY nline picks the lowest-numbered series when a product has several lines.
    return MarginWhere(db, QStringLiteral("doc=:doc and code=:code ORDER BY nline"),
                       {{QStringLiteral("doc"), doc}, {QStringLiteral("code"), code}});
}

// Addresses one series exactly when a product has more than one line.
inline StoredMargin MarginOf(Database &db, const QString &doc, int nline)
{
    return MarginWhere(db, QStringLiteral("doc=:doc and nline=:n"),
                       {{QStringLiteral("doc"), doc}, {QStringLiteral("n"), nline}});
}
