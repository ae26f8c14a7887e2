#pragma once

#include "ExportTable.h"
#include "core/TextCodec.h"

#include <QDate>

namespace exporting {

// Writes a table as a dBase III file through shapelib: C, N, D and L fields
// with the columns' widths, texts in one single-byte code page and its
// language-driver mark in the header (CP866: 38, Windows-1251: 201), so
// readers know the code page without a side file.
class DbfWriter {
public:
    // `codePage`: Encoding::Cp866 or Encoding::Windows1251.
    explicit DbfWriter(Encoding codePage);

    // The "last update" date of the header; today unless set.
    void setLastModified(const QDate &date) { m_lastModified = date; }

    // Writes `path` exactly as given (no extension added). The file appears
    // whole or not at all; an existing file is replaced. Texts longer than
    // their field are cut to its width. Throws AppError: a column the format
    // cannot hold, a number wider than its field, a file that cannot be written.
    void write(const Table &table, const QString &path) const;

private:
    Encoding m_codePage;
    QDate m_lastModified;
};

}  // namespace exporting
