/*
 * Prints orders as report documents: the order being composed, an order already sent, and the
 * lists of the guided import. Each reader copies database rows into plain string lines, and each
 * builder turns those lines into pages. A builder first gets every row's page and top from its
 * pagination and creates all pages, with the title on the first and the column header on each. It
 * then places the rows and, except for import lists, the totals at the pagination's closing place;
 * the cell tables below are drawn from top 0 and placed at the top the builder gives.
 */
#include "OrderPrintouts.h"

#include "ObjectTable.h"
#include "Pagination.h"
#include "StoredText.h"
#include "core/DateTimeText.h"
#include "db/Database.h"
#include "orders/OrderHistory.h"

#include <QSqlQuery>

namespace documents {
namespace {

using namespace cell;
constexpr HAlign C = HAlign::Centre;
constexpr VAlign VC = VAlign::Centre;
// The left edge of the tables; the totals and request cells measure their columns from it, so
// kLeft + 630 is 660, the quantity column's line in kOrderRow.
constexpr double kLeft = 30;
// The current order's table, 750 units wide as drawn on the engine's
// printable area, ends 5 mm inside the sheet here, its last column narrower.
constexpr double kWidth = 745;

// Six columns from 30 to 775, 30, 480, 60, 60, 60 and 55 wide. At 50 high it ends at 250 when
// placed at 200 on page 1, and at 80 when placed at 30 later, the two tops where currentOrderPages
// starts its rows.
constexpr Cell kOrderHeader[] = {
    rect(30, 0, 745, 50), text(30, 0, 30, 50, "№ п/п", 10, C, VC, true),
    vline(60, 0, 50),     text(60, 0, 480, 50, "Наименование", 10, C, VC, true),
    vline(540, 0, 50),    text(540, 0, 60, 50, "Годен", 10, C, VC, true),
    vline(600, 0, 50),    text(600, 0, 60, 50, "Остаток", 10, C, VC, true),
    vline(660, 0, 50),    text(660, 0, 60, 50, "Кол-во", 10, C, VC, true),
    vline(720, 0, 50),    text(720, 0, 55, 50, "Сумма", 10, C, VC, true),
};

constexpr Cell kOrderRow[] = {
    rect(30, 0, 745, 30), field(30, 0, 30, 30, "number", 10, C, VC),
    vline(60, 0, 30),     field(60, 0, 480, 30, "name", 10, C, VC),
    vline(540, 0, 30),    field(540, 0, 60, 30, "expiration", 10, C, VC),
    vline(600, 0, 30),    field(600, 0, 60, 30, "balance", 10, C, VC),
    vline(660, 0, 30),    field(660, 0, 60, 30, "quantity", 10, C, VC),
    vline(720, 0, 30),    field(720, 0, 55, 30, "summ", 10, C, VC),
};

// Its two rules continue the column lines at 660 and 720, so the quantity and sum totals stand
// under their own columns.
constexpr Cell kOrderTotals[] = {
    rect(30, 0, 745, 40),
    text(kLeft + 400, 0, 130, 40, "ИТОГО:", 14, C, VC),
    vline(kLeft + 630, 0, 40),
    vline(kLeft + 690, 0, 40),
    field(kLeft + 630, 0, 60, 40, "quantity", 11, C, VC),
    field(kLeft + 690, 0, 55, 40, "summ", 11, C, VC),
};

// The same 50-high header as the current order's, so rows start at 250 on page 1 and at 80 later;
// the quantity caption sits at 690 to 750 inside the column that begins at 620.
constexpr Cell kImportListHeader[] = {
    rect(30, 0, 745, 50), text(30, 0, 430, 50, "Наименование", 10, C, VC, true),
    vline(460, 0, 50),    text(460, 0, 160, 50, "ШтрихКод", 10, C, VC, true),
    vline(620, 0, 50),    text(690, 0, 60, 50, "Кол-во", 10, C, VC, true),
};
constexpr Cell kImportListRow[] = {
    rect(30, 0, 745, 30), field(30, 0, 430, 30, "name", 10, C, VC),
    vline(460, 0, 30),    field(460, 0, 160, 30, "barCode", 10, C, VC),
    vline(620, 0, 30),    field(690, 0, 60, 30, "quantity", 10, C, VC),
};
// 700 wide, from 30 to 730: captions 30 high above a rule, then a 15-high band numbering the
// columns 1 to 5. The 45 in all put the first row at 245 on page 1 and at 75 later, the tops
// sentOrderPages uses.
constexpr Cell kRequestHeader[] = {
    rect(30, 0, 700, 45),
    hline(30, 30, 700),
    vline(kLeft + 30, 0, 45),
    vline(kLeft + 460, 0, 45),
    vline(kLeft + 540, 0, 45),
    vline(kLeft + 620, 0, 45),
    text(kLeft, 0, 30, 30, "№ п/п", 8, C, VC),
    text(kLeft + 30, 0, 430, 30, "Товар", 8, C, VC),
    text(kLeft + 460, 0, 80, 30, "Цена", 8, C, VC),
    text(kLeft + 540, 0, 80, 30, "Количество", 8, C, VC),
    text(kLeft + 620, 0, 80, 30, "Сумма", 8, C, VC),
    text(kLeft, 30, 30, 15, "1", 8, C, VC),
    text(kLeft + 30, 30, 430, 15, "2", 8, C, VC),
    text(kLeft + 460, 30, 80, 15, "3", 8, C, VC),
    text(kLeft + 540, 30, 80, 15, "4", 8, C, VC),
    text(kLeft + 620, 30, 80, 15, "5", 8, C, VC),
};

constexpr Cell kRequestRow[] = {
    rect(30, 0, 700, 30),
    vline(kLeft + 30, 0, 30),
    vline(kLeft + 460, 0, 30),
    vline(kLeft + 540, 0, 30),
    vline(kLeft + 620, 0, 30),
    field(kLeft, 0, 30, 30, "number", 8, C, VC),
    field(kLeft + 30, 0, 430, 30, "name", 8, C, VC),
    field(kLeft + 460, 0, 80, 30, "price", 8, C, VC),
    field(kLeft + 540, 0, 80, 30, "quantity", 8, C, VC),
    field(kLeft + 620, 0, 80, 30, "summ", 8, C, VC),
};

constexpr Cell kRequestTotals[] = {
    rect(30, 0, 700, 40),
    text(kLeft + 400, 0, 100, 40, "ИТОГО:", 14, C, VC),
    vline(kLeft + 620, 0, 40),
    field(kLeft + 620, 0, 80, 40, "summ", 14, C, VC),
};

}  // namespace

CurrentOrderPrint readCurrentOrder(Database &db, const QDate &today)
{
    CurrentOrderPrint order;
    order.date = today;
    // The braces in the loop take the columns by position, so the SELECT must keep the order of
    // CurrentOrderLine's fields; the aliases are never read.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT p.name as Наименование, p.ExpirationDate as Годен, p.balance as Остаток, z.quantity as Колво,"
        " z.summ as Сумма FROM ordernow z INNER JOIN price p ON z.code=p.code order by p.name"));
    while (q.next()) {
        auto v = [&q](int i) { return storedText(q.value(i)); };
        order.lines.append({v(0), v(1), v(2), v(3), v(4)});
    }
    return order;
}

