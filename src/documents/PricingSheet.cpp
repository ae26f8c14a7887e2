/*
 * Reads an invoice's pricing rows and prints them as a ruled sheet under the invoice title.
 * readPricingSheet gathers the invoice record, its supplier, the chosen pharmacy and every Bills
 * line joined to its margin row, and works out the profit and income totals once with footerSum.
 * buildPricingSheet only prints what it is given. The builder takes row places from
 * pricingSheetPages and creates all pages first, with the title block and header on page 1 and the
 * header alone after. It then fills the rows and puts the totals row and the signatures on the
 * closing page.
 */
#include "PricingSheet.h"

#include "InvoiceTitle.h"
#include "ObjectTable.h"
#include "Pagination.h"
#include "StoredText.h"
#include "core/DecimalFormat.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace documents {
namespace {

using namespace cell;
constexpr HAlign L = HAlign::Left, C = HAlign::Centre;
constexpr VAlign VC = VAlign::Centre;

// The pricing sheet's own part of the invoice title.
constexpr Cell kTitle[] = {
    rect(1020, 240, 50, 60),
    text(200, 330, 330, 18, "РАСЦЕНКА ТОВАРНОЙ НАКЛАДНОЙ", 12),
};

// 75 high: captions down to 60, a rule, then a 15-high band numbering the columns 1 to 12. Placed
// at 385 on page 1 it ends at 460, and placed at 30 later it ends at 105, the tops
// pricingSheetPages gives the first rows.
constexpr Cell kHeader[] = {
    rect(20, 0, 1080, 75),
    hline(20, 60, 1080),
    vline(45, 0, 75),
    text(20, 0, 25, 60, "№ п/п", 8, C, VC),
    text(20, 60, 25, 15, "1", 8, C, VC),
    text(45, 0, 520, 30, "Товар", 10, C, VC),
    text(45, 30, 310, 30, "Наименование, характеристика, сорт, артикул товара, мнн, срок годности", 6, C, VC),
    text(45, 60, 310, 15, "2", 8, C, VC),
    vline(355, 30, 45),
    text(355, 30, 290, 30, "Производитель", 6, C, VC),
    text(355, 60, 290, 15, "3", 8, C, VC),
    vline(645, 30, 45),
    text(645, 30, 60, 30, "Код / Серия", 6, C, VC),
    text(645, 60, 60, 15, "4", 8, C, VC),
    vline(705, 30, 45),
    text(705, 30, 50, 30, "Срок годности", 6, C, VC),
    text(705, 60, 50, 15, "5", 8, C, VC),
    hline(45, 30, 710),
    vline(755, 0, 75),
    text(755, 0, 30, 60, "ЖВ", 7, C, VC),
    text(755, 60, 30, 15, "6", 8, C, VC),
    vline(785, 0, 75),
    text(785, 0, 40, 60, "Количество (масса/ нетто)", 7, C, VC),
    text(785, 60, 40, 15, "7", 8, C, VC),
    vline(825, 0, 75),
    text(825, 0, 100, 30, "Расценка товара", 7, C, VC),
    hline(825, 30, 230),
    text(825, 30, 60, 30, "Цена поставщика", 7, C, VC),
    text(825, 60, 60, 15, "8", 8, C, VC),
    vline(885, 30, 45),
    text(885, 30, 60, 30, "% Наценки", 7, C, VC),
    text(885, 60, 60, 15, "9", 8, C, VC),
    vline(945, 30, 45),
    text(945, 30, 60, 30, "Розничная цена", 6, C, VC),
    text(945, 60, 60, 15, "10", 8, C, VC),
    vline(1005, 30, 45),
    text(1005, 30, 50, 30, "Прибыль", 6, C, VC),
    text(1005, 60, 50, 15, "11", 8, C, VC),
    vline(1055, 0, 75),
    text(1055, 0, 45, 60, "Сумма прихода, руб. коп.", 7, C, VC),
    text(1055, 60, 45, 15, "12", 8, C, VC),
};

// The manufacturer ends at the serial column's line; the table keeps 5 mm
// inside the sheet.
constexpr Cell kRow[] = {
    rect(20, 0, 1080, 30), field(20, 0, 25, 30, "number", 8, C, VC),
    vline(45, 0, 30),      field(45, 0, 310, 30, "name", 8, C, VC),
    vline(355, 0, 30),     field(355, 0, 290, 30, "manufacturer", 8, L, VC),
    vline(645, 0, 30),     field(645, 0, 60, 30, "serial", 8, C, VC),
    vline(705, 0, 30),     field(705, 0, 50, 30, "expiration", 8, C, VC),
    vline(755, 0, 30),     field(755, 0, 30, 30, "vital", 8, C, VC),
    vline(785, 0, 30),     field(785, 0, 40, 30, "quantity", 8, C, VC),
    vline(825, 0, 30),     oneLine(field(825, 0, 60, 30, "price", 8, C, VC)),
    vline(885, 0, 30),     field(885, 0, 60, 30, "percent", 8, C, VC),
    vline(945, 0, 30),     oneLine(field(945, 0, 60, 30, "retail", 8, C, VC, true)),
    vline(1005, 0, 30),    oneLine(field(1005, 0, 50, 30, "profit", 8, C, VC)),
    vline(1055, 0, 30),    oneLine(field(1055, 0, 45, 30, "income", 8, C, VC)),
};

// The profit and income totals sit under columns 11 and 12 between the rules at 1005 and 1055,
// bold and on one line.
constexpr Cell kTotals[] = {
    rect(20, 0, 1080, 30),
    vline(1005, 0, 30),
    text(415, 0, 130, 30, "ИТОГО:", 14, C, VC),
    vline(1055, 0, 30),
    oneLine(field(1005, 0, 50, 30, "profit", 8, C, VC, true)),
    oneLine(field(1055, 0, 45, 30, "income", 8, C, VC, true)),
};

// The signatures, 60 units below the totals row's top.
constexpr Cell kSignatures[] = {
    field(100, 0, 350, 30, "received", 10, C, VC, true),
    text(655, 0, 350, 30, "Отпустил:______________ ", 10, C, VC, true),
};

}  // namespace

