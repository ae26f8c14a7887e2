/*
 * Builds the TORG-12 consignment note of one invoice. readTorg12 gathers the invoice record, the
 * supplier, the chosen pharmacy, two settings and the goods lines. buildTorg12 then paginates the
 * lines with torg12Pages. The title block and header go on the first page; each later page gets a
 * sheet number and a header. Every row is placed with money texts from printedLine, and each page
 * ends with an "Итого" row. The closing page adds the "Всего" totals, the footer and the signature
 * lines. All sums are built from the printed texts through PrintedSums, so the totals add up on
 * paper.
 */
#include "Torg12.h"

#include "AmountInWords.h"
#include "InvoiceTitle.h"
#include "ObjectTable.h"
#include "db/Database.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QSqlQuery>

namespace documents {
namespace {

using namespace cell;
// One-letter aliases keep the cell tables below narrow.
constexpr HAlign L = HAlign::Left, C = HAlign::Centre, R = HAlign::Right;
constexpr VAlign VC = VAlign::Centre;

// TORG-12's own part of the title block: the form's codes column and its
// heading; the rest is the invoice title both printouts share.
constexpr Cell kTitle[] = {
    text(930, 20, 160, 40,
         "Унифицированная форма № ТОРГ-12 Утверждена постановлением Госкомстата России от 25.12.98 №132", 6),
    rect(1020, 60, 50, 15),
    text(1020, 60, 50, 15, "Код", 8, C),
    rect(1020, 75, 50, 240, 2),
    hline(1020, 90, 50),
    text(920, 75, 100, 15, "Форма по ОКУД", 8, C),
    text(1020, 75, 50, 15, "0330212", 8, C),
    hline(1020, 120, 50),
    text(920, 105, 100, 15, "по ОКПО", 8, C),
    field(1020, 105, 50, 15, "okpo", 8, C),
    hline(920, 135, 150),
    hline(1020, 165, 50),
    text(850, 150, 150, 15, "Вид деятельности по ОКДП", 8, C),
    hline(1020, 195, 50),
    text(920, 180, 100, 15, "по ОКПО", 8, C),
    field(1020, 180, 50, 15, "okpo", 8, C),
    hline(1020, 225, 50),
    text(920, 210, 100, 15, "по ОКПО", 8, C),
    text(920, 225, 100, 15, "по ОКПО", 8, C),
    text(330, 330, 200, 18, "ТОВАРНАЯ НАКЛАДНАЯ", 12),
};

// Column header, 75 high, at top 0.
constexpr Cell kHeader[] = {
    rect(20, 0, 1055, 75),
    hline(20, 60, 1055),
    vline(45, 0, 75),
    text(20, 0, 25, 60, "№ п/п", 8, C, VC),
    text(20, 60, 25, 15, "1", 8, C, VC),
    text(45, 0, 490, 30, "Товар", 10, C, VC),
    text(45, 30, 410, 30, "Наименование, характеристика, сорт, артикул товара, мнн, срок годности", 6, C, VC),
    text(45, 60, 410, 15, "2", 8, C, VC),
    vline(455, 30, 45),
    text(455, 30, 80, 30, "Код / Серия", 6, C, VC),
    text(455, 60, 80, 15, "3", 8, C, VC),
    vline(535, 0, 75),
    text(535, 0, 80, 30, "Единица измерения", 10, C, VC),
    text(535, 30, 40, 30, "Наименование", 6, C, VC),
    text(535, 60, 40, 15, "4", 8, C, VC),
    hline(45, 30, 570),
    vline(575, 30, 45),
    text(575, 30, 40, 30, "ОКЕИ", 6, C, VC),
    text(575, 60, 40, 15, "5", 8, C, VC),
    vline(615, 0, 75),
    text(615, 0, 50, 60, "Вид упаковки", 7, C, VC),
    text(615, 60, 50, 15, "6", 8, C, VC),
    vline(665, 0, 75),
    hline(665, 30, 80),
    text(665, 0, 80, 30, "Количество", 10, C, VC),
    text(665, 30, 40, 30, "в одном месте", 6, C, VC),
    text(665, 60, 40, 15, "7", 8, C, VC),
    vline(705, 30, 45),
    text(705, 30, 40, 30, "мест, штук", 6, C, VC),
    text(705, 60, 40, 15, "8", 8, C, VC),
    vline(745, 0, 75),
    text(745, 0, 50, 60, "Количество (масса/ нетто)", 7, C, VC),
    text(745, 60, 50, 15, "9", 8, C, VC),
    vline(795, 0, 75),
    text(795, 0, 50, 60, "Цена, руб. коп. без НДС", 7, C, VC),
    text(795, 60, 50, 15, "10", 8, C, VC),
    vline(845, 0, 75),
    text(845, 0, 50, 60, "Сумма без учета НДС, руб. коп.", 7, C, VC),
    text(845, 60, 50, 15, "11", 8, C, VC),
    vline(895, 0, 75),
    hline(895, 30, 80),
    text(895, 0, 80, 30, "НДС", 10, C, VC),
    text(895, 30, 40, 30, "ставка, %", 6, C, VC),
    text(895, 60, 40, 15, "12", 8, C, VC),
    vline(935, 30, 45),
    text(935, 30, 40, 30, "сумма, руб. коп.", 6, C, VC),
    text(935, 60, 40, 15, "13", 8, C, VC),
    vline(975, 0, 75),
    text(975, 0, 50, 60, "Цена, руб. коп. с НДС", 7, C, VC),
    text(975, 60, 50, 15, "14", 8, C, VC),
    vline(1025, 0, 75),
    text(1025, 0, 50, 60, "Сумма с учетом НДС, руб. коп.", 7, C, VC),
    text(1025, 60, 50, 15, "15", 8, C, VC),
};

// One goods row, 30 high, at top 0; columns 6 to 8 stay empty. Money stays on
// one line: a sum broken over two lines reads as two numbers.
constexpr Cell kRow[] = {
    rect(20, 0, 1055, 30),
    field(20, 0, 25, 30, "number", 10, R, VC),
    vline(45, 0, 30),
    field(45, 0, 410, 30, "name", 8, L, VC),
    vline(455, 0, 30),
    field(455, 0, 80, 30, "serial", 8, C, VC),
    vline(535, 0, 30),
    text(535, 0, 40, 30, kPackUnit, 8, C, VC),
    vline(575, 0, 30),
    text(575, 0, 40, 30, kPackOkei, 8, C, VC),
    vline(615, 0, 30),
    vline(665, 0, 30),
    vline(705, 0, 30),
    vline(745, 0, 30),
    field(745, 0, 50, 30, "quantity", 8, R, VC),
    vline(795, 0, 30),
    oneLine(field(795, 0, 50, 30, "priceProducer", 8, R, VC)),
    vline(845, 0, 30),
    oneLine(field(845, 0, 50, 30, "sumWithoutVat", 8, R, VC)),
    vline(895, 0, 30),
    field(895, 0, 40, 30, "nds", 8, R, VC),
    vline(935, 0, 30),
    oneLine(field(935, 0, 40, 30, "vat", 8, R, VC)),
    vline(975, 0, 30),
    oneLine(field(975, 0, 50, 30, "price", 8, R, VC)),
    vline(1025, 0, 30),
    oneLine(field(1025, 0, 50, 30, "summ", 8, R, VC)),
};

// A totals row under columns 9 to 15, 20 high at top 0: "Итого" of each page
// and "Всего" of the invoice.
constexpr Cell kTotals[] = {
    rect(705, 0, 370, 20),
    field(645, 2, 50, 15, "label", 10, R, VC, true),
    vline(745, 0, 20),
    field(745, 0, 50, 15, "totalQuantity", 7, R, VC, true),
    vline(795, 0, 20),
    text(795, 0, 50, 15, "X", 7, C, VC, true),
    vline(845, 0, 20),
    oneLine(field(845, 0, 50, 15, "totalWithoutVat", 7, R, VC, true)),
    vline(895, 0, 20),
    text(895, 0, 40, 15, "X", 7, C, VC, true),
    vline(935, 0, 20),
    oneLine(field(935, 0, 40, 15, "totalVat", 7, R, VC, true)),
    vline(975, 0, 20),
    vline(1025, 0, 20),
    oneLine(field(1025, 0, 50, 15, "total", 7, R, VC, true)),
};

// M is half the landscape page's width.
constexpr double M = kA4Long / 2;

// A signature's lines at top 0 with their captions under them (position,
// signature, name): on the sender's half and on the receiver's half.
constexpr Cell kSenderSignature[] = {
    hline(150, 0, 140),
    hline(300, 0, 130),
    hline(440, 0, 115),
    text(150, 1, 140, 9, "должность", 5, C),
    text(300, 1, 130, 9, "подпись", 5, C),
    text(440, 1, 115, 9, "расшифровка подписи", 5, C),
};
// The receiver's signature captions use offsets from M, the right half of the landscape sheet.
constexpr Cell kReceiverSignature[] = {
    hline(M + 110, 0, 140),
    hline(M + 270, 0, 70),
    hline(M + 370, 0, 100),
    text(M + 110, 1, 140, 9, "должность", 5, C),
    text(M + 270, 1, 70, 9, "подпись", 5, C),
    text(M + 370, 1, 100, 9, "расшифровка подписи", 5, C),
};
// Where the signature lines stand in the footer.
constexpr double kSenderLines[] = {130, 190};
// Each line sits just under its caption in kFooter. The sender's lines are at 130 under "Директор"
// at 115 and at 190 under "Зав.складом" at 175. The receiver's are at 150, 180 and 210 under the
// three labels at 135, 165 and 195. "Главный бухгалтер" has its own lines at 160 inside kFooter.
constexpr double kReceiverLines[] = {150, 180, 210};

// The invoice's totals and the signatures at top 0 (the "Всего" row, placed
// first, takes 0 to 20). 245 high.
constexpr Cell kFooter[] = {
    field(20, 5, 595, 15, "distributor", 8, L, VC),
    text(45, 25, 455, 15, "Товарная накладная имеет приложение на", 8, L, VC),
    field(500, 25, 200, 15, "pages", 8, L, VC, true),
    text(700, 25, 100, 15, "листах", 8, L, VC),
    hline(45, 40, 800),
    text(60, 40, 100, 15, "и содержит", 8, L, VC),
    field(160, 40, 240, 15, "records", 8, C, VC, true),
    text(400, 40, 200, 15, "порядковых номеров записей", 8, L, VC),
    text(700, 40, 200, 15, "Всего мест", 8, L, VC),
    hline(150, 55, 900),
    text(45, 55, 205, 20, "Всего отпущено на сумму:", 10, L, VC, true),
    field(250, 55, 820, 20, "sumInWords", 10, L, VC, true),
    hline(250, 75, 800),
    vline(M, 85, 160),
    text(M + 15, 85, 120, 15, "По доверенности №", 8, L, VC),
    hline(M + 135, 100, 50),
    text(M + 190, 85, 300, 15, "от       \"        \"                                               20____ года", 8, L,
         VC),
    hline(M + 225, 100, 170),
    text(M + 45, 100, 65, 15, "выданной", 8, L, VC),
    hline(M + 110, 115, 400),
    hline(M + 110, 130, 400),
    text(M + 20, 135, 90, 15, "Груз принял", 8, L, VC),
    text(M + 20, 165, 90, 15, "Груз получил", 8, L, VC),
    text(M + 20, 195, 90, 15, "Грузополучатель", 8, L, VC),
    text(M + 60, 225, 60, 15, "М.П.", 10, L, VC),
    text(M + 120, 225, 400, 20, "\"_______\"  ________________________ 20____ года", 10, L, VC),
    text(20, 115, 130, 15, "Отпуск разрешил", 10, L, VC),
    text(155, 115, 135, 15, "Директор", 10, L, VC, true),
    field(445, 115, 110, 15, "director", 10, L, VC),
    text(155, 145, 135, 15, "Главный бухгалтер", 10, L, VC, true),
    field(445, 145, 110, 15, "bookKeeper", 10, L, VC),
    hline(300, 160, 130),
    hline(440, 160, 115),
    text(300, 161, 130, 9, "подпись", 5, C),
    text(440, 161, 115, 9, "расшифровка подписи", 5, C),
    text(20, 175, 130, 15, "Отпуск груза произвел", 10, L, VC),
    text(155, 175, 135, 15, "Зав.складом", 10, L, VC, true),
    field(445, 175, 110, 15, "storageManager", 10, L, VC),
    text(80, 225, 40, 15, "М.П.", 10, L, VC),
    text(120, 225, 400, 20, "\"_______\"  ________________________ 20____ года", 10, L, VC),
};

// The first header sits below the "ТОВАРНАЯ НАКЛАДНАЯ" heading, which takes 330 to 348. Later
// headers start at 40, under the "Лист" number at 20.
constexpr double kFirstHeaderTop = 360;
constexpr double kLaterHeaderTop = 40;

}  // namespace

// Only the trimmed texts "10" and "0" match exactly. Anything else, such as "18", "20", "10.0" or
// an empty text, uses the standard columns.
VatColumns vatColumnsFor(const QString &nds)
{
    const QString rate = nds.trimmed();
    if (rate == QLatin1String("10"))
        return VatColumns::Ten;
    if (rate == QLatin1String("0"))
        return VatColumns::Zero;
    return VatColumns::Standard;
}

LineVat lineVat(const Torg12Line &line)
{
    // Each rate reads its own pair of stored columns: the VAT amount and the sum without VAT.
    switch (vatColumnsFor(line.nds)) {
    case VatColumns::Ten:
        return {line.nds10, line.sumWithNds10};
    case VatColumns::Zero:
        // At rate 0 the VAT prints as "0" and the sum without VAT comes from summ0.
        return {QStringLiteral("0"), line.summ0};
    case VatColumns::Standard:
        break;
    }
    // The Standard case breaks out of the switch and falls through to the nds18 columns.
    return {line.nds18, line.sumWithNds18};
}

PrintedLine printedLine(const Torg12Line &line)
{
    const LineVat lv = lineVat(line);
    // Each money text passes through moneyText: an empty column stays empty and a non-number
    // prints as stored.
    return {moneyText(line.priceProducer), moneyText(lv.sumWithoutVat), moneyText(lv.amount), moneyText(line.price),
            moneyText(line.summ)};
}

void PrintedSums::add(const Torg12Line &line, const PrintedLine &printed)
{
    // Quantity is summed as a double from the stored text, while money is summed as kopecks from
    // the printed texts. The column names only label an AppError.
    quantity += numberOf(line.quantity, "quantity");
    withoutVat.add(printed.sumWithoutVat, "SumWithNDS");
    vat.add(printed.vat, "nds");
    total.add(printed.summ, "summ");
}

QList<QList<int>> rowsByPage(const Pagination &layout)
{
    // Every row's page index must be below pageCount. A page without rows keeps an empty list.
    QList<QList<int>> pages(layout.pageCount());
    for (qsizetype j = 0; j < layout.rows.size(); ++j)
        pages[layout.rows[j].page].append(int(j));
    return pages;
}

Torg12 readTorg12(Database &db, const Settings &settings, const QString &doc)
{
    Torg12 note;
    note.invoice = readInvoiceRecord(db, doc);
    note.supplier = supplierByShortName(db, note.invoice.producer);
    note.pharmacy = chosenPharmacy(db, settings);
    note.okpo = settings.text(cfg::DistributorOkpo);
    note.distributorLine = settings.text(cfg::DistributorLine);
    // The INNER JOIN leaves out bill lines without a margin row. Ordering by name, then nline,
    // makes the row numbers follow the goods names.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT s.name, s.serial, s.quantity, s.PriceProducer, s.nds, s.nds10, s.SumWithNDS10, s.nds18,"
                       " s.SumWithNDS18, s.summ0, s.price, s.summ, s.code, s.country, s.gtd"
                       " FROM Bills s INNER JOIN margin a ON a.doc=s.doc and a.nline=s.nline WHERE s.doc=:doc"
                       " ORDER BY s.name ASC, s.nline"),
        {{QStringLiteral("doc"), doc}});
    while (q.next()) {
        auto v = [&q](int i) { return storedText(q.value(i)); };
        // The 15 values go positionally, in SELECT order, into the Torg12Line aggregate, so the
        // select list and that struct's field order must stay in step.
        note.lines.append(
            {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11), v(12), v(13), v(14)});
    }
    return note;
}

