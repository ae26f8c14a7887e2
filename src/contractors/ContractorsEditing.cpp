/*
 * Reads and writes rows of the contractors table for the requisites dialog. RequisiteColumns is
 * the one ordered column list that Requisites selects by and SaveContractor binds by, so position
 * i in a requisites list always means the same column. NewContractor adds a blank buyer row that
 * SaveContractor later fills, and DeleteContractor removes a row by id.
 */
#include "ContractorsEditing.h"

#include "core/AppError.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace contractors {

const QStringList &RequisiteColumns()
{
    // Built once as a function-local static; reordering it changes which value lands in which
    // column for both reading and saving.
    static const QStringList c{QStringLiteral("sname"),      QStringLiteral("pname"),
                               QStringLiteral("address"),    QStringLiteral("CurrentAccount"),
                               QStringLiteral("bank"),       QStringLiteral("CorrespondentAccounts"),
                               QStringLiteral("BIK"),        QStringLiteral("Director"),
                               QStringLiteral("BookKeeper"), QStringLiteral("StorageManager")};
    return c;
}

ResultRows ContractorRows(Database &db)
{
    // "id IS NULL" keeps rows without an id, which "id <> 1" alone would drop, because comparing
    // NULL yields NULL.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT id as \"№\", sname as Кратко, pname as \"Полное наименование\", address as Адрес,\n"
        " CurrentAccount as \"Номер счета\", bank as Банк, CorrespondentAccounts as \"Корр.счет\", BIK as БИК,\n"
        " Director as Директор, BookKeeper as Бухгалтер, StorageManager as Кладовщик, Type, Filial\n"
        " FROM contractors WHERE id IS NULL OR id <> 1 ORDER BY id"));
    return ResultRows::read(q);
}

QStringList Requisites(Database &db, int id)
{
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM contractors WHERE id = :id").arg(RequisiteColumns().join(QStringLiteral(", "))),
        {{QStringLiteral("id"), id}});
    QStringList out;
    // A missing row still yields ten entries, all empty, so callers can index the result without
    // checking.
    const bool found = q.next();
    for (int i = 0; i < RequisiteColumns().size(); ++i)
        out << (found && !q.value(i).isNull() ? q.value(i).toString() : QString());
    return out;
}

int NewContractor(Database &db)
{
    Database::Transaction tx(db);
    // An empty table gives COALESCE(NULL, 0) + 1 = 1; ids 1 and 3 give 4, so gaps are not reused.
    // The read and the insert share one transaction.
    const int id = db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM contractors")).toInt();
    db.exec(QStringLiteral("INSERT INTO contractors (id, sname, pname, address, CurrentAccount, bank,"
                           " CorrespondentAccounts, BIK, Director, BookKeeper, StorageManager, Edit, Type)"
                           " VALUES (:id, '', '', '', '', '', '', '', '', '', '', 0, :type)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("Покупатели")}});
    tx.commit();
    return id;
}

void SaveContractor(Database &db, int id, const QStringList &requisites)
{
    // Checked before building the SQL, because each requisite is paired by index with a column
    // name.
    if (requisites.size() != RequisiteColumns().size())
        throw AppError(
            QStringLiteral("Нужно %1 реквизитов, передано %2").arg(RequisiteColumns().size()).arg(requisites.size()));
    QStringList assignments;
    QVariantMap params{{QStringLiteral("id"), id}};
    for (int i = 0; i < requisites.size(); ++i) {
        // Each column name doubles as its parameter name, for example "BIK=:BIK"; the values
        // themselves are only bound, never put into the text.
        assignments << QStringLiteral("%1=:%1").arg(RequisiteColumns()[i]);
        params.insert(RequisiteColumns()[i], requisites[i]);
    }
    db.exec(QStringLiteral("UPDATE contractors SET %1, Edit=1, Type='', Filial='' WHERE id=:id")
                .arg(assignments.join(QStringLiteral(", "))),
            params);
}

void DeleteContractor(Database &db, int id)
{
    db.exec(QStringLiteral("DELETE FROM contractors WHERE id=:id"), {{QStringLiteral("id"), id}});
}

}  // namespace contractors
