// Pricing a distributor's invoice of 1 000 lines under each of the ten price
// types ("Расценить"), in a database that already holds a year's invoices,
// and beside it the naive way: for every line its own autocommitted UPDATE
// by invoice and code, then the storage SELECT and INSERT, through QSqlQuery.
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "demo/InvoiceGenerator.h"
#include "invoices/InvoiceImport.h"
#include "pricing/InvoiceCheck.h"
#include "pricing/PriceInvoice.h"
#include "startup/Workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Lines per invoice, for the priced one and the earlier ones alike; also the item count reported
// per pass.
constexpr int kLines = 1000;
constexpr int kEarlierInvoices = 24;  // of 1 000 lines each: 24 000 pricing rows before this one
// The invoice that every pricing case and the check work on.
const QString kDoc = QStringLiteral("ВФ-77001");

// Owns a temporary data directory and its workspace; the constructor fills the database with 25
// imported invoices and then sets the configuration row.
struct Fixture {
    QTemporaryDir dir;
    Workspace ws{dir.path(), QRect(0, 0, 1200, 760), QStringLiteral("bench")};

    Fixture()
    {
        // 5 000 goods shared by all 25 invoices, so the same codes recur across them.
        const std::vector<price::PriceLine> goods = price::generatePriceLines(5000);
        SilentInteraction ui;
        // Writes one invoice of kLines lines as a Windows-1251 CRLF file named after the document,
        // then imports it; the seed chooses the lines, so the earlier invoices (seeds 100 to 123)
        // differ from the priced one (seed 3).
        auto store = [&](const QString &doc, quint32 seed) {
            invoices::InvoiceHeader h{doc,
                                      QDate(2026, 12, 15),
                                      QStringLiteral("Д-114/25"),
                                      QDate(2025, 1, 9),
                                      QStringLiteral("Вельдана"),
                                      QStringLiteral("Центральный филиал")};
            const QString file = dir.filePath(doc + QStringLiteral(".12345_1"));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(text::encode(text::joinCrLf(invoices::GenerateInvoiceLines(h, goods, kLines, seed)),
                                 Encoding::Windows1251));
            // Closed before the import so every byte is on disk when the file is read.
            f.close();
            invoices::ImportInvoiceFile(ws.db(), file, ui);
        };
        // Document numbers 60000 to 60023 under the same prefix.
        for (int i = 0; i < kEarlierInvoices; ++i)
            store(QStringLiteral("ВФ-%1").arg(60000 + i), quint32(100 + i));
        store(kDoc, 3);
        ConfigRow(ws.db()).set({{QStringLiteral("jvtype"), 3},
                                {QStringLiteral("m50"), 25},
                                {QStringLiteral("o50d500"), 20},
                                {QStringLiteral("o500"), 15}});
    }
};

// Built on the first call and kept until exit, so setup stays outside the timing and all cases
// share one database, including whatever earlier cases wrote to it.
Fixture &fixture()
{
    static Fixture fx;
    return fx;
}

// priceType is the case's argument, 0 to 9; every other setting is the same for all cases.
pricing::PricingSettings settings(int priceType)
{
    pricing::PricingSettings s;
    s.priceType = priceType;
    s.roundType = 1;
    s.marginControl = true;
    s.bands = {QStringLiteral("30"), QStringLiteral("25"), QStringLiteral("20"),
               QStringLiteral("15"), QStringLiteral("12"), QStringLiteral("10")};
    return s;
}

