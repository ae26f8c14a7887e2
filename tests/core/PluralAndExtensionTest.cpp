/*
 * Unit tests for Russian noun agreement with a count, for adding a file extension only when it is
 * not already there, and for refusing names that cannot be written as a file. Each test runs a
 * table of inputs against the expected text.
 */
#include "core/AppError.h"
#include "core/FileNames.h"
#include "core/RussianPlural.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The form follows the last two digits: 1 takes the singular, unless the number ends in 11. 2 to 4
// take the second form, except 12 to 14. Everything else takes the third. -1 agrees like 1.
TEST(RussianPlural, TheNounAgreesWithTheCount)
{
    const struct {
        qint64 count;
        const char *text;
    } cases[] = {
        {0, "0 сообщений"},     {1, "1 сообщение"},     {2, "2 сообщения"},       {4, "4 сообщения"},
        {5, "5 сообщений"},     {11, "11 сообщений"},   {12, "12 сообщений"},     {14, "14 сообщений"},
        {21, "21 сообщение"},   {22, "22 сообщения"},   {25, "25 сообщений"},     {101, "101 сообщение"},
        {111, "111 сообщений"}, {112, "112 сообщений"}, {1004, "1004 сообщения"}, {-1, "-1 сообщение"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(countOf(c.count, "сообщение", "сообщения", "сообщений").toStdString(), c.text) << c.count;
}

// The extension is compared without regard to case and only against the final suffix. "price.xls"
// gains ".xlsx", "price.dbf." gains ".dbf", and an empty name becomes just the extension.
TEST(FileNames, TheExtensionIsAddedOnce)
{
    const struct {
        const char *typed, *extension, *name;
    } cases[] = {
        {"price", ".dbf", "price.dbf"},
        {"price.dbf", ".dbf", "price.dbf"},
        {"price.DBF", ".dbf", "price.DBF"},
        {"price.Dbf", ".dbf", "price.Dbf"},
        {"price.xls", ".xlsx", "price.xls.xlsx"},
        {"price.xlsx", ".xls", "price.xlsx.xls"},
        {"/home/a/прайс.dbf", ".dbf", "/home/a/прайс.dbf"},
        {"price.dbf.", ".dbf", "price.dbf..dbf"},
        {"", ".pdf", ".pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withExtension(QString::fromUtf8(c.typed), QString::fromUtf8(c.extension)).toStdString(), c.name)
            << c.typed;
}

// fileNameToWrite either returns the full name to write or throws AppError whose message contains
// the reason in the table.
TEST(FileNames, ANameThatHoldsNoFileIsRefusedSayingWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x")));
    const QString d = dir.path() + QLatin1Char('/');
    const struct {
        QString typed;
        // An existing folder is refused whether typed with or without the trailing separator. A
        // name that is only a dot prefix, such as ".hidden", is not treated as an extension and
        // gets ".dbf" added.
        const char *name;  // the file written, or what the refusal says
        bool refused;
    } cases[] = {
        {d + "out/.dbf", "только расширение", true},
        {d + "out/.DBF", "только расширение", true},
        {".dbf", "только расширение", true},
        {d + "out/x/", "это папка", true},
        {d + "x", "это папка", true},  // an existing folder typed without the separator
        {d + ".", "это папка", true},
        {d + "out/..", "это папка", true},
        {" ", "Не указано имя файла", true},
        {d + "out/x.dbf", "out/x.dbf", false},
        {d + "out/.hidden", "out/.hidden.dbf", false},
        {d + "out/x.dbf.dbf", "out/x.dbf.dbf", false},
    };
    for (const auto &c : cases) {
        try {
            // The folder "out" does not exist, yet its names are accepted; only the typed name
            // decides.
            const QString name = fileNameToWrite(c.typed, QStringLiteral(".dbf"));
            EXPECT_FALSE(c.refused) << c.typed.toStdString() << " gave " << name.toStdString();
            EXPECT_EQ(name, d + QString::fromUtf8(c.name));
        } catch (const AppError &e) {
            EXPECT_TRUE(c.refused) << c.typed.toStdString() << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.name))) << e.message().toStdString();
        }
    }
}
