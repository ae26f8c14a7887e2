#pragma once

#include "ExportTable.h"

namespace exporting {

// Writes a table as an Excel 97-2003 workbook (BIFF8 in an OLE2 compound
// file) with one worksheet: row 1 the column names in bold, then the rows.
// Texts are stored as Unicode; numbers as numbers (with as many decimals as
// the column has), dates as dates, logical values as TRUE/FALSE.
class XlsWriter {
public:
    // At most this many rows under the captions fit one BIFF8 sheet.
    static constexpr int MaxRows = 65535;

    void setSheetName(const QString &name) { m_sheetName = name; }
    // The printed page footer, in Excel's codes ("&P" page, "&N" pages).
    void setFooter(const QString &footer) { m_footer = footer; }

    // The workbook file's bytes. Throws AppError when the table does not fit
    // a sheet (more than MaxRows rows or 256 columns).
    QByteArray workbook(const Table &table) const;

    // Writes `path` exactly as given (no extension added). The file appears
    // whole or not at all; an existing file is replaced. Throws AppError.
    void write(const Table &table, const QString &path) const;

private:
    QString m_sheetName = QStringLiteral("Sheet 1");
    QString m_footer = QStringLiteral("Page &P of &N");
};

}  // namespace exporting
