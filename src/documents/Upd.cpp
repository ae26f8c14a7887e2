/*
 * Builds the universal transfer document (УПД) of an invoice from the same Torg12 data the TORG-12
 * note reads. buildUpd asks updPages for a layout, then places each page in turn. The first page
 * gets the title block and later pages a "Лист N" caption; every page gets the two-level column
 * header, one row per line and an "Итого по листу" row. PrintedSums accumulates each page's and
 * the whole document's totals from the texts printedLine gives. The closing page also gets "Всего
 * к оплате" and the signatures. All geometry lives in constexpr Cell tables placed at an x/y
 * offset, and their fields are filled by key from Values maps.
 */
#include "Upd.h"

#include "CountryCodes.h"
#include "ObjectTable.h"
#include "Pagination.h"

#include <algorithm>
#include <string_view>

namespace documents {
namespace {

using namespace cell;
// Short aliases so the cell tables below fit on their lines.
constexpr HAlign L = HAlign::Left, C = HAlign::Centre, R = HAlign::Right;
constexpr VAlign VC = VAlign::Centre;

// Page margins: the header and row frames run from kLeft to kRight, 20 in from each edge of the
// landscape page.
constexpr double kLeft = 20;
constexpr double kRight = kA4Long - 20;
// The first page's header starts below the title block, whose last rule, the contract identifier
// line, lies at 247.
constexpr double kFirstHeaderTop = 255;
// Later pages have only the "Лист N" caption (20 to 35) above the header.
constexpr double kLaterHeaderTop = 40;
// Every goods row is this high, and the page's totals row follows the last row by this much.
constexpr double kRowHeight = 30;

// The document's own panel left of the heading: its name and status.
constexpr Cell kStatusPanel[] = {
    text(20, 20, 150, 30, "Универсальный передаточный документ", 9, C, VC, true),
    text(20, 60, 50, 18, "Статус:", 8, L, VC),
    rect(75, 60, 30, 18, 2),
    text(75, 60, 30, 18, "1", 11, C, VC, true),
    text(20, 85, 150, 40, "1 – счет-фактура и передаточный документ (акт)\n2 – передаточный документ (акт)", 6),
    vline(175, 20, 227),
    text(760, 20, 343, 22,
         "Приложение № 1 к постановлению Правительства Российской Федерации от 26 декабря 2011 г. № 1137", 6, R),
    text(185, 27, 110, 18, "Счет-фактура №", 11, L, VC, true),
    field(295, 27, 130, 18, "doc", 11, C, VC, true),
    hline(295, 45, 130),
    text(425, 27, 30, 18, "от", 11, C, VC, true),
    field(455, 27, 110, 18, "date", 11, C, VC, true),
    hline(455, 45, 110),
    text(570, 27, 30, 18, "(1)", 7, L, VC),
    text(185, 47, 110, 15, "Исправление №", 9, L, VC),
    text(295, 47, 130, 15, "--", 9, C, VC),
    hline(295, 62, 130),
    text(425, 47, 30, 15, "от", 9, C, VC),
    text(455, 47, 110, 15, "--", 9, C, VC),
    hline(455, 62, 110),
    text(570, 47, 30, 15, "(1а)", 7, L, VC),
    text(185, 232, 400, 15, "Идентификатор государственного контракта, договора (соглашения) (при наличии):", 8, L, VC),
    hline(590, 247, 470),
    text(1063, 232, 40, 15, "(8)", 7, C, VC),
};

// The heading's lines, 15 high from 67: a label, the value over a rule, the
// line's number in the form.
struct TitleLine {
    const char *label, *field, *number;
};
// Eleven lines of 15 from kTitleLinesTop end at 67 + 11 * 15 = 232, where the contract identifier
// line of kStatusPanel begins.
constexpr TitleLine kTitleLines[] = {
    {"Продавец:", "seller", "(2)"},
    {"Адрес:", "sellerAddress", "(2а)"},
    {"ИНН/КПП продавца:", "sellerTaxId", "(2б)"},
    {"Грузоотправитель и его адрес:", "shipper", "(3)"},
    {"Грузополучатель и его адрес:", "consignee", "(4)"},
    {"К платежно-расчетному документу", "payment", "(5)"},
    {"Документ об отгрузке", "shipment", "(5а)"},
    {"Покупатель:", "buyer", "(6)"},
    {"Адрес:", "buyerAddress", "(6а)"},
    {"ИНН/КПП покупателя:", "buyerTaxId", "(6б)"},
    {"Валюта: наименование, код", "currency", "(7)"},
};
constexpr double kTitleLinesTop = 67;

// The goods table's columns: left edge, width, where the column's own rule
// starts (0, or 25 under a group's heading), heading, number, value, and how
// the value is printed.
struct Column {
    double left, width, ruleTop;
    const char *title, *number, *field;
    HAlign align;
    bool oneLine;  // money and "без акциза": drawn smaller rather than broken over two lines
};
// Columns run left to right without gaps: each left edge is the previous left plus width (20 + 55
// = 75, 75 + 25 = 100 ...), and the last ends at 1103. The field names are the keys buildUpd fills
// for each row, and the column whose left is kLeft counts as the first.
constexpr Column kColumns[] = {
    {20, 55, 0, "Код товара/ работ, услуг", "А", "code", C, false},
    {75, 25, 0, "№ п/п", "1", "number", C, false},
    {100, 280, 0, "Наименование товара (описание выполненных работ, оказанных услуг), имущественного права", "1а",
     "name", L, false},
    {380, 40, 0, "Код вида товара", "1б", "kind", C, false},
    {420, 30, 0, "код", "2", "unitCode", C, false},
    {450, 40, 25, "условное обозначение (национальное)", "2а", "unit", C, false},
    {490, 45, 0, "Количество (объем)", "3", "quantity", R, false},
    {535, 60, 0, "Цена (тариф) за единицу измерения", "4", "price", R, true},
    {595, 70, 0, "Стоимость товаров (работ, услуг), имущественных прав без налога - всего", "5", "withoutVat", R, true},
    {665, 45, 0, "В том числе сумма акциза", "6", "excise", C, true},
    {710, 40, 0, "Налоговая ставка", "7", "rate", C, false},
    {750, 65, 0, "Сумма налога, предъявляемая покупателю", "8", "vat", R, true},
    {815, 75, 0, "Стоимость товаров (работ, услуг), имущественных прав с налогом - всего", "9", "total", R, true},
    {890, 35, 0, "цифровой код", "10", "countryCode", C, false},
    {925, 75, 25, "краткое наименование", "10а", "country", C, false},
    {1000, 103, 0,
     "Регистрационный номер декларации на товары или регистрационный номер партии товара, подлежащего "
     "прослеживаемости",
     "11", "gtd", C, false},
};
// Headings over two columns each: unit and country.
struct Group {
    double left, width;
    const char *title;
};
// Each group covers exactly two columns: 420 + 70 = 490 spans the unit code and unit, and 890 +
// 110 = 1000 spans the country code and name.
constexpr Group kGroups[] = {{420, 70, "Единица измерения"}, {890, 110, "Страна происхождения товара"}};
// Headings take 0 to 60 and the column numbers 60 to 75, split by the rule placeHeader draws at
// 60.
constexpr double kHeaderHeight = 75;

// A totals row, 20 high at top 0: each page's and the document's.
constexpr Cell kTotals[] = {
    rect(20, 0, 870, 20), field(25, 0, 565, 20, "label", 9, L, VC, true),
    vline(595, 0, 20),    oneLine(field(595, 0, 70, 20, "withoutVat", 7, R, VC, true)),
    vline(665, 0, 20),    text(665, 0, 45, 20, "X", 7, C, VC, true),
    vline(710, 0, 20),    text(710, 0, 40, 20, "X", 7, C, VC, true),
    vline(750, 0, 20),    oneLine(field(750, 0, 65, 20, "vat", 7, R, VC, true)),
    vline(815, 0, 20),    oneLine(field(815, 0, 75, 20, "total", 7, R, VC, true)),
};

// Under "Всего к оплате" (which takes 0 to 20): who signed the invoice, the
// basis of the transfer, then the sender's and the receiver's halves. 340
// high with that row.
constexpr Cell kSignatures[] = {
    text(20, 25, 150, 30, "Документ составлен на", 8, L, VC),
    field(20, 55, 150, 15, "sheets", 8, L, VC),
    vline(175, 20, 72),
    text(180, 25, 145, 24, "Руководитель организации или иное уполномоченное лицо", 7, L, VC),
    field(420, 33, 125, 15, "director", 8, C, VC),
    hline(330, 48, 80),
    hline(420, 48, 125),
    text(330, 49, 80, 9, "(подпись)", 5, C),
    text(420, 49, 125, 9, "(ф.и.о.)", 5, C),
    text(560, 25, 145, 24, "Главный бухгалтер или иное уполномоченное лицо", 7, L, VC),
    field(800, 33, 125, 15, "bookKeeper", 8, C, VC),
    hline(710, 48, 80),
    hline(800, 48, 125),
    text(710, 49, 80, 9, "(подпись)", 5, C),
    text(800, 49, 125, 9, "(ф.и.о.)", 5, C),
    text(180, 58, 145, 24, "Индивидуальный предприниматель или иное уполномоченное лицо", 7, L, VC),
    hline(330, 78, 80),
    hline(420, 78, 125),
    text(330, 79, 80, 9, "(подпись)", 5, C),
    text(420, 79, 125, 9, "(ф.и.о.)", 5, C),
    hline(560, 78, 543),
    text(560, 79, 543, 9, "(реквизиты свидетельства о государственной регистрации индивидуального предпринимателя)", 5,
         C),
    hline(20, 92, 1083),
    text(20, 97, 235, 13, "Основание передачи (сдачи) / получения (приемки)", 7, L, VC),
    field(260, 95, 800, 15, "basis", 8, L, VC),
    hline(260, 110, 800),
    text(1065, 97, 38, 13, "[8]", 7, C, VC),
    text(260, 111, 800, 9, "(договор; доверенность и др.)", 5, C),
    text(20, 122, 235, 13, "Данные о транспортировке и грузе", 7, L, VC),
    hline(260, 135, 800),
    text(1065, 122, 38, 13, "[9]", 7, C, VC),
    text(260, 136, 800, 9,
         "(транспортная накладная, поручение экспедитору, экспедиторская / складская расписка и др. / масса нетто/ "
         "брутто груза, если не приведены ссылки на транспортные документы, содержащие эти сведения)",
         5, C),
    vline(kA4Long / 2, 150, 190),
};

// One side's half at its left edge 0 (the sender's stands at 0, the
// receiver's at half the page): every text differs by side, so all are values.
constexpr Cell kHalf[] = {
    field(20, 150, 495, 13, "handed", 7, L, VC),
    field(515, 150, 35, 13, "handedNo", 7, C, VC),
    field(20, 163, 150, 15, "position", 8, C, VC),
    field(290, 163, 225, 15, "name", 8, C, VC),
    hline(20, 178, 150),
    hline(180, 178, 100),
    hline(290, 178, 225),
    text(20, 179, 150, 9, "(должность)", 5, C),
    text(180, 179, 100, 9, "(подпись)", 5, C),
    text(290, 179, 225, 9, "(ф.и.о.)", 5, C),
    field(20, 192, 170, 13, "dateLabel", 7, L, VC),
    field(195, 192, 200, 13, "date", 8, L, VC),
    field(515, 192, 35, 13, "dateNo", 7, C, VC),
    field(20, 209, 495, 13, "other", 7, L, VC),
    field(515, 209, 35, 13, "otherNo", 7, C, VC),
    hline(20, 235, 495),
    field(20, 236, 495, 9, "otherCaption", 5, C),
    text(20, 248, 495, 13, "Ответственный за правильность оформления факта хозяйственной жизни", 7, L, VC),
    field(515, 248, 35, 13, "responsibleNo", 7, C, VC),
    hline(20, 276, 150),
    hline(180, 276, 100),
    hline(290, 276, 225),
    text(20, 277, 150, 9, "(должность)", 5, C),
    text(180, 277, 100, 9, "(подпись)", 5, C),
    text(290, 277, 225, 9, "(ф.и.о.)", 5, C),
    field(20, 289, 495, 13, "subjectLabel", 7, L, VC),
    field(515, 289, 35, 13, "subjectNo", 7, C, VC),
    field(20, 302, 495, 15, "subject", 8, L, VC),
    hline(20, 317, 495),
    text(20, 318, 495, 9, "(может не заполняться при проставлении печати в М.П., может быть указан ИНН / КПП)", 5, C),
    text(20, 327, 40, 13, "М.П.", 8, L, VC),
};
// The receiver's half starts its fields at kA4Long / 2 + 10 (the tables' 20 plus this shift), 10
// right of the centre rule kSignatures draws between the halves.
constexpr double kReceiverShift = kA4Long / 2 - 10;
// A blank date to fill by hand, used when no shipment date is stored and always on the receiver's
// side.
const QString kBlankDate = QStringLiteral("«____» ______________ 20____ г.");

// Draws the column header with its top at top: one frame round the whole header, the rule over the
// number row, each group's heading and the rule under it, and then each column's left rule,
// heading and number.
void placeHeader(ReportPage &page, double top)
{
    QList<ReportObject> &o = page.objects;
    ReportObject frame;
    frame.kind = ObjectKind::Rectangle;
    frame.left = kLeft;
    frame.top = top;
    frame.width = kRight - kLeft;
    frame.height = kHeaderHeight;
    o.append(frame);
    const Cell numbersRule = hline(kLeft, 60, kRight - kLeft);
    // The single rule goes through place as a one-cell span, so it gets the same top offset as the
    // table cells.
    place(page, std::span(&numbersRule, 1), 0, top);
    for (const Group &g : kGroups) {
        const Cell cells[] = {hline(g.left, 25, g.width), text(g.left, 0, g.width, 25, g.title, 7, C, VC)};
        place(page, cells, 0, top);
    }
    for (const Column &c : kColumns) {
        // A column sits under a group heading if its rule starts below the top or its left edge
        // falls inside a group. The group's first column (420, 890) keeps a full-height rule,
        // which is the group's own left edge, but still starts its heading at 25.
        const bool grouped = c.ruleTop > 0 || std::any_of(std::begin(kGroups), std::end(kGroups), [&c](const Group &g) {
                                 return c.left >= g.left && c.left < g.left + g.width;
                             });
        // Grouped headings fill 25 to 60, below the group title; the others fill 0 to 60.
        const double titleTop = grouped ? 25 : 0;
        const Cell cells[] = {vline(c.left, c.ruleTop, kHeaderHeight - c.ruleTop),
                              text(c.left, titleTop, c.width, 60 - titleTop, c.title, 6, C, VC),
                              text(c.left, 60, c.width, 15, c.number, 7, C, VC)};
        // The frame draws the first column's left edge.
        place(page, std::span(cells).subspan(c.left == kLeft ? 1 : 0), 0, top);
    }
}

// Draws one goods row at top: a frame of kRowHeight and, per column, its left rule and its value
// from values by the column's field key.
void placeRow(ReportPage &page, double top, const Values &values)
{
    ReportObject frame;
    frame.kind = ObjectKind::Rectangle;
    frame.left = kLeft;
    frame.top = top;
    frame.width = kRight - kLeft;
    frame.height = kRowHeight;
    page.objects.append(frame);
    for (const Column &c : kColumns) {
        // The name prints at 8 and every other value at 7.
        Cell value =
            field(c.left, 0, c.width, kRowHeight, c.field, c.field == std::string_view("name") ? 8 : 7, c.align, VC);
        // Values of oneLine columns (money and "без акциза") are not wrapped, so a long amount
        // shrinks instead of breaking onto a second line.
        value.wrap = !c.oneLine;
        const Cell cells[] = {vline(c.left, 0, kRowHeight), value};
        place(page, std::span(cells).subspan(c.left == kLeft ? 1 : 0), 0, top, values);
    }
}

// "10" -> "10%"; no rate prints "без НДС".
QString rateText(const QString &nds)
{
    // Blanks are trimmed first, so " 20 " prints "20%" and a rate of only spaces prints "без НДС".
    const QString rate = nds.trimmed();
    return rate.isEmpty() ? QStringLiteral("без НДС") : rate + QLatin1Char('%');
}

// Joins two parts with ", ", or returns the non-blank one as it is when either part is blank; with
// both blank it returns b.
QString joined(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return a.trimmed().isEmpty() ? b : a;
    return a + QStringLiteral(", ") + b;
}

// The values of the status panel and the heading lines, keyed by the fields of kStatusPanel and
// kTitleLines.
Values titleValues(const Torg12 &note)
{
    const InvoiceRecord &inv = note.invoice;
    // Without a pharmacy the buyer is a default Contractor, so consignee, buyer and address print
    // whatever its empty fields hold.
    const Contractor buyer = note.pharmacy.value_or(Contractor{});
    const int lines = int(note.lines.size());
    // The shipment line cites the row numbers: no lines give "--", one line "№ п/п 1", and three
    // lines "№ п/п 1-3". With these, shipment reads "№ п/п 1-3; № <doc> от <date>".
    const QString range = lines == 0   ? QStringLiteral("--")
                          : lines == 1 ? QStringLiteral("№ п/п 1")
                                       : QStringLiteral("№ п/п 1-%1").arg(lines);
    return {{QStringLiteral("doc"), inv.doc},
            {QStringLiteral("date"), inv.date},
            {QStringLiteral("seller"), note.supplier.pname},
            {QStringLiteral("sellerAddress"), note.supplier.address},
            {QStringLiteral("sellerTaxId"), QString()},
            // The seller ships the goods itself.
            {QStringLiteral("shipper"), QStringLiteral("он же")},
            {QStringLiteral("consignee"), joined(buyer.pname, buyer.address)},
            {QStringLiteral("payment"), QStringLiteral("№ -- от --")},
            {QStringLiteral("shipment"), QStringLiteral("%1; № %2 от %3").arg(range, inv.doc, inv.date)},
            {QStringLiteral("buyer"), buyer.pname},
            {QStringLiteral("buyerAddress"), buyer.address},
            {QStringLiteral("buyerTaxId"), QString()},
            {QStringLiteral("currency"), QStringLiteral("Российский рубль, 643")}};
}

// Places the status panel at the page origin and then the eleven heading lines under it, each with
// its label, its value over a rule and its form number.
void placeTitle(ReportPage &page, const Torg12 &note)
{
    const Values values = titleValues(note);
    place(page, kStatusPanel, 0, 0, values);
    double y = kTitleLinesTop;
    for (const TitleLine &line : kTitleLines) {
        const Cell cells[] = {text(185, y, 210, 15, line.label, 8, L, VC), field(400, y, 660, 15, line.field, 8, L, VC),
                              hline(400, y + 15, 660), text(1063, y, 40, 15, line.number, 7, C, VC)};
        place(page, cells, 0, 0, values);
        y += 15;
    }
}

// A totals row's values: the label and the three column sums as PrintedTotal formats them. The
// excise and rate cells print "X" from kTotals itself.
Values totalsOf(const PrintedSums &sums, const QString &label)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("withoutVat"), sums.withoutVat.text()},
            {QStringLiteral("vat"), sums.vat.text()},
            {QStringLiteral("total"), sums.total.text()}};
}

