/*
 * Reads and updates the announcement table for the "Объявления" tab. One query returns a date
 * range with Russian column headings, and the other changes the Status of a single row.
 */
#include "AnnouncementsList.h"

#include "db/Database.h"

#include <QSqlQuery>

ResultRows AnnouncementsOfPeriod(Database &db, const QDate &start, const QDate &end)
{
    // Both bounds are inclusive and are bound as ISO text. A start later than the end returns no
    // rows.
    QSqlQuery q = db.exec(QStringLiteral("select id,Topic as Тема,Data as Дата,Times as Время,\n"
                                         "Message as Объявление,Manager as Отправитель,Status from announcement\n"
                                         "Where Data >= :AnnouncementDateStart and Data <= :AnnouncementDateEnd"),
                          {{QStringLiteral("AnnouncementDateStart"), start.toString(Qt::ISODate)},
                           {QStringLiteral("AnnouncementDateEnd"), end.toString(Qt::ISODate)}});
    return ResultRows::read(q);
}

void MarkAnnouncementRead(Database &db, const QVariant &id)
{
    db.exec(QStringLiteral("UPDATE announcement SET Status=5 WHERE id =:id"), {{QStringLiteral("id"), id}});
}
