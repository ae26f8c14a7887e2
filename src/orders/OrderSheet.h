#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// An order prepared in another program, read as a sheet of cell texts:
// row 0 is the first row of the file. Numbers come as their shortest text
// with a decimal comma ("12", "12,5"), so a quantity typed as a number and
// one typed as text read alike.
namespace orders {

struct OrderSheet {
    QList<QStringList> rows;
    // Columns whose values cannot be read (a DBF field of a type the reader
    // does not know): their cells are empty. Each as "NAME (тип X)".
    QHash<int, QString> unreadable;
    // The cell at (row, column), empty when the row is shorter.
    QString cell(int row, int column) const { return rows.value(row).value(column); }
};

// What an order file holds, told by its content whatever its name says.
enum class OrderFileKind { Text, Workbook, Dbf };
// A compound file or a zip archive is a workbook, a file with a consistent
// DBF header a table; anything else is text. Throws AppError when the file
// cannot be opened.
OrderFileKind orderFileKind(const QString &path);

// The lines of an order text file. A byte-order mark says the encoding;
// without one the text is UTF-8 when it is valid UTF-8 (what LibreOffice and
// Linux editors write), Windows-1251 otherwise. Throws AppError when the
// file cannot be opened.
QStringList readOrderText(const QString &path);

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
// field names, as a spreadsheet's heading row. Numbers (N, F, and Visual
// FoxPro's binary I, B and Y) come as numbers of a sheet do: "5.000" of an
// N(12,3) field reads "5".
OrderSheet readDbf(const QString &path);

}  // namespace orders
