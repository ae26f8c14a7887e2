/*
 * Runs the client's invoice-price command as a separate process on a temporary data directory, and
 * checks its printed lines, exit codes and what it stores in margin. The constructor saves config
 * values and invoice ВФ-1 with one ordinary and one vital line, through a workspace local to the
 * constructor. stored() opens a new workspace after the child process has run, to read what that
 * process wrote.
 */
#include "PricingLines.h"
#include "db/ConfigRow.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Result {
    int code;
    QString out, err;
};

class InvoicePriceCommandTest : public ::testing::Test {
protected:
    InvoicePriceCommandTest()
    {
        Workspace ws(dir.path(), QRect(0, 0, 1000, 600));
        ConfigRow(ws.db()).set({{QStringLiteral("rounding"), 1},
                                {QStringLiteral("rprice"), 4},
                                {QStringLiteral("percent"), 25},
                                {QStringLiteral("jvtype"), 3},
                                {QStringLiteral("o50d500"), 20}});
        AddInvoiceHeader(ws.db(), QStringLiteral("ВФ-1"), 2);
        AddLine(ws.db(), QStringLiteral("ВФ-1"),
                {QStringLiteral("A"), 0, 0, 0, 123.45, 3, 0, QStringLiteral("Аспирин")});
        AddLine(ws.db(), QStringLiteral("ВФ-1"),
                {QStringLiteral("B"), 0, 87.39, 0, 95.14, 2, 1, QStringLiteral("Бисопролол")});
    }
    Result client(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(VELDANA_CLIENT_BINARY), QStringList{"--data-dir", dir.path()} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // column is pasted into the SQL as text, and code selects the margin row of that product.
    double stored(const char *column, const char *code)
    {
        Workspace ws(dir.path(), QRect(0, 0, 1000, 600));
        return ws.db()
            .scalar(QStringLiteral("SELECT %1 FROM margin WHERE code=:c").arg(QLatin1String(column)),
                    {{QStringLiteral("c"), QString::fromLatin1(code)}})
            .toDouble();
    }

    TempDataDir dir;
};

TEST_F(InvoicePriceCommandTest, PricesWithTheSavedSettingsAndPrintsTheLines)
{
    const Result r = client({"invoice-price", "ВФ-1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // 123.45 × 1.25 = 154.3125, to 0.1: 154.3; the vital line at its cap 20, truncated.
    EXPECT_TRUE(r.out.contains(QStringLiteral("A\tАспирин\tнет\t123,45\t3\t25\t30,86\t154,30\t92,59\t462,90")))
        << r.out.toStdString();
    // B: 95.14 × 20 % = 19.028, shown as 19,03; 114.168 cut to 0.1 gives 114,10; profit 2 × 19.028
    // = 38,06; income 2 × 114.10 = 228,20.
    EXPECT_TRUE(r.out.contains(QStringLiteral("B\tБисопролол\tда\t95,14\t2\t20\t19,03\t114,10\t38,06\t228,20")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Накладная ВФ-1 расценена, строк: 2"))) << r.out.toStdString();
    EXPECT_DOUBLE_EQ(stored("price", "A"), 154.3);
}

TEST_F(InvoicePriceCommandTest, BandControlFromConfigIniAndABadBandChangesNothing)
{
    {
        Settings s(dir.file(QStringLiteral("Config.ini")));
        s.setValues({{cfg::Rascen, QStringLiteral("1")}, {cfg::F50to500, QStringLiteral("десять")}});
    }
    // With band control on and a middle band that is no number, the command exits 1, names the
    // field and writes no price.
    Result r = client({"invoice-price", "ВФ-1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("«От 50 до 500 рублей»"))) << r.err.toStdString();
    EXPECT_DOUBLE_EQ(stored("price", "A"), 0);

    Settings(dir.file(QStringLiteral("Config.ini"))).setText(cfg::F50to500, QStringLiteral("10"));
    r = client({"invoice-price", "ВФ-1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // With a valid 10, A's 123.45 falls in the 50 to 500 band and takes its 10 %.
    EXPECT_DOUBLE_EQ(stored("percent", "A"), 10);
}

TEST_F(InvoicePriceCommandTest, UnknownInvoiceOrNoNumberIsRefused)
{
    // Here an unknown invoice exits 1, where invoice-check gives 2; a missing number exits 2.
    EXPECT_EQ(client({"invoice-price", "НЕТ-1"}).code, 1);
    EXPECT_EQ(client({"invoice-price"}).code, 2);
}

}  // namespace
