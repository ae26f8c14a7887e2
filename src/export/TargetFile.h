#pragma once

#include <QString>
#include <QTemporaryFile>

namespace exporting {

// Writing a file so that it either appears whole or not at all: the content
// goes to a temporary file beside the target, which replaces the target only
// when everything has been written and flushed to disk. Destroyed without
// commit(), the temporary file is removed and the target is left as it was.
class TargetFile {
public:
    // `suffix` ends the temporary name (some libraries insist on their own
    // extension). Throws AppError when the directory cannot take a file.
    explicit TargetFile(const QString &target, const QString &suffix = QString());

    // The path to write to until commit().
    QString temporaryPath() const { return m_temp.fileName(); }
    // Writes `bytes` as the whole content of the temporary file; throws AppError.
    void write(const QByteArray &bytes);
    // Syncs the temporary file and renames it over the target; throws AppError.
    void commit();

private:
    QString m_target;
    QTemporaryFile m_temp;
};

// "Не удалось записать файл <path>: <reason>": the one wording of a failed export write.
QString writeError(const QString &path, const QString &reason);

// The reason of a failed system call in the user's words: a full disk, a
// read-only disk and missing rights said in Russian, the system's text otherwise.
QString systemReason(int error);

}  // namespace exporting