// Adds up one column of the lines for the totals row, the member pointer choosing it; the same
// pointer gives the name PrintedTotal.add receives, empty for any other column. A line counts only
// when num::parse of its text tests true, and then adds its moneyText, the form the column prints.
QString footerSum(const QList<PricingLine> &lines, QString PricingLine::*column)
{
    const char *name = column == &PricingLine::profit ? "profit" : column == &PricingLine::income ? "income" : "";
    PrintedTotal total;
    for (const PricingLine &l : lines)
        if (num::parse(l.*column))
            total.add(moneyText(l.*column), name);
    return total.text();
}

PricingSheet readPricingSheet(Database &db, const Settings &settings, const QString &doc)
{
    PricingSheet sheet;
    sheet.invoice = readInvoiceRecord(db, doc);
    sheet.supplier = supplierByShortName(db, sheet.invoice.producer);
    sheet.pharmacy = chosenPharmacy(db, settings);
    // The braces below take the columns by position into PricingLine, so the SELECT's order must
    // match the line's fields. Lines are sorted by name, then nline, and the inner join leaves out
    // any Bills line without a margin row.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT s.name, s.manufacturer, s.serial, s.ExpirationDate, s.jnvl, s.quantity, s.price,"
                               " a.percent as margin_percent, a.price as Розница, a.profit, a.income"
                               " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline WHERE s.doc=:doc"
                               " ORDER BY s.name ASC, s.nline"),
                {{QStringLiteral("doc"), doc}});
    while (q.next()) {
        auto v = [&q](int i) { return storedText(q.value(i)); };
        sheet.lines.append(
            {v(0), v(1), v(2), dateText(q.value(3)), q.value(4).toBool(), v(5), v(6), v(7), v(8), v(9), v(10)});
    }
    // The totals are fixed here; a caller that changes the lines afterwards must set them again,
    // since the builder prints them as stored.
    sheet.profitTotal = footerSum(sheet.lines, &PricingLine::profit);
    sheet.incomeTotal = footerSum(sheet.lines, &PricingLine::income);
    return sheet;
}

Document buildPricingSheet(const PricingSheet &sheet)
{
    Document d;
    d.title = QStringLiteral("РАСЦЕНКА ТОВАРНОЙ НАКЛАДНОЙ ") + sheet.invoice.doc;
    const Values title = invoiceTitleValues(sheet.invoice, sheet.supplier, sheet.pharmacy);

    // Page 1 holds at most 8 rows from 460, later pages 21 from 105. With 8 lines the last moves
    // to page 2, so 7 stand on page 1 and row 8 is at 105, with the totals at 135.
    const Pagination layout = pricingSheetPages(int(sheet.lines.size()));
    for (int p = 0; p < layout.pageCount(); ++p) {
        ReportPage &page = d.addPage(true);
        if (p == 0) {
            // Only page 1 carries the invoice title block and the sheet's own title, both filled
            // from the same values.
            place(page, invoiceTitleBlock(), 0, 0, title);
            place(page, kTitle, 0, 0, title);
        }
        place(page, kHeader, 0, p == 0 ? 385 : 30);
    }
    for (qsizetype j = 0; j < sheet.lines.size(); ++j) {
        const PricingLine &l = sheet.lines[j];
        place(d.pages[layout.rows[j].page], kRow, 0, layout.rows[j].top,
              {{QStringLiteral("number"), QString::number(j + 1)},
               {QStringLiteral("name"), l.name},
               {QStringLiteral("manufacturer"), l.manufacturer},
               {QStringLiteral("serial"), l.serial},
               {QStringLiteral("expiration"), l.expirationDate},
               {QStringLiteral("vital"), l.vital ? QStringLiteral("ДА") : QStringLiteral("НЕТ")},
               {QStringLiteral("quantity"), l.quantity},
               {QStringLiteral("price"), moneyText(l.price)},
               {QStringLiteral("percent"), l.marginPercent},
               {QStringLiteral("retail"), moneyText(l.retail)},
               {QStringLiteral("profit"), moneyText(l.profit)},
               {QStringLiteral("income"), moneyText(l.income)}});
    }
    ReportPage &last = d.pages[layout.closingPage];
    const double t = layout.closingTop;
    // The totals row starts right under the last row: with three lines, rows at 460, 490 and 520
    // put it at 550 and the signatures at 610.
    place(last, kTotals, 0, t,
          {{QStringLiteral("profit"), sheet.profitTotal}, {QStringLiteral("income"), sheet.incomeTotal}});
    Values signatures;
    // Without a chosen pharmacy the received field gets no value.
    if (sheet.pharmacy)
        signatures.insert(QStringLiteral("received"),
                          QStringLiteral("Принял:______________ ") + sheet.pharmacy->storageManager);
    // Below the totals even without lines: at the totals' own top "Принял"
    // would print over "ИТОГО:".
    place(last, kSignatures, 0, t + 60, signatures);
    return d;
}

}  // namespace documents
