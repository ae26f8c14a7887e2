#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An order prepared in another program, read as a sheet of cell texts:
// row 0 is the first row of the file. Numbers come as their shortest text
// with a decimal comma ("12", "12,5"), so a quantity typed as a number and
// one typed as text read alike.
namespace orders
{

struct OrderSheet {
    QList<QStringList> rows;
    // The cell at (row, column), empty when the row is shorter.
    QString cell(int row, int column) const { return rows.value(row).value(column); }
};

// Excel 5.0-2003 (.xls, BIFF5 and BIFF8): the sheet the workbook opens on
// (its active tab), texts, numbers, logical values, formulas' results.
OrderSheet readXls(const QString &path);
// Excel 2007 and later (.xlsx) through minizip: the sheet the workbook
// opens on (its active tab), shared and inline strings, numbers.
OrderSheet readXlsx(const QString &path);
// Chooses by the file's first bytes, not by its extension: a compound file
// is read as .xls, a zip archive as .xlsx. Throws AppError with a message
// naming the file when it is neither or is damaged.
OrderSheet readWorkbook(const QString &path);

// A DBF table through shapelib, texts in the code page of its header mark
// (CP866 or Windows-1251; Windows-1251 when it has none). Row 0 holds the
// field names, as a spreadsheet's heading row.
OrderSheet readDbf(const QString &path);

} // namespace orders