// Places the signature block with a as the top of the "Всего к оплате" row: first the shared part,
// then the sender's half at x 0 and the receiver's half shifted by kReceiverShift.
void placeSignatures(ReportPage &page, double a, const Torg12 &note, int sheets)
{
    const InvoiceRecord &inv = note.invoice;
    // The basis names the supply contract and adds " № " and the number, and " от " and the date,
    // only where these are not blank.
    QString basis = QStringLiteral("Договор поставки");
    if (!inv.contract.trimmed().isEmpty())
        basis += QStringLiteral(" № ") + inv.contract;
    if (!inv.contractDate.trimmed().isEmpty())
        basis += QStringLiteral(" от ") + inv.contractDate;
    // Sheets prints "1 листе" for one page and "N листах" for any other count.
    place(page, kSignatures, 0, a,
          {{QStringLiteral("sheets"),
            QStringLiteral("%1 %2").arg(sheets).arg(sheets == 1 ? QStringLiteral("листе") : QStringLiteral("листах"))},
           {QStringLiteral("director"), note.supplier.director},
           {QStringLiteral("bookKeeper"), note.supplier.bookKeeper},
           {QStringLiteral("basis"), basis}});
    const QString subjectLabel =
        QStringLiteral("Наименование экономического субъекта – составителя документа (в т.ч. комиссионера / агента)");
    // The sender's side is signed by the storage manager under the fixed position "Зав.складом",
    // and its composer is the supplier.
    place(page, kHalf, 0, a,
          {{QStringLiteral("handed"), QStringLiteral("Товар (груз) передал / услуги, результаты работ, права сдал")},
           {QStringLiteral("handedNo"), QStringLiteral("[10]")},
           {QStringLiteral("position"), QStringLiteral("Зав.складом")},
           {QStringLiteral("name"), note.supplier.storageManager},
           {QStringLiteral("dateLabel"), QStringLiteral("Дата отгрузки, передачи (сдачи)")},
           {QStringLiteral("date"), inv.shipment.trimmed().isEmpty() ? kBlankDate : inv.shipment},
           {QStringLiteral("dateNo"), QStringLiteral("[11]")},
           {QStringLiteral("other"), QStringLiteral("Иные сведения об отгрузке, передаче")},
           {QStringLiteral("otherNo"), QStringLiteral("[12]")},
           {QStringLiteral("otherCaption"),
            QStringLiteral("(ссылки на неотъемлемые приложения, сопутствующие документы, иные документы и т.п.)")},
           {QStringLiteral("responsibleNo"), QStringLiteral("[13]")},
           {QStringLiteral("subjectLabel"), subjectLabel},
           {QStringLiteral("subjectNo"), QStringLiteral("[14]")},
           {QStringLiteral("subject"), note.supplier.pname}});
    // The receiver's side leaves its position, name and date to be filled by hand and names the
    // pharmacy as composer, or nobody when none is chosen.
    place(page, kHalf, kReceiverShift, a,
          {{QStringLiteral("handed"), QStringLiteral("Товар (груз) получил / услуги, результаты работ, права принял")},
           {QStringLiteral("handedNo"), QStringLiteral("[15]")},
           {QStringLiteral("position"), QString()},
           {QStringLiteral("name"), QString()},
           {QStringLiteral("dateLabel"), QStringLiteral("Дата получения (приемки)")},
           {QStringLiteral("date"), kBlankDate},
           {QStringLiteral("dateNo"), QStringLiteral("[16]")},
           {QStringLiteral("other"), QStringLiteral("Иные сведения о получении, приемке")},
           {QStringLiteral("otherNo"), QStringLiteral("[17]")},
           {QStringLiteral("otherCaption"),
            QStringLiteral("(информация о наличии/отсутствии претензии; ссылки на неотъемлемые приложения, и другие "
                           "документы и т.п.)")},
           {QStringLiteral("responsibleNo"), QStringLiteral("[18]")},
           {QStringLiteral("subjectLabel"), QStringLiteral("Наименование экономического субъекта – составителя "
                                                           "документа")},
           {QStringLiteral("subjectNo"), QStringLiteral("[19]")},
           {QStringLiteral("subject"), note.pharmacy ? note.pharmacy->pname : QString()}});
}

}  // namespace

