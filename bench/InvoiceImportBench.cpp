// Importing a distributor's invoice of 1 000 lines, and beside it the naive
// way (one autocommitted statement per row through QSqlQuery); then opening
// the lines view of that invoice in the real invoices tab (offscreen):
// query, grid model, layout and the first paint.
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "db/SplitFields.h"
#include "demo/InvoiceGenerator.h"
#include "invoices/InvoiceImport.h"
#include "startup/Workspace.h"
#include "ui/common/PeriodFilter.h"
#include "ui/invoices/InvoicesPage.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// kLines sizes the generated invoice and every items-processed count; kDate is its date, also
// written into BillList by the naive import and used to set the list's period.
constexpr int kLines = 1000;
const QDate kDate(2026, 12, 15);

QStringList invoiceLines()
{
    // The lambda runs once per process: every fixture writes the same 1 000 lines, drawn from 5
    // 000 generated price lines.
    static const QStringList lines = [] {
        invoices::InvoiceHeader h{QStringLiteral("ВФ-77001"), kDate,
                                  QStringLiteral("Д-114/25"), QDate(2025, 1, 9),
                                  QStringLiteral("Вельдана"), QStringLiteral("Центральный филиал")};
        return invoices::GenerateInvoiceLines(h, price::generatePriceLines(5000), kLines, 3);
    }();
    return lines;
}

struct Fixture {
    QTemporaryDir dir;
    Workspace ws{dir.path(), QRect(0, 0, 1200, 760), QStringLiteral("bench")};
    QString file = dir.filePath(QStringLiteral("VF77001.12345_1"));

    Fixture()
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        // The lines are joined with CRLF and encoded as Windows-1251 before being written.
        f.write(text::encode(text::joinCrLf(invoiceLines()), Encoding::Windows1251));
    }
};