Document buildCurrentOrder(const CurrentOrderPrint &order)
{
    Document d;
    d.title = QStringLiteral("Формирование заказа от ") + stamp::shortDate(order.date);
    // Every page is made before any row is placed, because rows go to the page index the
    // pagination gives; with no lines there is one page holding the title, the header and the
    // totals at 250.
    const Pagination layout = currentOrderPages(int(order.lines.size()));
    for (int p = 0; p < layout.pageCount(); ++p) {
        ReportPage &page = d.addPage(false);
        if (p == 0)
            page.objects.append(textBox(30, 100, kWidth, 30, d.title, 16, HAlign::Centre, VAlign::Centre));
        place(page, kOrderHeader, 0, p == 0 ? 200 : 30);
    }
    double quantity = 0;
    PrintedTotal summ;  // the sum of what the column prints
    for (qsizetype j = 0; j < order.lines.size(); ++j) {
        const CurrentOrderLine &l = order.lines[j];
        place(d.pages[layout.rows[j].page], kOrderRow, 0, layout.rows[j].top,
              {{QStringLiteral("number"), QString::number(j + 1)},
               {QStringLiteral("name"), l.name},
               {QStringLiteral("expiration"), l.expirationDate},
               {QStringLiteral("balance"), l.balance},
               {QStringLiteral("quantity"), l.quantity},
               {QStringLiteral("summ"), moneyText(l.summ)}});
        // Quantity is added as a number and printed once by totalText at the end.
        quantity += numberOf(l.quantity, "quantity");
        summ.add(moneyText(l.summ), "summ");
    }
    // The totals go straight under the last row on its page: with three lines, rows at 250, 280
    // and 310 put them at 340.
    place(d.pages[layout.closingPage], kOrderTotals, 0, layout.closingTop,
          {{QStringLiteral("quantity"), totalText(quantity)}, {QStringLiteral("summ"), summ.text()}});
    return d;
}

