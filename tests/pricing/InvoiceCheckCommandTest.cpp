/*
 * Runs the client's invoice-check command as a separate process against a temporary data
 * directory, and checks its exit code and tab-separated output. The fixture writes two invoices
 * through a workspace that exists only inside its constructor. ПР-1 holds a vital line priced
 * above its register, and ПР-2 a line one month from expiry. Each client call starts a fresh
 * process on that same directory, so it reads what the constructor left there.
 */
#include "PricingLines.h"
#include "startup/Workspace.h"
#include "support/TempDataDir.h"

#include <QDate>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class InvoiceCheckCommandTest : public ::testing::Test {
protected:
    InvoiceCheckCommandTest()
    {
        Workspace ws(dir.path(), QRect(0, 0, 1000, 600));
        // Over the register: a vital line whose manufacturer asks 105 for a registered 100.
        AddLine(ws.db(), QStringLiteral("ПР-1"),
                {QStringLiteral("A"), 105, 115.5, 110, 121, 1, 1, QStringLiteral("Аспирин")});
        // Only a short expiry: a month left.
        AddLine(ws.db(), QStringLiteral("ПР-2"), {QStringLiteral("B"), 0, 0, 10, 11, 1, 0, QStringLiteral("Бинт")});
        // The registered 100 against the manufacturer's 105 is what raises the register finding,
        // and the far expiry keeps ПР-1 free of an expiry finding.
        ws.db().exec(QStringLiteral("UPDATE Bills SET gosprice=100, nds=10, ExpirationDate=:e WHERE doc='ПР-1'"),
                     {{QStringLiteral("e"), QStringLiteral("2099-01-01")}});
        ws.db().exec(QStringLiteral("UPDATE Bills SET nds=10, ExpirationDate=:e WHERE doc='ПР-2'"),
                     {{QStringLiteral("e"), QDate::currentDate().addMonths(1).toString(Qt::ISODate)}});
    }
    // Waits up to 60 seconds, then returns the exit code with standard output decoded from UTF-8;
    // standard error is dropped.
    std::pair<int, QString> client(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(VELDANA_CLIENT_BINARY), QStringList{"--data-dir", dir.path()} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

    TempDataDir dir;
};

TEST_F(InvoiceCheckCommandTest, ExitCodeHoldsOnlyForRegisterOrCeiling)
{
    auto [code, out] = client({"invoice-check", "ПР-1"});
    // A register finding gives exit code 1, while the expiry-only invoice below still exits 0; an
    // unknown invoice or a missing number both exit 2.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("ПР-1\t1\tA\tАспирин\tregister\tЦена производителя выше реестровой: "
                                            "105,00 при реестровой 100,00")))
        << out.toStdString();

    std::tie(code, out) = client({"invoice-check", "ПР-2"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.contains(QStringLiteral("ПР-2\t1\tB\tБинт\texpiry\tСрок годности менее 6 мес.")))
        << out.toStdString();

    EXPECT_EQ(client({"invoice-check", "НЕТ-1"}).first, 2);
    EXPECT_EQ(client({"invoice-check"}).first, 2);
}

}  // namespace
