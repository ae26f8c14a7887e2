/*
 * End-to-end tests that run the client binary's print command as a separate process on the
 * fixture's data directory. They read the PDF it writes back with the command-line tools pdfinfo,
 * pdftotext, pdffonts, pdfimages, pdftoppm and zbarimg. The helpers turn a PDF into a page count,
 * per-page text or the text inside one cell, so expectations can be compared with the document
 * model or with sums taken from the database. DemoInvoicePdfTest first imports a generated 31-line
 * invoice through the real importer. Exit code 2 marks a usage error, and 1 an invoice number that
 * does not exist.
 */
#include "DocumentsFixture.h"
#include "documents/PriceTags.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "documents/AmountInWords.h"
#include "documents/Torg12.h"
#include "demo/InvoiceGenerator.h"
#include "invoices/InvoiceImport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

class DocumentsPdfTest : public DocumentsFixture {
protected:
    // Runs the client's print command on the fixture's data directory from `cwd`.
    int client(const QStringList &args, const QString &cwd) { return command(QStringList{"print"} + args, cwd); }
    int command(const QStringList &args, const QString &cwd)
    {
        // The data directory goes ahead of the caller's arguments, while the working directory is
        // `out`, so a relative --pdf path lands in `out`. stdout and stderr are joined so a failed
        // assertion can print both.
        QProcess p;
        p.setWorkingDirectory(cwd);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");  // the command needs no display of its own
        p.setProcessEnvironment(env);
        p.start(VELDANA_CLIENT_BINARY, QStringList{"--data-dir", dir.path()} + args);
        p.waitForFinished(120000);
        output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
    // Returns only standard output, after waiting up to a minute.
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Parses the "Pages:" line of pdfinfo's report, and returns -1 when there is none, e.g. when
    // the file was not written.
    static int pages(const QString &pdf)
    {
        const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    TempDataDir out;  // where the user runs the command from
    QString output;
};

TEST_F(DocumentsPdfTest, Torg12WrittenWhereTheUserRunsTheCommand)
{
    addContractor(1, "Вельдана", "ООО \"Вельдана\"");
    addInvoice("ВЛ-000123", 12);
    // Twelve lines at 210 each make a two-page TORG-12.
    ASSERT_EQ(client({"torg12", "ВЛ-000123", "--pdf", "torg12.pdf"}, out.path()), 0) << output.toStdString();
    const QString pdf = out.file("torg12.pdf");
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("ТОВАРНАЯ НАКЛАДНАЯ"));
    EXPECT_TRUE(text.contains("ВЛ-000123"));
    EXPECT_TRUE(text.contains("Аспирин Кардио табл. 100мг №28 00012"));
    EXPECT_TRUE(text.contains("2520")) << "the total with VAT";  // 12 x 210
    EXPECT_TRUE(text.contains("ООО \"Вельдана\""));
    // Tying the file's page count to the model's ties the printed PDF to the same pagination the
    // unit tests check.
    EXPECT_EQ(pages(pdf), documents::buildTorg12(documents::readTorg12(db(), ws->settings(), "ВЛ-000123")).pages.size());
    EXPECT_EQ(pages(pdf), 2);

    const QString fonts = run("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    // pdffonts prints two heading lines, then one row per font. The fifth field from the end is
    // the "emb" flag, counted from the end because a font's type can contain spaces. It must say
    // yes for every font.
    for (const QString &line : fonts.split('\n').mid(2, -1)) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cols = line.simplified().split(' ');
        ASSERT_GE(cols.size(), 5);
        EXPECT_EQ(cols[cols.size() - 5], "yes") << "embedded: " << line.toStdString();
    }
}

TEST_F(DocumentsPdfTest, EveryKindPrintsWithItsPageCount)
{
    addContractor(1, "Вельдана", "ООО \"Вельдана\"");
    addInvoice("N1", 9);
    db().exec("UPDATE Bills SET cennik_counts = 5");  // 45 tags: two pages
    db().exec("INSERT INTO price (code, name, price, ExpirationDate, balance) VALUES ('1', 'Цитрамон П', '10,5',"
              " '2027', '100')");
    db().exec("INSERT INTO ordernow (code, quantity, summ) VALUES ('1', 3, 31.5)");
    db().exec("INSERT INTO orderlist (id, OrderDate, quantity, summ) VALUES (4, '2026-12-14', 1, 31.5)");
    db().exec("INSERT INTO orders (id, Code, Name, Price, quantity, summ) VALUES (4, '1', 'Цитрамон П', '10,5', 3,"
              " 31.5)");
    // Nine lines take two pages on the pricing sheet, and one order line fits on one page.
    struct Case {
        QStringList args;
        int pages;
        const char *text;
    } const cases[] = {
        {{"pricing-sheet", "N1"}, 2, "РАСЦЕНКА ТОВАРНОЙ НАКЛАДНОЙ"},
        {{"price-tags", "N1"}, 2, "126,00 Руб."},
        {{"order"}, 1, "Формирование заказа от"},
        {{"sent-order", "4"}, 1, "Заявка от 14.12.2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_EQ(client(c.args + QStringList{"--pdf", "doc.pdf"}, out.path()), 0) << output.toStdString();
        EXPECT_EQ(pages(out.file("doc.pdf")), c.pages);
        EXPECT_TRUE(run("pdftotext", {out.file("doc.pdf"), "-"}).contains(QString::fromUtf8(c.text)));
    }
}

// The text pdftotext finds inside a box of the first page (report units),
// blanks and line breaks dropped.
QString textIn(const QString &pdf, const QRectF &box)
{
    QProcess p;
    p.start("pdftotext", {"-r", "96", "-f", "1", "-l", "1", "-x", QString::number(int(box.left())), "-y",
                          QString::number(int(box.top())), "-W", QString::number(int(box.width())), "-H",
                          QString::number(int(box.height())), pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression("\\s"));
}

TEST_F(DocumentsPdfTest, LongNamesAndSeriesPrintWhole)
{
    const QString name = "Амоксициллин + Клавулановая кислота Экспресс таблетки диспергируемые 875 мг + 125 мг № 14"
                         " в блистерах, упаковка картонная";
    const QString series = "SER1234567890ABCDEFGHI";
    ASSERT_EQ(name.size(), 121);
    addContractor(1, "Вельдана", "ООО \"Вельдана\"");
    addInvoice("N1", 1);
    db().exec("UPDATE Bills SET name = :n, serial = :s, manufacturer = 'Гедеон Рихтер-Рус ЗАО для ОАО Фармацевтический"
              " завод Эгис [Венгрия]'",
              {{"n", name}, {"s", series}});
    db().exec("INSERT INTO price (code, name, price, ExpirationDate, balance) VALUES ('1', :n, '10,5', '2027', '100')",
              {{"n", name}});
    db().exec("INSERT INTO ordernow (code, quantity, summ) VALUES ('1', 3, 31.5)");
    db().exec("INSERT INTO orderlist (id, OrderDate, quantity, summ) VALUES (4, '2026-12-14', 1, 31.5)");
    db().exec("INSERT INTO orders (id, Code, Name, Price, quantity, summ) VALUES (4, '1', :n, '10,5', 3, 31.5)",
              {{"n", name}});
    // Spaces are dropped because textIn strips all whitespace, so a name wrapped over several
    // lines still matches.
    const QString whole = QString(name).remove(' ');
    struct Case {
        QStringList args;
        QRectF box;  // the cell as the model places it
        QString text;
    } const cases[] = {
        {{"torg12", "N1"}, {45, 435, 410, 30}, whole},
        {{"pricing-sheet", "N1"}, {45, 460, 310, 30}, whole},
        {{"pricing-sheet", "N1"}, {645, 460, 60, 30}, series},
        {{"price-tags", "N1"}, {20, 33, 130, 60}, whole},
        {{"order"}, {60, 250, 480, 30}, whole},
        {{"sent-order", "4"}, {60, 245, 430, 30}, whole},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_EQ(client(c.args + QStringList{"--pdf", "doc.pdf"}, out.path()), 0) << output.toStdString();
        const QString found = textIn(out.file("doc.pdf"), c.box);
        EXPECT_TRUE(found.contains(c.text)) << found.toStdString();
    }
}

TEST_F(DocumentsPdfTest, TheServersCommandSetsTheDistributorOnTheNote)
{
    // The servers command writes both distributor settings into the same data directory and echoes
    // them, and the TORG-12 printed afterwards reads them back.
    ASSERT_EQ(command({"servers", "DistributorOkpo=87654321", "DistributorLine=ООО \"Поставщик\", тел. 555-55-55"},
                      out.path()),
              0)
        << output.toStdString();
    EXPECT_TRUE(output.contains("DistributorOkpo=87654321")) << output.toStdString();
    addContractor(1, "Вельдана", "ООО \"Вельдана\"", "Кузнецова");
    addInvoice("N1", 2);
    ASSERT_EQ(client({"torg12", "N1", "--pdf", "t.pdf"}, out.path()), 0) << output.toStdString();
    const QString text = run("pdftotext", {out.file("t.pdf"), "-"}).simplified();
    EXPECT_TRUE(text.contains("87654321")) << text.toStdString();
    EXPECT_TRUE(text.contains("ООО \"Поставщик\", тел. 555-55-55 отв. Кузнецова")) << text.toStdString();
    EXPECT_TRUE(text.contains("420,00")) << "money with two decimals";
}

// The demo distributor's 31-line invoice, imported as "Получить накладные"
// stores it, for a pharmacy chosen among the contractors.
class DemoInvoicePdfTest : public DocumentsPdfTest {
protected:
    // Contractor 2 is chosen as the pharmacy, so the UPD names a buyer. The invoice file is
    // written as Windows-1251 text with CRLF line ends and read back through the real importer,
    // with no prompts shown.
    void SetUp() override
    {
        DocumentsPdfTest::SetUp();
        addContractor(1, "Вельдана", "ООО \"Вельдана\"");
        addContractor(2, "Аптека", "ООО \"Аптека Демо\"");
        ws->settings().setInt(cfg::ClientInfoClient, 2);
        const invoices::InvoiceHeader h{"ВФ-01482", QDate(2026, 12, 13), "Д-114/25", QDate(2025, 1, 9), "Вельдана",
                                        "Центральный филиал"};
        const QStringList lines = invoices::GenerateInvoiceLines(h, price::generatePriceLines(3000), 31, 7);
        out.write("VF2601482.DEMO01_1", text::encode(text::joinCrLf(lines), Encoding::Windows1251));
        SilentInteraction silent;
        invoices::ImportInvoiceFile(db(), out.file("VF2601482.DEMO01_1"), silent);
        // The lines as the documents order them, by name.
        QSqlQuery q = db().exec("SELECT code, summ, nds, nds10, nds18 FROM Bills WHERE doc = 'ВФ-01482'"
                                " ORDER BY name, nline");
        // Keeps each row's code, its sum with VAT in kopecks and its rate as text. The VAT is
        // taken from nds10 when the rate is 10 and from nds18 otherwise, also rounded to kopecks
        // so sums compare exactly.
        while (q.next())
            rows.append({q.value(0).toString(), qRound64(q.value(1).toDouble() * 100), q.value(2).toString(),
                         qRound64(q.value(q.value(2).toInt() == 10 ? 3 : 4).toDouble() * 100)});
        ASSERT_EQ(rows.size(), 31);
    }
    // 42010 kopecks format as "420,10", the form the documents print.
    static QString money(qint64 kopecks) { return QString::asprintf("%lld,%02lld", kopecks / 100, kopecks % 100); }
    // The sum with VAT of rows first..last (from 1).
    qint64 sumOf(int first, int last) const
    {
        qint64 sum = 0;
        for (int j = first; j <= last; ++j)
            sum += rows[j - 1].summ;
        return sum;
    }
    // The text of each page of the PDF, laid out as on paper.
    QStringList pageTexts(const QString &pdf) const
    {
        QStringList texts;
        // Each page is extracted on its own, so lineWith searches just that page.
        for (int p = 1; p <= pages(pdf); ++p)
            texts << run("pdftotext", {"-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
        return texts;
    }
    // Returns the first line that contains `what`, or an empty string.
    static QString lineWith(const QString &page, const QString &what)
    {
        for (const QString &line : page.split('\n'))
            if (line.contains(what))
                return line;
        return {};
    }

    struct Row {
        QString code;
        qint64 summ;
        QString nds;
        qint64 vat;
    };
    QList<Row> rows;
};

// Each page's "Итого" adds up that page's rows; the last page carries the
// invoice's total, in figures and in words.
TEST_F(DemoInvoicePdfTest, Torg12PageTotalsAndTheSumInWords)
{
    ASSERT_EQ(client({"torg12", "ВФ-01482", "--pdf", "torg12.pdf"}, out.path()), 0) << output.toStdString();
    const QStringList pages = pageTexts(out.file("torg12.pdf"));
    ASSERT_EQ(pages.size(), 3);
    // The TORG-12 holds rows 1–10 on page 1 and 20 rows on page 2, and row 31 goes with the footer
    // to page 3.
    const std::pair<int, int> rowsOfPage[] = {{1, 10}, {11, 30}, {31, 31}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QString itogo = lineWith(pages[p], "Итого");
        EXPECT_TRUE(itogo.contains(money(sumOf(rowsOfPage[p].first, rowsOfPage[p].second)))) << itogo.toStdString();
        // Only pages after the first print "Лист N".
        EXPECT_EQ(pages[p].contains(QStringLiteral("Лист %1").arg(p + 1)), p > 0);
    }
    const qint64 total = sumOf(1, 31);
    EXPECT_TRUE(lineWith(pages[2], "Всего :").contains(money(total))) << pages[2].toStdString();
    const QString inWords = lineWith(pages[2], "Всего отпущено на сумму:").simplified();
    // amountInWords is given the total in kopecks, the same figure checked in numbers above.
    EXPECT_TRUE(inWords.contains(documents::amountInWords(total))) << inWords.toStdString();
    EXPECT_TRUE(inWords.contains(QStringLiteral(" рубл"))) << inWords.toStdString();
    // The record count is printed in words: 31 lines.
    EXPECT_TRUE(lineWith(pages[2], "и содержит").contains("тридцать один"));
    EXPECT_TRUE(lineWith(pages[0], "уп.").contains("778")) << "the OKEI code of a pack";
}

// The УПД of the same invoice: the same totals, each line's rate and VAT.
TEST_F(DemoInvoicePdfTest, UpdCarriesEachLinesVatAndTheSameTotals)
{
    ASSERT_EQ(client({"upd", "ВФ-01482", "--pdf", "upd.pdf"}, out.path()), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("страниц: 3")) << output.toStdString();
    const QStringList pages = pageTexts(out.file("upd.pdf"));
    ASSERT_EQ(pages.size(), 3);
    const QString first = pages[0].simplified();
    for (const char *text : {"Универсальный передаточный документ", "Счет-фактура № ВФ-01482 от 13.12.2026",
                             "Статус: 1", "Продавец: ООО \"Вельдана\"", "Покупатель: ООО \"Аптека Демо\"",
                             "Российский рубль, 643", "№ п/п 1-31"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(text))) << text;
    // The UPD fits 14 rows on page 1 and 16 on page 2, and row 31 goes with the totals to page 3.
    const std::pair<int, int> rowsOfPage[] = {{1, 14}, {15, 30}, {31, 31}};
    int ten = 0, standard = 0;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        for (int j = rowsOfPage[p].first; j <= rowsOfPage[p].second; ++j) {
            const Row &r = rows[j - 1];
            // The code is padded with spaces so it matches a whole cell, not part of a longer
            // number.
            const QString line = lineWith(pages[p], " " + r.code + " ");
            EXPECT_TRUE(line.contains(" " + r.nds + "% ")) << line.toStdString();
            EXPECT_TRUE(line.contains(" " + money(r.vat) + " ")) << r.vat << line.toStdString();
            EXPECT_TRUE(line.contains(" " + money(r.summ))) << line.toStdString();
            EXPECT_TRUE(line.contains("без акциза")) << line.toStdString();
            (r.nds == "10" ? ten : standard) += 1;
        }
        const QString itogo = lineWith(pages[p], "Итого по листу");
        EXPECT_TRUE(itogo.contains(money(sumOf(rowsOfPage[p].first, rowsOfPage[p].second)))) << itogo.toStdString();
        EXPECT_EQ(pages[p].contains(QStringLiteral("Лист %1").arg(p + 1)), p > 0);
    }
    EXPECT_GT(ten, 0);
    EXPECT_GT(standard, 0) << "the demo's goods carry both rates";
    qint64 vat = 0;
    for (const Row &r : rows)
        vat += r.vat;
    const QString all = lineWith(pages[2], "Всего к оплате");
    EXPECT_TRUE(all.contains(money(sumOf(1, 31)))) << all.toStdString();
    EXPECT_TRUE(all.contains(money(vat))) << all.toStdString();
    EXPECT_TRUE(pages[2].contains("Договор поставки № Д-114/25 от 09.01.2025"));
}

TEST_F(DocumentsPdfTest, UsageErrors)
{
    // In order: torg12 without an invoice, order with an extra argument, an unknown kind, a
    // non-numeric sent-order id, no --pdf, and upd without an invoice. Each one exits with 2.
    EXPECT_EQ(client({"torg12", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"order", "N1", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"invoice", "N1", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"sent-order", "x", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"torg12", "N1"}, out.path()), 2);
    EXPECT_EQ(client({"upd", "--pdf", "a.pdf"}, out.path()), 2);
    // A mistyped invoice number is an error, not an empty form.
    for (const char *kind : {"torg12", "upd", "pricing-sheet", "price-tags"})
        EXPECT_EQ(client({kind, "НЕТ-ТАКОЙ", "--pdf", "a.pdf"}, out.path()), 1) << kind;
    // No failing run leaves a.pdf behind.
    EXPECT_FALSE(QFile::exists(out.file("a.pdf")));
}

}  // namespace

namespace {

// A till scanner's view: the tags' first page printed at 300 dpi, read by zbar.
TEST_F(DocumentsPdfTest, TagBarcodesScanBackAndAWrongCheckDigitPrintsNone)
{
    addContractor(1, "Вельдана", "ООО \"Вельдана\"");
    addInvoice("N1", 3);
    db().exec("UPDATE Bills SET ean = '4006381333931' WHERE code = '00001'");
    db().exec("UPDATE Bills SET ean = '4006381333932' WHERE code = '00002'");  // wrong check digit
    db().exec("UPDATE Bills SET ean = ' 5901234123457 ', jnvl = 0 WHERE code = '00003'");
    for (const char *size : {"5x8", "3x8"}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(client({"price-tags", "N1", "--pdf", "tags.pdf", "--tag-size", size}, out.path()), 0)
            << output.toStdString();
        // The bars are drawn, not pasted in as a picture.
        EXPECT_EQ(run("pdfimages", {"-list", out.file("tags.pdf")}).trimmed().split('\n').size(), 2);
        EXPECT_TRUE(run("pdftotext", {out.file("tags.pdf"), "-"}).contains("ЖНВЛП"));
        QProcess::execute("pdftoppm", {"-r", "300", "-gray", "-f", "1", "-l", "1", out.file("tags.pdf"),
                                       out.file("page")});
        // pdftoppm with -gray writes .pgm files named after the given prefix. Each one is removed
        // after its pass, so the next size reads its own page.
        const QString png = QDir(out.path()).entryList({"page*.pgm"}).value(0);
        ASSERT_FALSE(png.isEmpty());
        QStringList codes = run("zbarimg", {"-q", "--raw", out.file(png)}).split('\n', Qt::SkipEmptyParts);
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"4006381333931", "5901234123457"}));
        QFile::remove(out.file(png));
    }
    // An unknown tag size, and --tag-size given for a TORG-12, are both usage errors.
    EXPECT_EQ(client({"price-tags", "N1", "--pdf", "tags.pdf", "--tag-size", "small"}, out.path()), 2);
    EXPECT_EQ(client({"torg12", "N1", "--pdf", "t.pdf", "--tag-size", "3x8"}, out.path()), 2);
}

}  // namespace
