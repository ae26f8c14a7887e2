#pragma once

#include <QByteArray>
#include <QString>

namespace exporting {

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream in
// its root storage: the container of a BIFF8 workbook ("Workbook"). A stream
// of up to 4096 bytes is padded with zeros to 4608 so that it lives in
// regular sectors and the file needs no mini stream.
QByteArray compoundFile(const QString &streamName, const QByteArray &stream);

}  // namespace exporting
