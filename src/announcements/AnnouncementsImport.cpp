#include "AnnouncementsImport.h"

#include "core/AppError.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "db/SplitFields.h"

#include <QDate>
#include <QFile>

namespace {

constexpr qsizetype kRecordFields = 6;

QString isoDate(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d.toString(Qt::ISODate) : text;
}

}  // namespace

AnnouncementFile ParseAnnouncements(const QStringList &lines)
{
    AnnouncementFile out;
    QString message;
    bool open = false;
    for (const QString &line : lines) {
        // Between records (and at the end of the file, where editors leave
        // one) an empty line is nothing; inside a message it is a blank line
        // of its text.
        if (!open && line.trimmed().isEmpty())
            continue;
        const QStringList f = SplitFields(line, QStringLiteral(";"));
        message += f[0] + QStringLiteral("\r\n");
        open = true;
        if (f.size() < kRecordFields)
            continue;
        const QString status = f[5] == QLatin1String("1") ? QStringLiteral("4") : f[5];
        out.records.append({message, isoDate(f[1]), f[2], f[3], f[4], status});
        message.clear();
        open = false;
    }
    out.truncated = open;
    return out;
}

void ImportAnnouncements(Database &db, const QString &path, Interaction &ui)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл объявлений: %1").arg(file.errorString()));
    const QStringList lines = text::splitLines(text::decode(file.readAll()));
    file.close();
    const AnnouncementFile parsed = ParseAnnouncements(lines);
    // A file cut short is refused whole: storing its first records would
    // store them again when the file comes once more.
    if (parsed.truncated)
        throw AppError(QStringLiteral("Ошибка в файле объявлений: последнее сообщение не завершено (нужно не меньше "
                                      "%1 полей в его последней строке). Объявления не загружены.")
                           .arg(kRecordFields));

    int id = db.scalar(QStringLiteral("SELECT count(*) FROM announcement")).toInt();
    {
        Database::Transaction tx(db);
        int line = 0;
        for (const AnnouncementRecord &r : parsed.records) {
            line += int(r.message.count(QLatin1Char('\n')));
            ui.setProgress(int(lines.size()), line);
            // A message the server publishes once more (a file left or put
            // back there) is the one already stored, read or not: not a new one.
            if (db.scalar(QStringLiteral("SELECT count(*) FROM Announcement WHERE Data = :Data AND Times = :Times"
                                         " AND Topic = :Topic AND Manager = :Manager AND Message = :Message"),
                          {{QStringLiteral("Data"), r.date},
                           {QStringLiteral("Times"), r.time},
                           {QStringLiteral("Topic"), r.topic},
                           {QStringLiteral("Manager"), r.manager},
                           {QStringLiteral("Message"), r.message}})
                    .toInt()
                > 0)
                continue;
            db.exec(QStringLiteral("INSERT INTO Announcement (id, Message, Data, Times, Topic, Manager, Status)"
                                   " VALUES (:id, :Message, :Data, :Times, :Topic, :Manager, :Status)"),
                    {{QStringLiteral("id"), QString::number(id++)},
                     {QStringLiteral("Message"), r.message},
                     {QStringLiteral("Data"), r.date},
                     {QStringLiteral("Times"), r.time},
                     {QStringLiteral("Topic"), r.topic},
                     {QStringLiteral("Manager"), r.manager},
                     {QStringLiteral("Status"), r.status}});
        }
        tx.commit();
    }
    ui.setProgress(int(lines.size()), 0);
    if (!QFile::remove(path))
        throw AppError(QStringLiteral("Не удалось удалить файл %1").arg(path));
}

int UnreadAnnouncements(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Announcement WHERE Status = 4")).toInt();
}
