/*
 * Imports contractor rows from a tab-separated text file. It decodes the whole file and splits it
 * into lines, then inserts each line with an unknown short name as a supplier row inside one
 * transaction, reporting progress per line through Interaction. After the commit the file is
 * removed, so a finished import is not run again.
 */
#include "ContractorsImport.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "db/SplitFields.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Fields past the tenth on a line are ignored; fewer than ten end the import.
constexpr qsizetype kFields = 10;

const char *const kColumns[kFields] = {
    "sname", "pname",    "address",    "CurrentAccount", "bank", "CorrespondentAccounts",
    "BIK",   "Director", "BookKeeper", "StorageManager"};

}  // namespace

void ImportContractors(Database &db, const QString &path, Interaction &ui)
{
    const QString shown = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл %1: %2").arg(shown, file.errorString()));
    // The file is read whole and closed before any database work starts.
    const QStringList lines = text::splitLines(text::decode(file.readAll()));
    file.close();

    const QString insert =
        QStringLiteral("INSERT INTO Contractors (id, sname, pname, address, CurrentAccount,"
                       " bank, CorrespondentAccounts, BIK, Director, BookKeeper, StorageManager, edit, type)"
                       " VALUES (:id, :sname, :pname, :address, :CurrentAccount,"
                       " :bank, :CorrespondentAccounts, :BIK, :Director, :BookKeeper, :StorageManager,"
                       "  :edit, :type)");
    // The lines before a malformed one stay (the next session's file skips
    // them by their short names); the file stays for the next session.
    Database::Transaction transaction(db);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The position is the index of the line about to be handled, so the first of 120 lines
        // shows 0 of 120.
        ui.setProgress(int(lines.size()), int(i));
        if (lines[i].trimmed().isEmpty())
            continue;  // an empty line, usually the last one, holds no contractor
        const QStringList fields = SplitFields(lines[i], QStringLiteral("\t"));
        if (fields.size() < kFields) {
            transaction.commit();
            ui.setProgress(int(lines.size()), 0);
            throw AppError(QStringLiteral("Ошибка в файле %1: в строке %2 полей %3, а нужно %4")
                               .arg(shown)
                               .arg(i + 1)
                               .arg(fields.size())
                               .arg(kFields));
        }
        const QVariantMap known{{QStringLiteral("sname"), fields[0]}};
        // The short name in the first field is the only duplicate key, compared as it stands in
        // the file, without trimming.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM Contractors WHERE sname=:sname"), known).toInt() > 0)
            continue;
        QVariantMap row;
        // Read inside the transaction for each line, so it counts rows inserted earlier in this
        // loop.
        row[QStringLiteral("id")] = db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM Contractors"));
        for (qsizetype f = 0; f < kFields; ++f)
            row[QString::fromLatin1(kColumns[f])] = fields[f];
        row[QStringLiteral("edit")] = 0;
        row[QStringLiteral("type")] = QStringLiteral("Поставщики");
        db.exec(insert, row);
    }
    transaction.commit();
    ui.setProgress(int(lines.size()), 0);
    // Runs only after the commit: if removal fails, the rows stay imported and the next run skips
    // them by short name.
    if (!QFile::remove(path))
        throw AppError(QStringLiteral("Не удалось удалить файл %1").arg(shown));
}
