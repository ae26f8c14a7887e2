// Writes the seed corpus of every fuzz target: small valid files made by the
// program's own generators and writers, plus a few near misses.
//   fuzz_seeds DIR   ->   DIR/<target>/<seed>
#include "core/TextCodec.h"
#include "demo/InvoiceGenerator.h"
#include "demo/PriceGenerator.h"
#include "export/DbfWriter.h"
#include "export/XlsWriter.h"
#include "price/PriceArchive.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRect>
#include <cstdio>
#include <zip.h>

namespace {

// Root of the corpus, set from the command line before any seed is written. Every seed path is
// built under it.
QString g_root;

// Creates DIR/target on demand and returns DIR/target/name, e.g. DIR/fuzz_invoice/three-lines. The
// zip and DBF writers below also use it, so their directories exist too.
QString seedPath(const char *target, const char *name)
{
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name);
}

void write(const char *target, const char *name, const QByteArray &bytes)
{
    QFile f(seedPath(target, name));
    // A failed open or a short write ends the program with status 1 instead of leaving a truncated
    // seed in the corpus.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s/%s\n", target, name);
        std::exit(1);
    }
}

QByteArray ansi(const QStringList &lines)
{
    // Joins with CRLF, adds one more CRLF at the end, then encodes as Windows-1251, so the lines
    // "a" and "b" become "a\r\nb\r\n".
    return text::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), Encoding::Windows1251);
}

// The goods the fuzz database's price list holds (the same generator seed).
const std::vector<price::PriceLine> &goods()
{
    // Forty lines, the same count FuzzSupport passes when it fills the fuzz database's price
    // table, so codes and names taken from here match stored goods.
    static const std::vector<price::PriceLine> lines = price::generatePriceLines(40);
    return lines;
}

void priceSeeds()
{
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines << price::priceFileLine(goods()[size_t(i)]);
    const QByteArray file = ansi(lines);
    write("fuzz_price_file", "five-lines", file);
    // Near misses: the second line with every '.' turned into 'x', and a line of only three
    // fields.
    write("fuzz_price_file", "bad-price",
          ansi({lines[0], QString(lines[1]).replace(QLatin1Char('.'), QLatin1Char('x'))}));
    write("fuzz_price_file", "short-line", ansi({lines[0], QStringLiteral("a;b;c")}));
    write("fuzz_price_archive", "five-lines", price::DeflateBytes(file));
    // Only the first 40 bytes of the deflated file: a stream cut short for the inflate step.
    write("fuzz_price_archive", "cut", price::DeflateBytes(file).left(40));
}

void rejectionSeeds()
{
    // Tab-separated lines that mix date formats, a comma decimal, an extra trailing field and an
    // empty line, so one seed varies several fields at once.
    write("fuzz_rejections", "two-lines",
          ansi({QStringLiteral("Д-17\t101\t04.03.2024\tАнальгин\tО'Кей 'Фарм'\tС12\t12.50\t2\t5"),
                QStringLiteral("Д-17\t102\t2024-03-04 10:15\tБинт\tНовосибхимфарм\tБ7\t3\t1\t1\tлишнее поле"),
                QString(), QStringLiteral("Д-9\t5\t1.2.24\tВата\tX\tY\t1,5\t1\t1")}));
    // Eight fields, one fewer than the first line of the seed above.
    write("fuzz_rejections", "short-line", ansi({QStringLiteral("Д-18\t103\t04.03.2024\tЙод\tФарм\tС1\t10.00\t1")}));
}

void announcementSeeds()
{
    // Records close on a line of at least six fields. "Первая" has a single field and opens a
    // message that the next line closes. The last record carries an impossible date.
    write("fuzz_announcements", "three",
          ansi({QStringLiteral("Привет;01.03.2024;10:00;Тема;Иванов;1"), QStringLiteral("Первая"),
                QStringLiteral("Вторая;02.03.2024;11:00;Т;М;5;лишнее"), QStringLiteral("m;32.01.2024;t;s;p;1")}));
    // The last line has only two fields, so the file ends inside a message, and
    // ImportAnnouncements refuses it whole.
    write("fuzz_announcements", "cut",
          ansi({QStringLiteral("m1;01.03.2024;10:00;T1;M;1"), QStringLiteral("обрыв;01.03.2024")}));
}

void contractorSeeds()
{
    // Builds a tab-separated line of `fields` fields: the short name, then name-1, name-2 and so
    // on. For example, ("A", 3) gives "A\tA-1\tA-2".
    auto contractor = [](const QString &sname, int fields) {
        QStringList f{sname};
        for (int i = 1; i < fields; ++i)
            f << QStringLiteral("%1-%2").arg(sname).arg(i);
        return f.join(QLatin1Char('\t'));
    };
    write("fuzz_contractors", "two",
          ansi({contractor(QStringLiteral("Вельдана"), 10), contractor(QStringLiteral("О'Кей"), 11)}));
    // The second line, nine fields, is shorter than either line of the "two" seed.
    write("fuzz_contractors", "short", ansi({contractor(QStringLiteral("A"), 10), contractor(QStringLiteral("B"), 9)}));
}

