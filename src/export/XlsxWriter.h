#pragma once

#include "ExportTable.h"

namespace exporting {

// Writes a table as an Office Open XML workbook (.xlsx, libxlsxwriter) with
// one worksheet: row 1 the column names in bold, then the rows. Each cell
// keeps its value's kind, so that a spreadsheet calculates with it: a double
// is a number (two decimals shown for a Number column with decimals), a QDate
// a date shown as dd.mm.yyyy, a bool TRUE/FALSE, a QString text (codes with
// leading zeros stay as they are). A null value leaves the cell empty.
class XlsxWriter {
public:
    // A sheet holds 1 048 576 rows, the captions' one included.
    static constexpr int MaxRows = 1048575;

    void setSheetName(const QString &name) { m_sheetName = name; }
    // The printed page footer, in Excel's codes ("&P" page, "&N" pages).
    void setFooter(const QString &footer) { m_footer = footer; }

    // Writes `path` exactly as given. The file appears whole or not at all;
    // an existing file is replaced. Throws AppError.
    void write(const Table &table, const QString &path) const;

private:
    QString m_sheetName = QStringLiteral("Sheet 1");
    QString m_footer = QStringLiteral("Page &P of &N");
};

}  // namespace exporting
