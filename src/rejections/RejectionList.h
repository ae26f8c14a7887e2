#pragma once

#include "db/ResultRows.h"

#include <QDate>

class Database;

// What the "Отказы по заказам" tab shows.
namespace rejections {

// The documents with rejections dated within the period, each once:
// "Документ", "Дата", "Поставщик", by date. Throws AppError when the table
// cannot be read.
ResultRows RejectionDocuments(Database &db, const QDate &start, const QDate &end);
// Every stored row of one document, by name: the table's columns.
ResultRows RejectionItems(Database &db, const QString &doc);

}  // namespace rejections
