#pragma once

#include <QByteArray>
#include <QVariant>
#include <functional>

namespace exporting {

// Reads the worksheet an Excel 5.0-2003 workbook (BIFF5 or BIFF8 in a
// compound file) opens on: its active tab, or the first worksheet when the
// active tab is not one. Every cell with a value is handed to `cell` with its
// 0-based row and column and its value: a QString, a double (numbers, also a
// formula's cached number) or a bool. Error values and empty cells are left
// out. Nothing in the file is trusted: throws DamagedFile (CompoundFile.h)
// when the workbook is damaged.
using XlsCellSink = std::function<void(int row, int column, const QVariant &value)>;
void readXlsSheet(const QByteArray &file, const XlsCellSink &cell);

}  // namespace exporting
