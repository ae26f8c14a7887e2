// TORG-12 of an invoice of 50, 500 and 5 000 lines: read from the database,
// laid out and written to a PDF file; and the layout alone.
#include "db/Database.h"
#include "documents/ReportRenderer.h"
#include "documents/Torg12.h"
#include "startup/Workspace.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    // ws is declared after dir, so the temporary directory exists when the workspace is built on
    // dir.path(); swapping the two members would hand the workspace the path of a directory not
    // yet constructed.
    Workspace ws{dir.path(), QRect(0, 0, 1200, 760), QStringLiteral("bench")};

    explicit Fixture(int lines)
    {
        Database &db = ws.db();
        db.exec("INSERT INTO contractors (id, sname, pname, address) VALUES (1, 'Вельдана', 'ООО \"Вельдана\"',"
                " 'г. Тверь')");
        // The header's quantity is bound to the number of lines inserted below, e.g. 500 for
        // Arg(500), so the header and its rows agree.
        db.exec("INSERT INTO BillList (producer, doc, data, quantity) VALUES ('Вельдана', 'B', '2026-12-01', :n)",
                {{"n", lines}});
        // The inserts of the loop run inside one transaction, committed once at tx.commit() after
        // the last row.
        Database::Transaction tx(db);
        for (int i = 0; i < lines; ++i) {
            const QString code = QString::number(i);
            db.exec(
                "INSERT INTO Bills (producer, doc, code, name, serial, price, quantity, summ, PriceProducer, nds,"
                " nds10, SumWithNDS10, nline) VALUES ('Вельдана', 'B', :c, :n, 'A123456', 105.5, 2, 211, 95.91, 10,"
                " 19.18, 191.82, :l)",
                {{"c", code}, {"n", QStringLiteral("Парацетамол табл. 500мг №20 упаковка %1").arg(i)}, {"l", i + 1}});
            // Each Bills row gets a margin row with the same code and the same 1-based nline (i +
            // 1), e.g. code "0" with nline 1.
            db.exec("INSERT INTO margin (doc, code, nline) VALUES ('B', :c, :l)", {{"c", code}, {"l", i + 1}});
        }
        tx.commit();
    }
};

void BM_Torg12ToPdf(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    const QString pdf = f.dir.filePath(QStringLiteral("torg12.pdf"));
    // Each iteration times the whole path: read from the database, lay out, and write over the
    // same PDF file.
    for (auto _ : state)
        documents::writePdf(documents::buildTorg12(documents::readTorg12(f.ws.db(), f.ws.settings(), "B")), pdf);
    // The line count given to SetComplexityN lets Complexity(oN) fit the times of 50, 500 and 5
    // 000 lines.
    state.SetComplexityN(state.range(0));
}

void BM_Torg12Layout(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    // The note is read once, before the loop, so only buildTorg12 is timed.
    const documents::Torg12 note = documents::readTorg12(f.ws.db(), f.ws.settings(), "B");
    for (auto _ : state)
        benchmark::DoNotOptimize(documents::buildTorg12(note));
}

}  // namespace

BENCHMARK(BM_Torg12ToPdf)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Torg12Layout)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The offscreen platform is chosen unless the caller set one, and the QGuiApplication exists
    // before any benchmark lays out or writes a PDF.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
