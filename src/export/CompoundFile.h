#pragma once

#include "core/AppError.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace exporting {

// What the readers of workbook files throw for a damaged file: the reason,
// in words for the user, for the caller to put after the file's name.
class DamagedFile : public AppError {
public:
    using AppError::AppError;
};

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream in
// its root storage: the container of a BIFF8 workbook ("Workbook"). A stream
// of up to 4096 bytes is padded with zeros to 4608 so that it lives in
// regular sectors and the file needs no mini stream.
QByteArray compoundFile(const QString &streamName, const QByteArray &stream);

// The bytes of the stream named `streamName` (compared without regard to
// case) in the root storage of a compound file of version 3 or 4, from
// regular sectors or the mini stream; nullopt when the root has no such
// stream. Every sector number, chain and size is checked against the file:
// throws DamagedFile when the file is
// not a compound file or is damaged.
std::optional<QByteArray> compoundStream(const QByteArray &file, const QString &streamName);

}  // namespace exporting