Document buildImportList(const QString &title, const QDate &today, const QList<ImportListLine> &lines)
{
    Document d;
    // The caller's title is joined to the date with nothing between, so it must carry its own
    // trailing space.
    d.title = title + stamp::shortDate(today);
    // The same places as the current order's: 25 rows from 250, then 31 from 80.
    const Pagination layout = currentOrderPages(int(lines.size()));
    for (int p = 0; p < layout.pageCount(); ++p) {
        ReportPage &page = d.addPage(false);
        if (p == 0)
            page.objects.append(textBox(30, 100, kWidth, 30, d.title, 16, HAlign::Centre, VAlign::Centre));
        place(page, kImportListHeader, 0, p == 0 ? 200 : 30);
    }
    // These rows have no number column, and the list has no totals row.
    for (qsizetype j = 0; j < lines.size(); ++j)
        place(d.pages[layout.rows[j].page], kImportListRow, 0, layout.rows[j].top,
              {{QStringLiteral("name"), lines[j].name},
               {QStringLiteral("barCode"), lines[j].barCode},
               {QStringLiteral("quantity"), lines[j].quantity}});
    return d;
}

SentOrderPrint readSentOrder(Database &db, int number)
{
    SentOrderPrint order;
    QSqlQuery head = db.exec(QStringLiteral("SELECT OrderDate, summ FROM orderlist WHERE id = :id"),
                             {{QStringLiteral("id"), number}});
    if (head.next()) {
        order.date = dateText(head.value(0));
        order.total = storedText(head.value(1));
    }
    // Lines are read by column caption, so OrderLinesOf must keep the captions Наименование, Цена,
    // Колво and Сумма.
    const ResultRows rows = orders::OrderLinesOf(db, number);
    for (int r = 0; r < rows.rows.size(); ++r) {
        auto v = [&](const char *c) { return storedText(rows.value(r, QString::fromUtf8(c))); };
        order.lines.append({v("Наименование"), v("Цена"), v("Колво"), v("Сумма")});
    }
    return order;
}

// The total printed is the order's own stored summ from orderlist, shown through moneyText, not a
// sum of the lines.
Document buildSentOrder(const SentOrderPrint &order)
{
    Document d;
    d.title = QStringLiteral("Заявка от ") + order.date;
    // With 12 lines, row 11 breaks to page 2: rows 1 to 10 stand from 245 to 515, rows 11 and 12
    // at 75 and 105, and the totals at 135. With 30 lines, 19 rows stand on page 2 before the
    // last, which moves to page 3 at 75, with the totals at 105.
    const Pagination layout = sentOrderPages(int(order.lines.size()));
    for (int p = 0; p < layout.pageCount(); ++p) {
        ReportPage &page = d.addPage(false);
        if (p == 0)
            page.objects.append(textBox(30, 100, 700, 30, d.title, 16, HAlign::Centre, VAlign::Centre));
        place(page, kRequestHeader, 0, p == 0 ? 200 : 30);
    }
    for (qsizetype j = 0; j < order.lines.size(); ++j) {
        const SentOrderLine &l = order.lines[j];
        place(d.pages[layout.rows[j].page], kRequestRow, 0, layout.rows[j].top,
              {{QStringLiteral("number"), QString::number(j + 1)},
               {QStringLiteral("name"), l.name},
               {QStringLiteral("price"), moneyText(l.price)},
               {QStringLiteral("quantity"), l.quantity},
               {QStringLiteral("summ"), moneyText(l.summ)}});
    }
    place(d.pages[layout.closingPage], kRequestTotals, 0, layout.closingTop,
          {{QStringLiteral("summ"), moneyText(order.total)}});
    return d;
}

}  // namespace documents
