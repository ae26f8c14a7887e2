#include "ReceivedRejections.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "exchange/RemoteNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace rejections {
namespace {

const QString kPart = QStringLiteral(".part");

}  // namespace

ReceivedRejections::ReceivedRejections(Database &db, QString folder) : m_db(db), m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

QString ReceivedRejections::partPath(const QString &name) const
{
    return m_folder + QLatin1Char('/') + LocalNameOf(name) + kPart;
}

QString ReceivedRejections::arrived(const QString &name)
{
    const QString whole = m_folder + QLatin1Char('/') + LocalNameOf(name);
    QFile::remove(whole);
    if (!QFile::rename(partPath(name), whole))
        throw AppError(QStringLiteral("Не удалось переименовать файл отказов %1").arg(partPath(name)));
    return whole;
}

QStringList ReceivedRejections::waiting()
{
    // Reads first, writes only when there is something to finish: the
    // poller calls this on its own connection while the window may hold a
    // transaction on the other.
    const QString folderName = QFileInfo(m_folder).fileName();
    QStringList notes;
    if (m_db.hasTable(QStringLiteral("ReceivedFiles"))) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT name FROM ReceivedFiles"));
        while (q.next())
            if (q.value(0).toString().startsWith(folderName + QLatin1Char('/')))
                notes << q.value(0).toString();
    }
    QStringList out;
    for (const QString &name : QDir(m_folder).entryList({QStringLiteral("От*")}, QDir::Files, QDir::Name)) {
        if (name.endsWith(kPart))
            continue;
        const QString path = m_folder + QLatin1Char('/') + name;
        if (notes.contains(folderName + QLatin1Char('/') + name))
            QFile::remove(path);  // stored already: the run ended before it could delete it
        else
            out << path;
    }
    // Notes whose files are gone (just now, or before the note could go).
    for (const QString &note : notes)
        if (!QFile::exists(m_folder + QLatin1Char('/') + note.mid(folderName.size() + 1)))
            m_db.exec(QStringLiteral("DELETE FROM ReceivedFiles WHERE name=:name"), {{QStringLiteral("name"), note}});
    return out;
}

QStringList ReceivedRejections::recoverParts(const QStringList &listed)
{
    QStringList listedHere;  // the listed names as they are kept here
    for (const QString &name : listed)
        listedHere << LocalNameOf(name);
    QStringList out;
    for (const QString &part : QDir(m_folder).entryList({QStringLiteral("От*") + kPart}, QDir::Files, QDir::Name)) {
        const QString name = part.chopped(kPart.size());  // a local name: LocalNameOf leaves it as it is
        if (listedHere.contains(name))
            QFile::remove(partPath(name));  // still on the server: fetched again
        else
            out << arrived(name);
    }
    return out;
}

ImportedRejections ReceivedRejections::store(const QString &path, Interaction &ui)
{
    const QFileInfo file(path);
    const QString note = QFileInfo(m_folder).fileName() + QLatin1Char('/') + file.fileName();
    const ImportedRejections stored = ImportRejectionFile(m_db, path, ui, note);
    QFile::remove(path);
    m_db.exec(QStringLiteral("DELETE FROM ReceivedFiles WHERE name=:name"), {{QStringLiteral("name"), note}});
    return stored;
}

}  // namespace rejections
