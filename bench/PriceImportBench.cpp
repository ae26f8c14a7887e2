// Importing a distributor's price list of 100 000 lines (and of 1 000 000,
// to see that it scales): inflate, parse, insert, commit; beside it, the
// same rows through the sqlite3 shell's .import of a CSV file as a yardstick.
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "price/PriceArchive.h"
#include "price/PriceFileImport.h"
#include "startup/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Default row count; it is also the fixed row count of the CSV yardstick, whose loop calls
// priceLines() with no argument.
constexpr int kLines = 100000;

// Builds count lines of 17 semicolon-separated fields, each derived from i alone, so the same
// count always gives the same text; five names and five producers cycle with i % 5, and i is
// appended to the name so every name differs.
QStringList priceLines(int count = kLines)
{
    static const char *names[] = {"Аспирин Кардио таб. п/о 100мг №28", "Нурофен таб. п/о 200мг №20",
                                  "Ношпа таб. 40мг №64", "Валидол таб. подъязычные 60мг №10",
                                  "Амоксициллин капс. 500мг №16"};
    static const char *makers[] = {"Байер АГ", "Рекитт Бенкизер", "Хиноин", "Фармстандарт", "Сандоз"};
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The price is 10 + (i % 9000) * 0.37 with two decimals, e.g. i = 9001 gives 10.37; the
        // last field but one is "46" followed by 10000000000 + i, e.g. i = 5 gives 4610000000005,
        // thirteen characters; every seventh line from i = 0 has True in the tenth field.
        lines << QStringList{QString::fromUtf8(names[i % 5]) + QLatin1Char(' ') + QString::number(i),
                             QString::number(100000 + i),
                             QStringLiteral("уп"),
                             QStringLiteral("01.03.2028"),
                             QString::fromUtf8(makers[i % 5]),
                             QString::number(i % 500),
                             QString::number(10 + (i % 9000) * 0.37, 'f', 2),
                             QStringLiteral("10"),
                             QStringLiteral(" "),
                             (i % 7 == 0) ? QStringLiteral("True") : QStringLiteral("False"),
                             QStringLiteral("0"),
                             QString::number(1 + i % 12),
                             QStringLiteral("D") + QString::number(i),
                             QStringLiteral(" "),
                             QStringLiteral(" "),
                             QStringLiteral("46%1").arg(10000000000LL + i),
                             QStringLiteral(" ")}
                     .join(QLatin1Char(';'));
    }
    return lines;
}

// Writes bytes to path; the file is closed when f goes out of scope, so the bytes are on disk
// before the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

void BM_ImportPriceArchive(benchmark::State &state)
{
    // The Arg of the registration, 100 000 or 1 000 000.
    const int count = int(state.range(0));
    QTemporaryDir dir;
    // The archive is built once, outside the timing: lines joined with CRLF, encoded as
    // Windows-1251, then deflated.
    const QByteArray archive =
        price::DeflateBytes(text::encode(text::joinCrLf(priceLines(count)), Encoding::Windows1251));
    writeFile(dir.filePath(QStringLiteral("Price.abs")), archive);
    Workspace ws(dir.path(), QRect());
    SilentInteraction ui;
    // Each timed pass both inflates Price.abs into Price.txt and imports it, so the figure covers
    // both steps; every pass starts from the same archive.
    for (auto _ : state) {
        price::InflateFile(dir.filePath(QStringLiteral("Price.abs")), dir.filePath(QStringLiteral("Price.txt")));
        const int n = price::ImportPriceFile(ws.db(), dir.filePath(QStringLiteral("Price.txt")), 5, 25, ui);
        benchmark::DoNotOptimize(n);
    }
    // Items are price lines, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * count);
}

// The yardstick: the sqlite3 shell importing the same rows from CSV into a
// table of the same shape, one transaction.
void BM_Sqlite3ShellImport(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList csv;
    // The same default 100 000 lines as the archive case at its first size.
    for (const QString &l : priceLines()) {
        QStringList f = l.split(QLatin1Char(';'));
        // The table has one column more than a price line, price_in_pharmacy, placed after dag at
        // index 12; with it each row has the table's 18 columns.
        f.insert(13, QStringLiteral("13,00"));  // price_in_pharmacy
        // Every field is quoted with inner quotes doubled, so a value holding a comma, such as
        // 13,00, stays one field.
        for (QString &v : f)
            v = QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        csv << f.join(QLatin1Char(','));
    }
    // The trailing newline ends the last record too.
    writeFile(dir.filePath(QStringLiteral("price.csv")), csv.join(QLatin1Char('\n')).toUtf8() + "\n");
    // DROP and CREATE run on every pass, so each import starts from an empty table in the same
    // yard.db; "limit" is quoted because it is an SQL keyword.
    const QString script =
        QStringLiteral(
            "PRAGMA journal_mode=WAL;\n"
            "DROP TABLE IF EXISTS price;\n"
            "CREATE TABLE price (name char(250), code char(20), pack char(5), ExpirationDate char(15), producer "
            "char(250), balance char(5), price char(20), prepacking char(20), prn char(5), jv boolean, \"limit\" "
            "char(5), "
            "gr char(5), dag char(50), price_in_pharmacy char(20), dopinfo char(255), stock CHAR(200), EAN CHAR(13), "
            "Cold CHAR(255));\n"
            ".mode csv\n"
            ".import %1 price\n")
            .arg(dir.filePath(QStringLiteral("price.csv")));
    writeFile(dir.filePath(QStringLiteral("import.sql")), script.toUtf8());
    // Starting the process, feeding the script on stdin and the import itself are all inside the
    // timing.
    for (auto _ : state) {
        QProcess p;
        p.setStandardInputFile(dir.filePath(QStringLiteral("import.sql")));
        p.start(QStringLiteral("sqlite3"), {dir.filePath(QStringLiteral("yard.db"))});
        // -1 waits with no timeout.
        p.waitForFinished(-1);
        // A non-zero exit marks the case as failed rather than reporting its time.
        if (p.exitCode() != 0)
            state.SkipWithError("sqlite3 failed");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

// Fixed iteration counts: five passes at 100 000 lines and two at 1 000 000.
BENCHMARK(BM_ImportPriceArchive)->Unit(benchmark::kMillisecond)->Arg(kLines)->Iterations(5);
BENCHMARK(BM_ImportPriceArchive)->Unit(benchmark::kMillisecond)->Arg(1000000)->Iterations(2);
BENCHMARK(BM_Sqlite3ShellImport)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // The Qt application object exists before any benchmark runs Qt code.
    QCoreApplication app(argc, argv);
    // Initialize takes the library's own command-line flags out of argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
