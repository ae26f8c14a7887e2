#pragma once

#include "db/ResultRows.h"

#include <QStringList>

class Database;

// The pharmacy's own contractors as the requisites dialog edits them.
namespace contractors {

// The ten requisites in the dialog's column order: sname, pname, address,
// CurrentAccount, bank, CorrespondentAccounts, BIK, Director, BookKeeper,
// StorageManager.
const QStringList &RequisiteColumns();

// Every row but id 1, by id: "№", "Кратко", "Полное наименование", "Адрес",
// "Номер счета", "Банк", "Корр.счет", "БИК", "Директор", "Бухгалтер",
// "Кладовщик", Type, Filial.
ResultRows ContractorRows(Database &db);
// The ten requisites of row `id` (empty texts for null values).
QStringList Requisites(Database &db, int id);

// A row for a new buyer with an id no row has; returns the id.
int NewContractor(Database &db);
// Writes the ten requisites (bound as parameters), marks the row edited and
// empties Type and Filial.
void SaveContractor(Database &db, int id, const QStringList &requisites);
void DeleteContractor(Database &db, int id);

}  // namespace contractors
