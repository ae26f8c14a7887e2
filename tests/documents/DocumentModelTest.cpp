/*
 * Unit tests for the document builders. Each test fills the fixture's tables or a plain struct,
 * runs the matching read function against the workspace's database and settings, and passes the
 * result to the build function. It then checks the resulting Document by the exact report
 * coordinates of its text boxes and rectangles. Because textsAt and hasText look objects up by
 * position or by text, moving any layout constant in a builder shows up here as a missing or wrong
 * key. The cases cover TORG-12 and UPD totals and paging, requisites lines, missing contractors,
 * pricing sheets, price tags, order printouts and import lists.
 */
#include "DocumentsFixture.h"
#include "documents/OrderPrintouts.h"
#include "documents/PriceTags.h"
#include "documents/PricingSheet.h"
#include "documents/Requisites.h"
#include "documents/Torg12.h"
#include "documents/Upd.h"

#include <QMap>

using namespace documents;

namespace {

// Texts of a page's text boxes that stand at `top`, by their left edge.
QMap<double, QString> textsAt(const ReportPage &page, double top)
{
    // Keyed by left edge, so a row reads column by column. Two boxes at the same left and top keep
    // only the later one, and an absent column reads back as an empty QString through value().
    QMap<double, QString> m;
    for (const ReportObject &o : page.objects)
        if (o.kind == ObjectKind::Text && o.top == top)
            m.insert(o.left, o.text);
    return m;
}

// Matches the whole text exactly on any page, for checks that care only that a caption or line is
// printed somewhere, not where.
bool hasText(const Document &d, const QString &text)
{
    for (const ReportPage &p : d.pages)
        for (const ReportObject &o : p.objects)
            if (o.kind == ObjectKind::Text && o.text == text)
                return true;
    return false;
}

class DocumentModelTest : public DocumentsFixture {};

TEST_F(DocumentModelTest, VatColumnsFollowTheRateAndEveryOtherRateIsStandard)
{
    // Every case stores all three rate buckets at once, and only `nds` varies. The expectations
    // show which bucket the builder reads: 10 picks SumWithNDS10/nds10 (11,00 and 1,10), 0 picks
    // summ0 with zero VAT, and 18, 20 and 22 all read SumWithNDS18/nds18.
    struct Case {
        int nds;
        const char *sumWithoutVat;
        const char *vat;
    } const cases[] = {
        {10, "11,00", "1,10"}, {18, "18,00", "1,80"}, {20, "18,00", "1,80"},
        {22, "18,00", "1,80"}, {0, "100,00", "0,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nds);
        // Both tables are cleared on each pass, so invoice N1 holds just this case's single line;
        // otherwise addLine would append a second line with the next nline.
        db().exec("DELETE FROM Bills");
        db().exec("DELETE FROM margin");
        addLine("N1", "1",
                {{"nds", c.nds},
                 {"nds10", 1.1},
                 {"SumWithNDS10", 11.0},
                 {"nds18", 1.8},
                 {"SumWithNDS18", 18.0},
                 {"summ0", 100.0}});
        const Document d = buildTorg12(readTorg12(db(), ws->settings(), "N1"));
        // Goods rows start at top 435. Columns 845, 895 and 935 carry the sum without VAT, the
        // rate and the VAT amount.
        const QMap<double, QString> row = textsAt(d.pages[0], 435);
        EXPECT_EQ(row.value(845), c.sumWithoutVat);
        EXPECT_EQ(row.value(895), QString::number(c.nds));  // the line's own rate
        EXPECT_EQ(row.value(935), c.vat);
        EXPECT_EQ(textsAt(d.pages[0], 465).value(935), c.vat);  // the VAT total
    }
}

TEST_F(DocumentModelTest, Torg12PrintsStoredTextsAndTotals)
{
    addContractor(1, "Вельдана", "ООО \"Вельдана\"");
    addInvoice("N7", 3);
    db().exec("UPDATE Bills SET price = 120, quantity = 3, summ = 0.1 WHERE code = '00002'");
    const Document d = buildTorg12(readTorg12(db(), ws->settings(), "N7"));
    // Two rows and their "Итого" on page 1; the third row moves on with the
    // footer, which would not fit under the second.
    ASSERT_EQ(d.pages.size(), 2);
    // Rows step 30 units from 435, so 465 is the second row.
    const QMap<double, QString> second = textsAt(d.pages[0], 465);
    EXPECT_EQ(second.value(20), "2");
    EXPECT_EQ(second.value(745), "3");
    EXPECT_EQ(second.value(975), "120,00");  // money with two decimals
    EXPECT_EQ(second.value(1025), "0,10");
    EXPECT_EQ(second.value(535), "уп.");
    EXPECT_EQ(second.value(575), "778");  // its OKEI code
    // Page 1 holds rows 1 and 2: quantity 2+3=5, sum without VAT 2×190,91=381,82, total
    // 210,00+0,10=210,10. Page 2 holds row 3: 2 and 210,00. The grand total adds both pages: 7 and
    // 420,10.
    struct Totals {
        int page;
        double top;
        const char *label, *quantity, *withoutVat, *vat, *total;
    } const totals[] = {
        {0, 495, "Итого", "5", "381,82", "38,18", "210,10"},
        {1, 145, "Итого", "2", "190,91", "19,09", "210,00"},
        {1, 165, "Всего :", "7", "572,73", "57,27", "420,10"},  // what column 11 prints: 3 x 190.91
    };
    for (const Totals &t : totals) {
        SCOPED_TRACE(t.label);
        const QMap<double, QString> row = textsAt(d.pages[t.page], t.top);
        // The label sits 2 units lower than the figures of its row, at left 645.
        EXPECT_EQ(textsAt(d.pages[t.page], t.top + 2).value(645), t.label);
        EXPECT_EQ(row.value(745), t.quantity);
        EXPECT_EQ(row.value(845), t.withoutVat);
        EXPECT_EQ(row.value(935), t.vat);
        EXPECT_EQ(row.value(1025), t.total);
    }
    // Only pages after the first carry a sheet number, at the top right.
    EXPECT_EQ(textsAt(d.pages[1], 20).value(975), "Лист 2");
    EXPECT_EQ(textsAt(d.pages[1], 165 + 25).value(500), "2");    // number of pages
    EXPECT_EQ(textsAt(d.pages[1], 165 + 40).value(160), "три");  // records
    EXPECT_EQ(textsAt(d.pages[1], 165 + 55).value(250), "Четыреста двадцать рублей 10 копеек");
    // The requisites line joins the contractor's full name, address, account, bank, correspondent
    // account and BIK as RequisitesLine formats them.
    EXPECT_TRUE(hasText(d, "ООО \"Вельдана\" г. Тверь, ул. Мира, 1, р/с № 40702810000000000001 в ПАО Банк, "
                           "К/С № 30101810000000000002 БИК 042809679"));
    EXPECT_EQ(textsAt(d.pages[1], 165 + 115).value(445), "Иванов И.И.");
    for (const char *caption : {"должность", "подпись", "расшифровка подписи"})
        EXPECT_TRUE(hasText(d, caption)) << caption;
}

// The УПД prints what the TORG-12 prints: the same totals, each line's rate;
// with no pharmacy chosen the buyer's lines stay empty.
TEST_F(DocumentModelTest, UpdPrintsTheTorg12sTotalsAndEachLinesRate)
{
    addContractor(1, "Вельдана", "ООО \"Вельдана\"");
    addInvoice("N8", 2);
    // A third line at 0% with a sum of 50 makes the totals 2×210+50=470,00 and puts both 10% and
    // 0% in the UPD's rate column.
    addLine("N8", "00003", {{"nds", 0}, {"nds10", 0.0}, {"SumWithNDS10", 0.0}, {"summ0", 50.0}, {"summ", 50.0}});
    const Torg12 note = readTorg12(db(), ws->settings(), "N8");
    const Document torg12 = buildTorg12(note), upd = buildUpd(note);
    ASSERT_EQ(upd.pages.size(), 2);
    EXPECT_EQ(upd.title, "УПД N8");
    EXPECT_TRUE(upd.pages[0].landscape);
    // Both documents print the grand total on page 2 at top 165. The UPD's columns 595, 750 and
    // 815 must equal the TORG-12's 845, 935 and 1025: without VAT, VAT and total.
    const QMap<double, QString> torg12All = textsAt(torg12.pages[1], 165), updAll = textsAt(upd.pages[1], 165);
    EXPECT_EQ(updAll.value(25), "Всего к оплате");
    EXPECT_EQ(updAll.value(595), torg12All.value(845));
    EXPECT_EQ(updAll.value(750), torg12All.value(935));
    EXPECT_EQ(updAll.value(815), torg12All.value(1025));
    EXPECT_EQ(updAll.value(815), "470,00");
    // The UPD's first goods row is at top 330, with the rate at left 710.
    EXPECT_EQ(textsAt(upd.pages[0], 330).value(710), "10%");
    // Top 115 on page 2 is the third line, the one at 0%.
    const QMap<double, QString> zeroRate = textsAt(upd.pages[1], 115);
    EXPECT_EQ(zeroRate.value(710), "0%");
    EXPECT_EQ(zeroRate.value(750), "0,00");
    EXPECT_EQ(zeroRate.value(595), "50,00");
    EXPECT_EQ(textsAt(upd.pages[1], 145).value(25), "Итого по листу");
    EXPECT_EQ(textsAt(upd.pages[1], 20).value(1003), "Лист 2");
    EXPECT_EQ(textsAt(upd.pages[0], 67).value(400), "ООО \"Вельдана\"");  // the seller
    // ClientInfoClient is never set in this test, so the buyer's field at 172/400 is empty.
    EXPECT_EQ(textsAt(upd.pages[0], 172).value(400), "");                 // no buyer chosen
}

TEST_F(DocumentModelTest, RequisitesLineKeepsSeparatorsOfEmptyColumns)
{
    Contractor c;
    // An empty Contractor still yields every separator and label, so the line keeps one shape
    // whatever columns are missing.
    EXPECT_EQ(RequisitesLine(c), " , р/с №  в , К/С №  БИК ");
    c.pname = "ООО \"Аптека\"";
    c.bik = "044525225";
    EXPECT_EQ(RequisitesLine(c), "ООО \"Аптека\" , р/с №  в , К/С №  БИК 044525225");
}

TEST_F(DocumentModelTest, MissingContractorsPrintEmptyFieldsAndNoPharmacyMeansNoConsignee)
{
    // The supplier name matches no contractor row, so the seller's field must equal RequisitesLine
    // of an empty Contractor.
    addInvoice("N2", 1, "Неизвестный поставщик");
    const QString empty = RequisitesLine({});
    // Counts text boxes at left 150 and top 125 or 215, the two places where the TORG-12 puts the
    // pharmacy.
    auto pharmacyBoxes = [](const Document &d) {
        int n = 0;
        for (const ReportObject &o : d.pages[0].objects)
            n += o.kind == ObjectKind::Text && o.left == 150 && (o.top == 125 || o.top == 215);
        return n;
    };
    Document d = buildTorg12(readTorg12(db(), ws->settings(), "N2"));
    EXPECT_EQ(textsAt(d.pages[0], 75).value(150), empty);
    EXPECT_EQ(pharmacyBoxes(d), 0);
    // The footer is a space, the distributor line, " отв. " and the storage manager. With no
    // setting and no contractor, only "  отв. " remains.
    EXPECT_EQ(textsAt(d.pages[0], 485 + 5).value(20), "  отв. ");

    ws->settings().setInt(cfg::ClientInfoClient, 5);  // a choice with no row behind it
    d = buildTorg12(readTorg12(db(), ws->settings(), "N2"));
    // Any client id turns both pharmacy boxes on, even one that matches no contractor row. They
    // then hold the empty requisites line.
    EXPECT_EQ(pharmacyBoxes(d), 2);
    EXPECT_EQ(textsAt(d.pages[0], 125).value(150), empty);

    // No list record at all: empty fields, not a failure.
    d = buildTorg12(readTorg12(db(), ws->settings(), "нет такой"));
    // An unknown invoice number still builds a one-page form, and the field at 330/530 comes out
    // empty.
    EXPECT_EQ(d.pages.size(), 1);
    EXPECT_EQ(textsAt(d.pages[0], 330).value(530), "");
}

TEST_F(DocumentModelTest, Torg12FooterCarriesTheDistributorSettings)
{
    // The fourth argument sets the contractor's storage manager, which the footer appends after "
    // отв. ".
    addContractor(1, "Вельдана", "ООО \"Вельдана\"", "Кузнецова");
    addInvoice("N3", 11);
    ws->settings().setText(cfg::DistributorOkpo, "12345678");
    ws->settings().setText(cfg::DistributorLine, "ООО \"Вельдана\", Тверь, т. 555-55-55");
    const Document d = buildTorg12(readTorg12(db(), ws->settings(), "N3"));
    ASSERT_EQ(d.pages.size(), 2);
    // The OKPO setting lands in the header's code column at 105/1020.
    EXPECT_EQ(textsAt(d.pages[0], 105).value(1020), "12345678");
    // Page 2 puts its first goods row at 115, so with eleven lines, rows 1–10 stay on page 1 and
    // row 11 carries on alone.
    EXPECT_EQ(textsAt(d.pages[1], 115).value(20), "11");  // row numbers run on
    EXPECT_EQ(textsAt(d.pages[1], 170).value(20), " ООО \"Вельдана\", Тверь, т. 555-55-55 отв. Кузнецова");
    EXPECT_EQ(textsAt(d.pages[1], 190).value(500), "2");
    EXPECT_EQ(textsAt(d.pages[1], 40).value(20), "№ п/п");  // the header on every page
}

TEST_F(DocumentModelTest, PricingSheetRowsTotalsAndSignatures)
{
    addContractor(1, "Вельдана", "ООО \"Вельдана\"");
    addContractor(2, "Аптека", "ООО \"Аптека №1\"", "Морозова");
    addInvoice("N4", 2);
    db().exec("UPDATE Bills SET jnvl = 0 WHERE code = '00002'");
    Document d = buildPricingSheet(readPricingSheet(db(), ws->settings(), "N4"));
    ASSERT_EQ(d.pages.size(), 1);
    // Pricing rows start at 460 and step 30. Column 945 prints the margin row's stored retail text
    // and 885 its stored percent.
    const QMap<double, QString> first = textsAt(d.pages[0], 460);
    EXPECT_EQ(first.value(755), "ДА");
    EXPECT_EQ(first.value(945), "126,00");  // the pricing row's stored text
    EXPECT_EQ(first.value(885), "20");
    EXPECT_EQ(textsAt(d.pages[0], 490).value(755), "НЕТ");
    // Top 520 is the totals row after two lines: 84,00 and 504,00 are twice the fixture's profit
    // 42,00 and income 252,00.
    EXPECT_EQ(textsAt(d.pages[0], 520).value(1005), "84,00");
    EXPECT_EQ(textsAt(d.pages[0], 520).value(1055), "504,00");
    EXPECT_FALSE(textsAt(d.pages[0], 580).contains(100));  // no pharmacy: no "Принял"
    EXPECT_EQ(textsAt(d.pages[0], 580).value(655), "Отпустил:______________ ");

    // Choosing contractor 2 adds its storage manager after "Принял:".
    ws->settings().setInt(cfg::ClientInfoClient, 2);
    d = buildPricingSheet(readPricingSheet(db(), ws->settings(), "N4"));
    EXPECT_EQ(textsAt(d.pages[0], 580).value(100), "Принял:______________ Морозова");

    // An invoice with no rows moves the signature line up by two rows, from 580 to 520.
    d = buildPricingSheet(readPricingSheet(db(), ws->settings(), "пустая"));
    EXPECT_EQ(textsAt(d.pages[0], 520).value(100), "Принял:______________ Морозова");  // below the totals
}

TEST_F(DocumentModelTest, PriceTagsByCountOnFortyTagPages)
{
    // Each entry is one line's tag count, and a line with 0 adds none. A page holds 40 tags, so
    // 39+0+2=41 tags need two pages, and no tags still yield one page.
    struct Case {
        QList<int> counts;
        int pages;
        int tags;
    } const cases[] = {
        {{}, 1, 0}, {{0, 0}, 1, 0}, {{1}, 1, 1}, {{40}, 1, 40}, {{39, 0, 2}, 2, 41}, {{80}, 2, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tags);
        PriceTags tags{"Аптека", "N5", "01.12.2026", {}};
        for (int n : c.counts)
            tags.lines.append({"Товар", "120", "Завод", "Россия", "01.2028", n});
        const Document d = buildPriceTags(tags);
        EXPECT_EQ(d.pages.size(), c.pages);
        int rects = 0;
        for (const ReportPage &p : d.pages) {
            EXPECT_FALSE(p.landscape);
            for (const ReportObject &o : p.objects)
                rects += o.kind == ObjectKind::Rectangle;
        }
        EXPECT_EQ(rects, c.tags);
    }
}

TEST_F(DocumentModelTest, PriceTagTexts)
{
    addInvoice("N6", 3);
    db().exec("UPDATE Bills SET cennik_counts = 2 WHERE code = '00001'");
    db().exec("UPDATE Bills SET cennik_counts = 0 WHERE code = '00002'");
    db().exec("UPDATE Bills SET cennik_counts = 4 WHERE code = '00003'");
    db().exec("UPDATE margin SET price = 120.0 WHERE code = '00003'");
    // The shop name at the top of each tag comes from config.pname, not from the contractors
    // table.
    db().exec("UPDATE config SET pname = 'ООО \"Аптека №1\"'");
    const Document d = buildPriceTags(readPriceTags(db(), "N6", "01.12.2026"));
    ASSERT_EQ(d.pages.size(), 1);
    QList<QPointF> corners;
    for (const ReportObject &o : d.pages[0].objects)
        if (o.kind == ObjectKind::Rectangle)
            corners << QPointF(o.left, o.top);
    EXPECT_EQ(corners, (QList<QPointF>{{20, 20}, {155, 20}, {290, 20}, {425, 20}, {560, 20}, {20, 150}}));
    const QMap<double, QString> first = textsAt(d.pages[0], 20 + 40);
    EXPECT_EQ(first.value(20), "126,00 Руб.");
    EXPECT_EQ(first.value(290), "120,00 Руб.");  // money with two decimals
    // The manufacturer's square-bracketed country is printed in parentheses.
    EXPECT_EQ(textsAt(d.pages[0], 20 + 60).value(20), "Байер (Германия)");
    EXPECT_EQ(textsAt(d.pages[0], 20).value(20), "ООО \"Аптека №1\"");
    EXPECT_EQ(textsAt(d.pages[0], 20 + 94).value(20), "Страна: Германия");
    EXPECT_EQ(textsAt(d.pages[0], 20 + 104).value(20), "годен до: 01.06.2027");
    EXPECT_EQ(textsAt(d.pages[0], 20 + 114).value(20), "N6 от 01.12.2026");
}

TEST_F(DocumentModelTest, CurrentOrderListsEveryLineWhateverTheGroups)
{
    // Odd codes go to group 1 and even ones to group 2, yet the printout lists all 26 lines in one
    // run. Each line is 2 units for 21, so the totals are 52 and 26×21=546,00.
    for (int i = 1; i <= 26; ++i) {
        const QString code = QString::number(i);
        db().exec("INSERT INTO price (code, name, price, ExpirationDate, balance, gr) VALUES (:c, :n, '10,5', '2027',"
                  " '100', :g)",
                  {{"c", code}, {"n", QString::asprintf("Товар %02d", i)}, {"g", i % 2 ? "1" : "2"}});
        db().exec("INSERT INTO ordernow (code, quantity, summ) VALUES (:c, 2, 21)", {{"c", code}});
    }
    // An order line whose code has no price row: its quantity 5 and sum 50 do not reach the totals
    // of 52 and 546,00.
    db().exec("INSERT INTO ordernow (code, quantity, summ) VALUES ('не в прайсе', 5, 50)");
    const Document d = buildCurrentOrder(readCurrentOrder(db(), QDate(2026, 12, 15)));
    // Rows run from 250 on page 1, 25 to the page. Page 2 puts row 26 at 80 and the totals 30
    // lower, at 110.
    ASSERT_EQ(d.pages.size(), 2);
    EXPECT_EQ(textsAt(d.pages[0], 100).value(30), "Формирование заказа от 15.12.2026");
    EXPECT_EQ(textsAt(d.pages[0], 250).value(60), "Товар 01");
    EXPECT_EQ(textsAt(d.pages[1], 80).value(30), "26");
    const QMap<double, QString> totals = textsAt(d.pages[1], 110);
    EXPECT_EQ(totals.value(660), "52");
    EXPECT_EQ(totals.value(720), "546,00");
}

TEST_F(DocumentModelTest, SentOrderTitleAndTotalFromTheHistory)
{
    // The title date and the total 1234,50 come from this history record, not from adding up the
    // 11 lines, which would give 11×10,5=115,50.
    db().exec("INSERT INTO orderlist (id, OrderDate, OrderTime, quantity, summ, status) VALUES (7, '2026-12-14',"
              " '10:00:00', 11, 1234.5, 'Принят!')");
    for (int i = 1; i <= 11; ++i)
        db().exec("INSERT INTO orders (id, Code, Name, Price, quantity, summ) VALUES (7, :c, :n, '10,5', 1, 10.5)",
                  {{"c", QString::number(i)}, {"n", "Товар " + QString::number(i)}});
    const Document d = buildSentOrder(readSentOrder(db(), 7));
    ASSERT_EQ(d.pages.size(), 2);
    EXPECT_EQ(textsAt(d.pages[0], 100).value(30), "Заявка от 14.12.2026");
    // Rows start at 245 and step 30, so 245+270 is the tenth. The eleventh opens page 2 at 75, and
    // the total follows at 105.
    EXPECT_EQ(textsAt(d.pages[0], 245 + 270).value(60), "Товар 10");
    EXPECT_EQ(textsAt(d.pages[1], 75).value(60), "Товар 11");
    EXPECT_EQ(textsAt(d.pages[1], 105).value(650), "1234,50");

    // No history record has id 0, yet a one-page document is still built.
    const Document none = buildSentOrder(readSentOrder(db(), 0));
    EXPECT_EQ(none.pages.size(), 1);
}

}  // namespace

// Page 1 has its heading at 200 and rows from 250, 30 apart, fitting 25 rows. Later pages repeat
// the heading at 30 and put rows from 80, 31 to a page. So 60 lines split 25+31+4, and "Товар 60"
// is the fourth row on page 3.
TEST_F(DocumentModelTest, GuidedImportListsTakeTwentyFiveRowsThenThirtyOne)
{
    QList<ImportListLine> lines;
    // Each line has a distinct name, a distinct bar code and its own number as the count, which is
    // printed at left 690.
    for (int i = 1; i <= 60; ++i)
        lines.append({QStringLiteral("Товар %1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("46000000000%1").arg(i), QString::number(i)});
    const Document d = buildImportList(QStringLiteral("Отказы по заказу от "), QDate(2026, 12, 15), lines);
    ASSERT_EQ(d.pages.size(), 3);
    EXPECT_EQ(textsAt(d.pages[0], 100).value(30), "Отказы по заказу от 15.12.2026");
    EXPECT_EQ(textsAt(d.pages[0], 200).value(460), "ШтрихКод");
    EXPECT_EQ(textsAt(d.pages[0], 250).value(30), "Товар 01");
    EXPECT_EQ(textsAt(d.pages[0], 250 + 24 * 30).value(30), "Товар 25");
    EXPECT_EQ(textsAt(d.pages[1], 30).value(30), "Наименование");  // the heading again
    EXPECT_EQ(textsAt(d.pages[1], 80).value(30), "Товар 26");
    EXPECT_EQ(textsAt(d.pages[2], 80 + 3 * 30).value(30), "Товар 60");
    EXPECT_EQ(textsAt(d.pages[2], 80 + 3 * 30).value(690), "60");

    // The no-bar-code list has no bar codes: that column stays empty.
    const Document noEan = buildImportList(QStringLiteral("Товары без штрих-кода "), QDate(2026, 12, 15),
                                           {{QStringLiteral("Бинт"), QString(), QStringLiteral("2")}});
    ASSERT_EQ(noEan.pages.size(), 1);
    EXPECT_EQ(textsAt(noEan.pages[0], 250).value(30), "Бинт");
    EXPECT_EQ(textsAt(noEan.pages[0], 250).value(460), "");
}