Document buildTorg12(const Torg12 &note)
{
    Document d;
    d.title = QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ ") + note.invoice.doc;
    // The shared invoice title values get the OKPO code that kTitle's two "okpo" fields print.
    Values title = invoiceTitleValues(note.invoice, note.supplier, note.pharmacy);
    title.insert(QStringLiteral("okpo"), note.okpo);

    // Pagination depends only on the number of lines.
    const Pagination layout = torg12Pages(int(note.lines.size()));
    const QList<QList<int>> pages = rowsByPage(layout);
    // Both the per-page "Итого" row and the invoice's "Всего" row are filled from a PrintedSums
    // through this lambda.
    auto totalsOf = [](const PrintedSums &sums, const QString &label) {
        return Values{{QStringLiteral("label"), label},
                      {QStringLiteral("totalQuantity"), totalText(sums.quantity)},
                      {QStringLiteral("totalWithoutVat"), sums.withoutVat.text()},
                      {QStringLiteral("totalVat"), sums.vat.text()},
                      {QStringLiteral("total"), sums.total.text()}};
    };
    // `all` runs across every page, while `onPage` restarts on each page.
    PrintedSums all;
    for (int p = 0; p < layout.pageCount(); ++p) {
        ReportPage &page = d.addPage(true);
        // Only the first page carries the title block; its header starts at kFirstHeaderTop.
        if (p == 0) {
            place(page, invoiceTitleBlock(), 0, 0, title);
            place(page, kTitle, 0, 0, title);
            place(page, kHeader, 0, kFirstHeaderTop);
        } else {
            // Later pages are numbered from 2, as "Лист 2".
            page.objects.append(textBox(975, 20, 100, 15, QStringLiteral("Лист %1").arg(p + 1), 8, R));
            place(page, kHeader, 0, kLaterHeaderTop);
        }
        PrintedSums onPage;
        for (const int j : pages[p]) {
            const Torg12Line &line = note.lines[j];
            const PrintedLine printed = printedLine(line);
            place(page, kRow, 0, layout.rows[j].top,
                  {{QStringLiteral("number"), QString::number(j + 1)},
                   {QStringLiteral("name"), line.name},
                   {QStringLiteral("serial"), line.serial},
                   {QStringLiteral("quantity"), line.quantity},
                   {QStringLiteral("priceProducer"), printed.priceProducer},
                   {QStringLiteral("sumWithoutVat"), printed.sumWithoutVat},
                   {QStringLiteral("nds"), line.nds},
                   {QStringLiteral("vat"), printed.vat},
                   {QStringLiteral("price"), printed.price},
                   {QStringLiteral("summ"), printed.summ}});
            // Both totals receive the same printed texts, so "Всего" equals the sum of the "Итого"
            // rows to the kopeck.
            onPage.add(line, printed);
            all.add(line, printed);
        }
        // The totals row follows the page's last row at 30, the height of kRow; a last row at top
        // 500 puts it at 530. A page with no rows puts it at closingTop.
        const double totalsTop = pages[p].isEmpty() ? layout.closingTop : layout.rows[pages[p].last()].top + 30;
        place(page, kTotals, 0, totalsTop, totalsOf(onPage, QStringLiteral("Итого")));
    }

    ReportPage &last = d.pages[layout.closingPage];
    // "Всего" goes kPageTotalHeight below closingTop. The footer shares that top and starts its
    // own content at 5, below the "Всего" row's 20 units.
    const double a = layout.closingTop + kPageTotalHeight;
    place(last, kTotals, 0, a, totalsOf(all, QStringLiteral("Всего :")));
    // The leading space keeps the text off the box's left edge.
    const QString distributor =
        QStringLiteral(" ") + note.distributorLine + QStringLiteral(" отв. ") + note.supplier.storageManager;
    place(last, kFooter, 0, a,
          {{QStringLiteral("distributor"), distributor},
           {QStringLiteral("pages"), QString::number(layout.pageCount())},
           {QStringLiteral("records"), numberInWords(note.lines.size())},
           {QStringLiteral("sumInWords"), amountInWords(all.total.kopecks())},
           {QStringLiteral("director"), note.supplier.director},
           {QStringLiteral("bookKeeper"), note.supplier.bookKeeper},
           {QStringLiteral("storageManager"), note.supplier.storageManager}});
    // Each offset repeats the whole caption set, one signature line for each footer label.
    for (const double y : kSenderLines)
        place(last, kSenderSignature, 0, a + y);
    for (const double y : kReceiverLines)
        place(last, kReceiverSignature, 0, a + y);
    return d;
}

}  // namespace documents