void BM_PriceInvoice(benchmark::State &state)
{
    Fixture &fx = fixture();
    SilentInteraction ui;
    const pricing::PricingSettings s = settings(int(state.range(0)));
    for (auto _ : state) {
        // The same invoice is priced again on every pass.
        const auto run = pricing::PriceInvoice(fx.ws.db(), s, kDoc, ui);
        benchmark::DoNotOptimize(run->priced);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PriceInvoiceNaive(benchmark::State &state)
{
    Fixture &fx = fixture();
    Database &db = fx.ws.db();
    const pricing::PricingSettings s = settings(int(state.range(0)));
    for (auto _ : state) {
        // The rules are rebuilt and the three statements prepared on every pass, inside the
        // timing.
        const pricing::MarginRules rules(db, s);
        QStringList problems;
        QSqlQuery update(db.handle()), find(db.handle()), insert(db.handle());
        update.prepare(QStringLiteral("UPDATE margin SET percent=:percent, margin=:margin,\n"
                                      " price=:price, profit=:profit, income=:income\n"
                                      " WHERE code =:code and doc=:doc"));
        find.prepare(QStringLiteral("SELECT * FROM storage WHERE doc = :doc and code = :code"));
        insert.prepare(QStringLiteral("INSERT INTO storage (producer, doc, data, code)\n"
                                      "VALUES (:producer, :doc, :data, :code)"));
        // For each line: the UPDATE of its margin row by code and doc, then the storage lookup; no
        // transaction is opened here, so each statement commits on its own.
        for (const pricing::PricingLine &line : pricing::ReadPricingLines(db, kDoc)) {
            const pricing::MarginValues v = pricing::PriceLine(line, rules, problems).stored(line.quantity);
            update.bindValue(QStringLiteral(":percent"), v.percent);
            update.bindValue(QStringLiteral(":margin"), v.margin);
            update.bindValue(QStringLiteral(":price"), v.price);
            update.bindValue(QStringLiteral(":profit"), v.profit);
            update.bindValue(QStringLiteral(":income"), v.income);
            update.bindValue(QStringLiteral(":code"), line.code);
            update.bindValue(QStringLiteral(":doc"), line.doc);
            update.exec();
            find.bindValue(QStringLiteral(":doc"), line.doc);
            find.bindValue(QStringLiteral(":code"), line.code);
            find.exec();
            // Inserts only when no storage row has this doc and code; once that row exists, later
            // passes only update and select.
            if (!find.next()) {
                insert.bindValue(QStringLiteral(":producer"), line.producer);
                insert.bindValue(QStringLiteral(":doc"), line.doc);
                insert.bindValue(QStringLiteral(":data"), line.data);
                insert.bindValue(QStringLiteral(":code"), line.code);
                insert.exec();
            }
            // Releases the SELECT's result so the next exec of find starts on a reset statement.
            find.finish();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The check of the invoice ("Проверка накладной") once the year's invoices
// are priced: 24 000 archive rows to find each line's last purchase in.
void BM_CheckInvoice(benchmark::State &state)
{
    Fixture &fx = fixture();
    // Runs once per process: pricing the 24 earlier invoices with type 3 fills the archive that
    // the check searches, and later calls skip it.
    static const bool archived = [&fx] {
        SilentInteraction ui;
        for (int i = 0; i < kEarlierInvoices; ++i)
            pricing::PriceInvoice(fx.ws.db(), settings(3), QStringLiteral("ВФ-%1").arg(60000 + i), ui);
        return true;
    }();
    // Uses the flag so the one-time setup is kept.
    benchmark::DoNotOptimize(archived);
    pricing::CheckSettings s;
    s.pricing = settings(3);
    for (auto _ : state) {
        // The check date equals the invoice header date set in the fixture.
        const pricing::InvoiceChecks checks = pricing::CheckInvoice(fx.ws.db(), s, kDoc, QDate(2026, 12, 15));
        benchmark::DoNotOptimize(checks.flags.size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

// DenseRange gives ten cases, price types 0 to 9; MinTime lets the library choose how many passes
// fill half a second.
BENCHMARK(BM_PriceInvoice)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// The naive way runs a fixed two passes per price type.
BENCHMARK(BM_PriceInvoiceNaive)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CheckInvoice)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Shutdown releases the library's state after the runs.
    benchmark::Shutdown();
    return 0;
}