void configurationSeeds()
{
    // Eighteen fields, five of them empty; the last two give the same number once with a comma and
    // once with a dot.
    const QStringList full{QStringLiteral("12345"),
                           QStringLiteral("3"),
                           QStringLiteral("Томская обл."),
                           QStringLiteral("25"),
                           QStringLiteral("20"),
                           QStringLiteral("15,5"),
                           QStringLiteral("Аптека №1"),
                           QStringLiteral("2"),
                           QStringLiteral("Северный"),
                           QStringLiteral("-3"),
                           QStringLiteral("ООО Аптека"),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QStringLiteral("12,5"),
                           QStringLiteral("12.5")};
    write("fuzz_client_configuration", "full",
          ansi({full.join(QLatin1Char(';')), QStringLiteral("99999;1;Другой;;;;;;;;;")}));
    // Only the first eleven fields, ending at the company name, to try a line shorter than the
    // full one.
    write("fuzz_client_configuration", "eleven", ansi({full.mid(0, 11).join(QLatin1Char(';'))}));
}

void invoiceSeeds()
{
    const invoices::InvoiceHeader header{QStringLiteral("РН-000123"), QDate(2026, 3, 2),
                                         QStringLiteral("Д-7"),       QDate(2025, 1, 15),
                                         QStringLiteral("Вельдана"),  QStringLiteral("Северный")};
    // Invoice lines generated from the shared goods, so their codes match the fuzz database's
    // price list.
    const QStringList lines = invoices::GenerateInvoiceLines(header, goods(), 3, 1);
    write("fuzz_invoice", "three-lines", ansi(lines));
    // The first invoice line again, as UTF-8 with a byte order mark and a bare LF instead of
    // Windows-1251 with CRLF.
    write("fuzz_invoice", "lf-utf8", (QStringLiteral("\uFEFF") + lines.first() + QStringLiteral("\n")).toUtf8());
}

