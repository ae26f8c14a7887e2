#pragma once

#include "Report.h"

#include <QDate>
#include <QList>

class Database;

// The two printed forms of an order, portrait A4: the current order being
// composed and an order already sent.
namespace documents {

struct CurrentOrderLine {
    QString name, expirationDate, balance, quantity, summ;
};
struct CurrentOrderPrint {
    QDate date;  // today
    QList<CurrentOrderLine> lines;
};

// Every line of `ordernow` whose goods are in the price list, by name,
// whatever goods groups the price browser shows.
CurrentOrderPrint readCurrentOrder(Database &db, const QDate &today);
// "Формирование заказа от ...": 25 rows on page 1, 31 after, totals of
// quantity and sum.
Document buildCurrentOrder(const CurrentOrderPrint &order);

struct SentOrderLine {
    QString name, price, quantity, summ;
};
struct SentOrderPrint {
    QString date;   // the order's "Дата" as the history lists it
    QString total;  // its "Сумма"
    QList<SentOrderLine> lines;
};

// Order `number` of the history; an unknown number has no lines and empty
// date and total.
SentOrderPrint readSentOrder(Database &db, int number);
// "Заявка от ...": 10 rows on page 1, 22 after, the last-row rule, totals.
Document buildSentOrder(const SentOrderPrint &order);

// A list of the guided order import ("Отказы по заказу от ", "Товары без
// штрих-кода "): name, bar code (empty where the list has none), quantity;
// 25 rows on page 1, 31 after, the heading repeated on every page.
struct ImportListLine {
    QString name, barCode, quantity;
};
Document buildImportList(const QString &title, const QDate &today, const QList<ImportListLine> &lines);

}  // namespace documents