void BM_ImportInvoice(benchmark::State &state)
{
    Fixture fx;
    SilentInteraction ui;
    for (auto _ : state) {
        // The same invoice stored already would be kept as it is: each run
        // starts without it.
        state.PauseTiming();
        // All rows of the three tables are deleted while timing is paused, so only
        // ImportInvoiceFile is measured.
        for (const char *table : {"Bills", "BillList", "margin"})
            fx.ws.db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        state.ResumeTiming();
        const auto out = invoices::ImportInvoiceFile(fx.ws.db(), fx.file, ui);
        benchmark::DoNotOptimize(out.lines);
    }
    // Items processed are iterations × 1 000, so the report shows lines per second.
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The way the statements read: each row its own statement and its own commit.
void BM_ImportInvoiceNaive(benchmark::State &state)
{
    Fixture fx;
    // The raw QSqlDatabase handle is used directly, bypassing Database.
    QSqlDatabase db = fx.ws.db().handle();
    for (auto _ : state) {
        // The file is read and decoded inside the timed loop, so decoding counts toward the naive
        // cost.
        QFile f(fx.file);
        f.open(QIODevice::ReadOnly);
        const QStringList lines = text::splitLines(text::decode(f.readAll()));
        QSqlQuery q(db);
        // Only rows of the invoice number 'ВФ-77001' are deleted, the same number as the generated
        // header.
        for (const char *table : {"Bills", "BillList", "margin"})
            q.exec(QStringLiteral("delete FROM %1 WHERE doc = 'ВФ-77001'").arg(QLatin1String(table)));
        QSqlQuery bills(db);
        bills.prepare(QStringLiteral(
            "INSERT INTO Bills (doc, code, data, name, manufacturer, price, quantity, summ, ExpirationDate, ean, "
            "serial, "
            "certificate, gosprice, jnvl, PriceManufacturerNDS, PriceManufacturer, PriceProducer, nds, nds10, "
            "SumWithNDS10, nds18, SumWithNDS18, summ0, gtd, producer, cennik_counts, country) VALUES (:doc, :code, "
            ":data, :name, :manufacturer, :price, :quantity, :summ, :ExpirationDate, :ean, :serial, :certificate, "
            ":gosprice, :jnvl, :PriceManufacturerNDS, :PriceManufacturer, :PriceProducer, :nds, :nds10, :SumWithNDS10, "
            ":nds18, :SumWithNDS18, :summ0, :gtd, :producer, 1, :country)"));
        QSqlQuery margin(db);
        margin.prepare(QStringLiteral("INSERT INTO margin (doc, code) VALUES (:doc, :code)"));
        // Names are bound by position: names[i] gets fields[i] for i from 0 to 23, so their order
        // must follow the order of fields in a line; producer and country come from fields 28 and
        // 30, and cennik_counts is the literal 1.
        static const char *names[] = {":doc",
                                      ":code",
                                      ":data",
                                      ":name",
                                      ":manufacturer",
                                      ":price",
                                      ":quantity",
                                      ":summ",
                                      ":ExpirationDate",
                                      ":ean",
                                      ":serial",
                                      ":certificate",
                                      ":gosprice",
                                      ":jnvl",
                                      ":PriceManufacturerNDS",
                                      ":PriceManufacturer",
                                      ":PriceProducer",
                                      ":nds",
                                      ":nds10",
                                      ":SumWithNDS10",
                                      ":nds18",
                                      ":SumWithNDS18",
                                      ":summ0",
                                      ":gtd"};
        double total = 0;
        for (const QString &line : lines) {
            QStringList fields = SplitFields(line, QStringLiteral("\t"));
            // Single quotes are removed from field 4, the one bound to :manufacturer.
            fields[4].remove(QLatin1Char('\''));
            for (int i = 0; i < int(std::size(names)); ++i)
                bills.bindValue(QString::fromLatin1(names[i]), fields[i]);
            bills.bindValue(QStringLiteral(":producer"), fields[28]);
            bills.bindValue(QStringLiteral(":country"), fields[30]);
            bills.exec();
            margin.bindValue(QStringLiteral(":doc"), fields[0]);
            margin.bindValue(QStringLiteral(":code"), fields[1]);
            margin.exec();
            // The total sums field 7, bound to :summ, and is rounded by std::nearbyint into
            // BillList.summ: 211.4 + 211.7 = 423.1 becomes 423.
            total += fields[7].toDouble();
        }
        q.prepare(QStringLiteral("INSERT INTO BillList (doc, data, quantity, summ) VALUES (:doc, :data, :q, :s)"));
        q.bindValue(QStringLiteral(":doc"), QStringLiteral("ВФ-77001"));
        q.bindValue(QStringLiteral(":data"), kDate.toString(Qt::ISODate));
        // The header quantity is the number of decoded lines.
        q.bindValue(QStringLiteral(":q"), int(lines.size()));
        q.bindValue(QStringLiteral(":s"), std::nearbyint(total));
        q.exec();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// From the list, Enter on the invoice: the lines view ready and painted.
void BM_OpenLinesView(benchmark::State &state)
{
    Fixture fx;
    SilentInteraction ui;
    // The invoice is imported once, before the page exists, so the list finds it.
    invoices::ImportInvoiceFile(fx.ws.db(), fx.file, ui);
    InvoicesPage page(fx.ws.db(), fx.ws.settings());
    page.setInteraction(ui);
    page.resize(1200, 640);
    // The period runs from 14 days before kDate to kDate, so the imported invoice dated kDate
    // falls into the list.
    page.period()->start()->setDate(kDate.addDays(-14));
    page.period()->end()->setDate(kDate);
    page.show();
    // processEvents lets the shown page lay out and paint before timing starts.
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        // Paused: the page goes back to the list and the first row is made current, so each timed
        // run opens the invoice from the same state.
        page.BillBackButtonClick();
        page.grid()->setCurrentIndex(page.grid()->model()->index(0, 0));
        state.ResumeTiming();
        page.NakladnyeTableEhDblClick();
        // Grabbing the viewport forces the lines view to lay out and paint, so the first paint is
        // inside the measured time.
        benchmark::DoNotOptimize(page.grid()->viewport()->grab());
    }
    // After the last iteration the grid must hold kLines rows; otherwise the run is reported as an
    // error.
    if (page.grid()->model()->rowCount() != kLines)
        state.SkipWithError("the lines view does not show the invoice");
}

}  // namespace

BENCHMARK(BM_ImportInvoice)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// The naive import is fixed at 5 iterations.
BENCHMARK(BM_ImportInvoiceNaive)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenLinesView)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