// The page loop must run before the closing block, because the closing block indexes d.pages by
// layout.closingPage and needs the sums of all rows.
Document buildUpd(const Torg12 &note)
{
    Document d;
    d.title = QStringLiteral("УПД ") + note.invoice.doc;
    // The layout gives each row's top, the page count, the closing page and the closing top for
    // this many lines.
    const Pagination layout = updPages(int(note.lines.size()));
    // pages[p] lists the indexes into note.lines that print on page p, in order.
    const QList<QList<int>> pages = rowsByPage(layout);
    PrintedSums all;
    for (int p = 0; p < layout.pageCount(); ++p) {
        ReportPage &page = d.addPage(true);
        // Only the first page carries the title block, which pushes its header down to
        // kFirstHeaderTop.
        if (p == 0) {
            placeTitle(page, note);
            placeHeader(page, kFirstHeaderTop);
        } else {
            // The caption's box ends at kRight, so right alignment puts "Лист N" flush with the
            // table's right edge; page index 1 prints "Лист 2".
            page.objects.append(textBox(kRight - 100, 20, 100, 15, QStringLiteral("Лист %1").arg(p + 1), 8, R));
            placeHeader(page, kLaterHeaderTop);
        }
        PrintedSums onPage;
        // The row number is the line's index plus one, so numbering continues across pages rather
        // than restarting on each.
        for (const int j : pages[p]) {
            const Torg12Line &line = note.lines[j];
            const PrintedLine printed = printedLine(line);
            placeRow(page, layout.rows[j].top,
                     {{QStringLiteral("code"), line.code},
                      {QStringLiteral("number"), QString::number(j + 1)},
                      {QStringLiteral("name"), line.name},
                      {QStringLiteral("kind"), QStringLiteral("--")},
                      {QStringLiteral("unitCode"), QString::fromUtf8(kPackOkei)},
                      {QStringLiteral("unit"), QString::fromUtf8(kPackUnit)},
                      {QStringLiteral("quantity"), line.quantity},
                      {QStringLiteral("price"), printed.priceProducer},
                      {QStringLiteral("withoutVat"), printed.sumWithoutVat},
                      {QStringLiteral("excise"), QStringLiteral("без акциза")},
                      {QStringLiteral("rate"), rateText(line.nds)},
                      {QStringLiteral("vat"), printed.vat},
                      {QStringLiteral("total"), printed.summ},
                      {QStringLiteral("countryCode"), countryCode(line.country)},
                      {QStringLiteral("country"), line.country},
                      {QStringLiteral("gtd"), line.gtd.trimmed().isEmpty() ? QStringLiteral("--") : line.gtd}});
            // onPage starts empty on every page and all never does, so "Итого по листу" covers
            // only this page's rows while "Всего к оплате" covers every row. A non-numeric
            // quantity or sum throws here, and no Document is returned.
            onPage.add(line, printed);
            all.add(line, printed);
        }
        // The page's totals row sits right below its last row, or at the layout's closing top on a
        // page without rows.
        const double totalsTop = pages[p].isEmpty() ? layout.closingTop : layout.rows[pages[p].last()].top + kRowHeight;
        place(page, kTotals, 0, totalsTop, totalsOf(onPage, QStringLiteral("Итого по листу")));
    }
    ReportPage &last = d.pages[layout.closingPage];
    // The grand total and the signatures start kPageTotalHeight below the closing top, the space a
    // page totals row takes there.
    const double a = layout.closingTop + kPageTotalHeight;
    place(last, kTotals, 0, a, totalsOf(all, QStringLiteral("Всего к оплате")));
    // The sheets count is the number of pages in the layout.
    placeSignatures(last, a, note, layout.pageCount());
    return d;
}

}  // namespace documents
