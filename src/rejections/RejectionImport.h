#pragma once

#include "core/AppError.h"

#include <QString>
#include <optional>

class Database;
class Interaction;

namespace rejections {

// A rejection file that cannot be read as one (a short line, a field that
// is not a number); the message names the file and the line.
class RejectionFileError : public AppError {
public:
    using AppError::AppError;
};

struct ImportedRejections {
    int rows = 0;
    int unreadDates = 0;  // dates stored as the file gave them
    // For the status line when dates were stored as given; else empty.
    QString notice;
};

// Creates table `Rejection` when missing.
void CreateRejectionTable(Database &db);
// Creates the notes of received files stored (ReceivedRejections) when missing.
void CreateReceivedFilesTable(Database &db);

// A document date in a form a Russian workstation's database would have
// converted: d.M.yyyy, d.M.yy (1930-2029), yyyy-M-d, each with or without a
// time part. ISO text, or nullopt.
std::optional<QString> RejectionDate(const QString &text);

// Imports one local rejection file (tab-separated, nine fields a line,
// Windows-1251 unless a byte-order mark says otherwise) into `Rejection`.
// The whole file is one transaction: a short line or a field that is not a
// number stops the import with a RejectionFileError naming the file and the
// line, and nothing of the file is stored. A date that cannot be read is
// stored as given, and the status line says so. Blank lines are skipped.
// A `note` is written into `ReceivedFiles` in the same transaction.
ImportedRejections ImportRejectionFile(Database &db, const QString &path, Interaction &ui,
                                       const QString &note = QString());

}  // namespace rejections
