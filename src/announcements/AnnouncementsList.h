#pragma once

#include "db/ResultRows.h"

#include <QDate>

class Database;

// What the "Объявления" tab shows: the messages dated within the period,
// with the columns id, "Тема", "Дата", "Время", "Объявление", "Отправитель"
// and Status.
ResultRows AnnouncementsOfPeriod(Database &db, const QDate &start, const QDate &end);

// Status 4 (unread) becomes 5 (read).
void MarkAnnouncementRead(Database &db, const QVariant &id);

inline constexpr int kAnnouncementUnread = 4;
