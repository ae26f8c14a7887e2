// freexl is the BIFF reader the order import uses: what we write, it must read.
#include "export/XlsWriter.h"
#include "support/TempDataDir.h"

#include <QDate>
#include <freexl.h>
#include <gtest/gtest.h>

using namespace exporting;

namespace {

// Writes a 1-row table and then a 2000-row table with XlsWriter, and opens each with freexl. It
// checks the sheet name, the dimensions, and one header, text, number, date and empty cell.
TEST(XlsWriter, FreexlReadsTheWorkbookSmallAndLarge)
{
    TempDataDir dir;
    for (int rows : {1, 2000}) {
        SCOPED_TRACE(rows);
        Table t;
        // There are four columns, one of each kind, plus a NOTE text column. NOTE is given an
        // empty string in every row.
        t.columns = {{QStringLiteral("NAME"), ColumnKind::Text, 40, 0},
                     {QStringLiteral("PRICE"), ColumnKind::Number, 10, 2},
                     {QStringLiteral("UNTIL"), ColumnKind::Date, 0, 0},
                     {QStringLiteral("NOTE"), ColumnKind::Text, 10, 0}};
        // Row r holds "Шприц r" and price 12.5 + r. Row 0 of the sheet is the header, so data row
        // r sits at sheet row r + 1.
        for (int r = 0; r < rows; ++r)
            t.rows << Row{QStringLiteral("Шприц %1").arg(r), 12.5 + r, QDate(2026, 12, 1), QString()};
        const QString path = dir.file(QStringLiteral("f%1.xls").arg(rows));
        XlsWriter().write(t, path);

        const void *book = nullptr;
        ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &book), FREEXL_OK);
        ASSERT_NE(book, nullptr);
        const char *name = nullptr;
        ASSERT_EQ(freexl_get_worksheet_name(book, 0, &name), FREEXL_OK);
        EXPECT_STREQ(name, "Sheet 1");
        ASSERT_EQ(freexl_select_active_worksheet(book, 0), FREEXL_OK);
        unsigned int height = 0;
        unsigned short width = 0;
        ASSERT_EQ(freexl_worksheet_dimensions(book, &height, &width), FREEXL_OK);
        // The header row is counted in the height, so for 2000 rows freexl reports 2001.
        EXPECT_EQ(height, unsigned(rows + 1));
        EXPECT_EQ(width, 4);

        FreeXL_CellValue cell;
        ASSERT_EQ(freexl_get_cell_value(book, 0, 1, &cell), FREEXL_OK);
        EXPECT_STREQ(cell.value.text_value, "PRICE");
        // Sheet row `rows` holds the last data row, r = rows - 1. For 2000 rows that is "Шприц
        // 1999" with price 12.5 + 1999 = 2011.5.
        ASSERT_EQ(freexl_get_cell_value(book, unsigned(rows), 0, &cell), FREEXL_OK);
        EXPECT_EQ(QString::fromUtf8(cell.value.text_value), QStringLiteral("Шприц %1").arg(rows - 1));
        ASSERT_EQ(freexl_get_cell_value(book, unsigned(rows), 1, &cell), FREEXL_OK);
        EXPECT_EQ(cell.type, FREEXL_CELL_DOUBLE);
        EXPECT_DOUBLE_EQ(cell.value.double_value, 12.5 + rows - 1);
        // freexl reports a date-formatted number as FREEXL_CELL_DATE and gives the date as ISO
        // text in text_value.
        ASSERT_EQ(freexl_get_cell_value(book, 1, 2, &cell), FREEXL_OK);
        EXPECT_EQ(cell.type, FREEXL_CELL_DATE);
        EXPECT_STREQ(cell.value.text_value, "2026-12-01");
        // The empty NOTE string comes back as a null cell, not as empty text.
        ASSERT_EQ(freexl_get_cell_value(book, 1, 3, &cell), FREEXL_OK);
        EXPECT_EQ(cell.type, FREEXL_CELL_NULL);
        freexl_close(book);
    }
}

}  // namespace
