// order-import as a user or a script runs it: the file's content decides how
// it is read whatever --format says, the output lists what was added and what
// was not found, and a file of which nothing was added stays.
#include "ImportFixture.h"

#include "support/ClientProgram.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const std::vector<Goods> kGoods{
    {"101", "Аспирин табл. 500мг №10", "4600000000011", "12,50", "A-101"},
    {"102", "Анальгин табл. 500мг №10", "4600000000028", "3,00", "A-102"},
};

TEST(OrderImportCommand, ReadsTheFileAsItsContentSaysAndListsTheLines)
{
    struct Case {
        const char *fixture;  // a writers' fixture, or nullptr for text with unknown codes
        const char *name;
        int exitCode;
        const char *notFound;  // the line printed for the goods not in the price list
        const char *last;      // the last line printed (stdout, or stderr on failure)
    };
    const char *imported = "Заявка импортированна!!! Строк в заказе: 2, нет в прайсе: 1";
    const Case cases[] = {
        {"xlwt.xls", "zakaz.xls", 0, "  Строка 3: код Z-999, количество 1", imported},
        {"openpyxl.xlsx", "zakaz.xlsx", 0, "  Строка 3: код Z-999, количество 1", imported},
        {"dbase3.dbf", "zakaz.dbf", 0, "  Строка 2: код 999, количество 1", imported},
        {nullptr, "zakaz.txt", 1, "  Строка 1: код 901, количество 3",
         "Ни одна строка заявки не найдена в прайс-листе: файл не удалён"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f(kGoods);
        const QString name = QString::fromLatin1(c.name);
        const QString path = c.fixture ? f.copy(c.fixture, name) : f.writeText(name, {"901;3"});
        const ClientProgram client(QStringLiteral(VELDANA_CLIENT_BINARY), f.dir().path(), f.dir().path());
        const ClientProgram::Result r =
            client.run({QStringLiteral("order-import"), name, QStringLiteral("--format"), QStringLiteral("txt")});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.split(QLatin1Char('\n')).contains(QString::fromUtf8(c.notFound))) << r.out.toStdString();
        const QString shown = c.exitCode == 0 ? r.out : r.err;
        EXPECT_EQ(shown.trimmed().split(QLatin1Char('\n')).last(), QString::fromUtf8(c.last)) << shown.toStdString();
        EXPECT_EQ(QFileInfo::exists(path), c.exitCode != 0);
        const QStringList added = c.exitCode == 0 ? QStringList{"101|2", "102|4"} : QStringList{};
        EXPECT_EQ(f.rows(QStringLiteral("SELECT code, quantity FROM ordernow ORDER BY rowid")), added);
    }
}

}  // namespace
