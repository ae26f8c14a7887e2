#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class Interaction;

// One message of the distributor's announcement file. A record is one or
// more lines and ends with the first line of at least six fields; the text is
// field 0 of each of its lines, each followed by CR LF; the rest comes from
// the last line. Empty lines between records and at the end are skipped.
struct AnnouncementRecord {
    QString message;
    QString date;  // ISO when the file's DD.MM.YYYY reads as a date
    QString time;
    QString topic;
    QString manager;
    QString status;  // "1" (new) becomes 4, unread

    bool operator==(const AnnouncementRecord &) const = default;
};

struct AnnouncementFile {
    QList<AnnouncementRecord> records;
    // Lines after the last complete record: the file was cut short.
    bool truncated = false;
};

AnnouncementFile ParseAnnouncements(const QStringList &lines);

// Imports the file into `announcement` in one transaction (ids continue from
// the number of rows stored) and deletes it. A file cut short stores
// nothing and throws AppError, keeping the file.
void ImportAnnouncements(Database &db, const QString &path, Interaction &ui);

// Unread messages (Status 4) in the whole table.
int UnreadAnnouncements(Database &db);