void orderSeeds()
{
    const price::PriceLine &a = goods()[0];
    const price::PriceLine &b = goods()[1];
    // Quick-import lines (code;quantity): a known code, an unknown one, an empty line and a second
    // known code.
    write("fuzz_order_text", "quick",
          ansi({a.code + QStringLiteral(";3"), QStringLiteral("999999;5"), QString(), b.code + QStringLiteral(";2")}));
    // Guided-import lines: a complete known line, one without a code listing two bar codes (the
    // second is b's), one with neither code nor bar code, and one with a wrong code but a known
    // name.
    write("fuzz_order_text", "guided",
          ansi({a.code + QLatin1Char(';') + a.name + QLatin1Char(';') + a.ean + QStringLiteral(";2"),
                QStringLiteral(";Нет в прайсе;4600000000011,%1;1").arg(b.ean), QStringLiteral(";Без кода;;7"),
                QStringLiteral("x;") + b.name + QStringLiteral(";;12")}));

    exporting::Table t;
    t.columns = {{QStringLiteral("Код"), exporting::ColumnKind::Text, 20, 0},
                 {QStringLiteral("Наименование"), exporting::ColumnKind::Text, 100, 0},
                 {QStringLiteral("Количество"), exporting::ColumnKind::Number, 10, 0}};
    // The third quantity is the text "4", so the sheet holds a text cell where the other rows hold
    // numbers.
    t.rows = {{a.dag, a.name, 2.0},
              {QStringLiteral("Z-999"), QStringLiteral("Нет в прайсе"), 1.0},
              {b.dag, b.name, QStringLiteral("4")}};
    write("fuzz_order_sheet", "three-rows.xls", exporting::XlsWriter().workbook(t));
    // The same workbook also seeds the .xls reader on its own.
    write("fuzz_xls_reader", "three-rows.xls", exporting::XlsWriter().workbook(t));
    exporting::Table kinds;
    kinds.columns = {{QStringLiteral("Текст"), exporting::ColumnKind::Text, 20, 0},
                     {QStringLiteral("Число"), exporting::ColumnKind::Number, 10, 2},
                     {QStringLiteral("Дата"), exporting::ColumnKind::Date, 0, 0},
                     {QStringLiteral("Да"), exporting::ColumnKind::Logical, 0, 0}};
    // One row with every kind filled, and one with an empty text, a very large number, an empty
    // date and false.
    kinds.rows = {{QStringLiteral("abc"), -1.5, QDate(2026, 3, 2), true}, {QString(), 1e300, QVariant(), false}};
    write("fuzz_xls_reader", "kinds.xls", exporting::XlsWriter().workbook(kinds));

    // Hand-written xlsx parts. The sheet mixes shared-string and inline cells and has a row
    // without r, with an empty cell. The third shared string splits a's dag into two runs plus a
    // phonetic run.
    const QList<QPair<const char *, QByteArray>> parts{
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>"
         "<sheet name=\"Заказ\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
         "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"C2\"><v>2</v></c></row>"
         "<row><c t=\"inlineStr\"><is><t>"
             + b.dag.toUtf8()
             + "</t></is></c><c/><c r=\"C3\" t=\"inlineStr\"><is><t>3</t></is></c></row>"
               "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml",
         "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<si><t>Код</t></si><si><t>Количество</t></si><si><r><t>"
             + a.dag.left(2).toUtf8() + "</t></r><r><t>" + a.dag.mid(2).toUtf8()
             + "</t></r><rPh><t>x</t></rPh></si></sst>"},
    };
    // The same parts for the target that packs them itself: sheet, shared
    // strings, workbook, relations, NUL between them.
    write("fuzz_order_xlsx", "three-rows",
          parts[2].second + '\0' + parts[3].second + '\0' + parts[0].second + '\0' + parts[1].second);
    // The zipped package goes to the sheet target under an .xlsx name, next to the .xls one.
    const QString xlsx = seedPath("fuzz_order_sheet", "three-rows.xlsx");
    zipFile zip = zipOpen(QFile::encodeName(xlsx).constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, bytes] : parts) {
        // Stored, not deflated: the fuzzer then sees the XML itself.
        zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);

    // One DBF seed per field naming. CODE/QNT holds codes in CP866; DAG/KOL holds dags in
    // Windows-1251.
    struct Dbf {
        const char *name, *codeField, *quantityField;
        Encoding codePage;
        bool byDag;
    };
    for (const Dbf &d : {Dbf{"code-qnt.dbf", "CODE", "QNT", Encoding::Cp866, false},
                         Dbf{"dag-kol.dbf", "DAG", "KOL", Encoding::Windows1251, true}}) {
        exporting::Table dbf;
        dbf.columns = {{QLatin1String(d.codeField), exporting::ColumnKind::Text, 20, 0},
                       {QStringLiteral("NAME"), exporting::ColumnKind::Text, 30, 0},
                       {QLatin1String(d.quantityField), exporting::ColumnKind::Number, 7, 0}};
        // The middle row's code, "nope", matches no good.
        dbf.rows = {{d.byDag ? a.dag : a.code, a.name, 2.0},
                    {QStringLiteral("nope"), QStringLiteral("Нет"), 1.0},
                    {d.byDag ? b.dag : b.code, b.name, 4.0}};
        exporting::DbfWriter(d.codePage).write(dbf, seedPath("fuzz_order_dbf", d.name));
    }
}

void certificateSeeds()
{
    // col is a number beside two link strings and a third item that is not a string. The next seed
    // gives col as padded text, and the last is an array, not an object.
    write("fuzz_certificate_answer", "two-links",
          R"({"col":2,"link_array":["http://127.0.0.1:8080/c/1.jpg","http://127.0.0.1:8080/c/2.jpg",3]})");
    write("fuzz_certificate_answer", "text-count", R"({"col":" 1 ","link_array":["a"]})");
    write("fuzz_certificate_answer", "not-an-object", R"([{"col":1}])");
}

void iniSeeds()
{
    const QString path = seedPath("fuzz_config_ini", "first-run.ini");
    // Removed first, so the seed holds only what writeFirstRun writes.
    QFile::remove(path);
    Settings(path).writeFirstRun(QRect(10, 20, 1000, 700));
    // A hand-written file: comment lines of both styles, spaces around a key and before a section,
    // a line with no key, a non-numeric Top and an empty section name.
    write("fuzz_config_ini", "hand-written.ini",
          text::encode(QStringLiteral("; старый файл\r\n[Main]\r\nSftp = 1\r\n  [DataBase]\r\nModifyPrice=0\r\n"
                                      "# comment\r\n=no key\r\n[Form info]\r\nLeft=-5\r\nTop=x\r\n[]\r\n"),
                       Encoding::Windows1251));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A wrong argument count exits with status 2; status 1 is kept for a seed that cannot be
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // Sealed settings keep their key under the configuration directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_root + QStringLiteral("/.xdg-config")));
    priceSeeds();
    rejectionSeeds();
    announcementSeeds();
    contractorSeeds();
    configurationSeeds();
    invoiceSeeds();
    orderSeeds();
    certificateSeeds();
    iniSeeds();
    return 0;
}
