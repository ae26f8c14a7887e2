#include "DocumentsFixture.h"
#include "documents/PriceTags.h"
#include "documents/Torg12.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

class DocumentsPdfTest : public DocumentsFixture {
protected:
    // Runs the client on the fixture's data directory from `cwd`.
    int client(const QStringList &args, const QString &cwd)
    {
        QProcess p;
        p.setWorkingDirectory(cwd);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");  // the command needs no display of its own
        p.setProcessEnvironment(env);
        p.start(VELDANA_CLIENT_BINARY, QStringList{"--data-dir", dir.path(), "print"} + args);
        p.waitForFinished(120000);
        output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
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
    ASSERT_EQ(client({"torg12", "ВЛ-000123", "--pdf", "torg12.pdf"}, out.path()), 0) << output.toStdString();
    const QString pdf = out.file("torg12.pdf");
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("ТОВАРНАЯ НАКЛАДНАЯ"));
    EXPECT_TRUE(text.contains("ВЛ-000123"));
    EXPECT_TRUE(text.contains("Аспирин Кардио табл. 100мг №28 00012"));
    EXPECT_TRUE(text.contains("2520")) << "the total with VAT";  // 12 x 210
    EXPECT_TRUE(text.contains("ООО \"Вельдана\""));
    EXPECT_EQ(pages(pdf), documents::buildTorg12(documents::readTorg12(db(), ws->settings(), "ВЛ-000123")).pages.size());
    EXPECT_EQ(pages(pdf), 2);

    const QString fonts = run("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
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

TEST_F(DocumentsPdfTest, UsageErrors)
{
    EXPECT_EQ(client({"torg12", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"order", "N1", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"invoice", "N1", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"sent-order", "x", "--pdf", "a.pdf"}, out.path()), 2);
    EXPECT_EQ(client({"torg12", "N1"}, out.path()), 2);
    EXPECT_FALSE(QFile::exists(out.file("a.pdf")));
}

}  // namespace
