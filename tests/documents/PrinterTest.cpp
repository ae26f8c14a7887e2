#include "ui/common/DocumentPreview.h"
#include "DocumentsFixture.h"
#include "support/ClientProgram.h"
#include "support/CupsServer.h"
#include "documents/Torg12.h"
#include "support/RecordingInteraction.h"

#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Documents printed on a real printer: a CUPS scheduler of the test's own
// whose cups-pdf queue turns every job into a PDF file.
class PrinterTest : public DocumentsFixture {
protected:
    static void SetUpTestSuite()
    {
        cups = new CupsServer;
        // The client and Qt's print support in this process find the scheduler here.
        if (cups->skipReason().isEmpty())
            qputenv("CUPS_SERVER", cups->address().toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete cups;
        cups = nullptr;
        qunsetenv("CUPS_SERVER");
    }
    void SetUp() override
    {
        if (!cups->skipReason().isEmpty())
            GTEST_SKIP() << "CUPS: " << cups->skipReason().toStdString();
        DocumentsFixture::SetUp();
        addContractor(1, "Вельдана", "ООО \"Вельдана\"");
        addInvoice("ВЛ-000123", 31);
        db().exec("UPDATE Bills SET cennik_counts = 2");
    }

    ClientProgram::Result print(const QStringList &args) const
    {
        return ClientProgram(VELDANA_CLIENT_BINARY, dir.path(), out.path()).run(QStringList{"print"} + args);
    }
    static QString tool(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static int pages(const QString &pdf)
    {
        const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(tool("pdfinfo", {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    static QString pageSize(const QString &pdf)
    {
        return QRegularExpression("Page size:\\s+([^\n]+)").match(tool("pdfinfo", {pdf})).captured(1).trimmed();
    }

    static CupsServer *cups;
    TempDataDir out;  // where the user runs the command from
};

CupsServer *PrinterTest::cups = nullptr;

TEST_F(PrinterTest, PrintsOnTheNamedPrinterTheSamePagesAsThePdf)
{
    // The note in landscape over several sheets, the tags in portrait.
    for (const char *kind : {"torg12", "price-tags"}) {
        SCOPED_TRACE(kind);
        const int jobsBefore = cups->finishedJobs();
        const auto saved = print({kind, "ВЛ-000123", "--pdf", "doc.pdf"});
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        const int expected = pages(out.file("doc.pdf"));
        ASSERT_GT(expected, 1);

        const auto printed = print({kind, "ВЛ-000123", "--printer", cups->queue()});
        ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        EXPECT_TRUE(printed.out.contains("Документ отправлен на принтер " + cups->queue()))
            << printed.out.toStdString();
        const QString arrived = cups->waitForPdf(jobsBefore, 60000);
        ASSERT_FALSE(arrived.isEmpty()) << cups->logs().toStdString();
        EXPECT_EQ(pages(arrived), expected);
        // On A4 whatever the printer's own default (a landscape document comes rotated on the sheet).
        EXPECT_TRUE(pageSize(arrived).endsWith("(A4)")) << pageSize(arrived).toStdString();
    }
}

TEST_F(PrinterTest, AnUnknownPrinterIsNamedAndNothingIsPrinted)
{
    const auto r = print({"torg12", "ВЛ-000123", "--printer", "NoSuchPrinter"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Принтер \"NoSuchPrinter\" не найден")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(cups->queue())) << "the printers there are";
    EXPECT_FALSE(r.out.contains("Документ отправлен"));
}

TEST_F(PrinterTest, ThePreviewStartsOnThePrinterChosenLast)
{
    // libcups keeps the first scheduler a process asked; ctest runs each test alone.
    if (QPrinterInfo::printerInfo(cups->queue()).isNull())
        GTEST_SKIP() << "this process already asked another CUPS scheduler; run the test on its own";
    RecordingInteraction ui;
    const documents::Document doc = documents::buildTorg12(documents::readTorg12(db(), ws->settings(), "ВЛ-000123"));
    {
        DocumentPreview first(doc, ws->settings(), ui);
        first.printer()->setPrinterName(cups->queue());  // as the print dialog leaves it
        first.accept();                                  // the preview closes once it printed
    }
    EXPECT_EQ(ws->settings().text(cfg::LastPrinter), cups->queue());
    DocumentPreview next(doc, ws->settings(), ui);
    EXPECT_EQ(next.printer()->printerName(), cups->queue());

    // A printer the system no longer has: the system's default.
    ws->settings().setText(cfg::LastPrinter, "GoneSince2025");
    DocumentPreview after(doc, ws->settings(), ui);
    EXPECT_NE(after.printer()->printerName(), "GoneSince2025");
}

}  // namespace
