/*
 * Reads contractor requisites from table `contractors` and joins them into one line of text. Both
 * lookups share fromQuery, which reads only the query's first row and passes each named column
 * through storedText.
 */
#include "Requisites.h"

#include "StoredText.h"
#include "db/Database.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace documents {
namespace {

Contractor fromQuery(QSqlQuery &q)
{
    Contractor c;
    // No matching row gives a Contractor whose fields are all empty.
    if (!q.next())
        return c;
    auto v = [&q](const char *name) { return storedText(q.value(QString::fromUtf8(name))); };
    c.pname = v("pname");
    c.address = v("address");
    c.currentAccount = v("CurrentAccount");
    c.bank = v("bank");
    c.correspondentAccounts = v("CorrespondentAccounts");
    c.bik = v("BIK");
    c.director = v("Director");
    c.bookKeeper = v("BookKeeper");
    c.storageManager = v("StorageManager");
    return c;
}

}  // namespace

Contractor supplierByShortName(Database &db, const QString &sname)
{
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT * FROM contractors WHERE sname=:sname"), {{QStringLiteral("sname"), sname}});
    return fromQuery(q);
}

std::optional<Contractor> chosenPharmacy(Database &db, const Settings &settings)
{
    // A missing setting defaults to 0, which means no pharmacy is chosen.
    const int id = settings.intValue(cfg::ClientInfoClient, 0);
    if (id == 0)
        return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM contractors WHERE id=:id"), {{QStringLiteral("id"), id}});
    return fromQuery(q);
}

QString RequisitesLine(const Contractor &c)
{
    // An empty field leaves two separators side by side, for example "р/с №  в ".
    return c.pname + QStringLiteral(" ") + c.address + QStringLiteral(", ") + QStringLiteral("р/с № ")
           + c.currentAccount + QStringLiteral(" в ") + c.bank + QStringLiteral(", К/С № ") + c.correspondentAccounts
           + QStringLiteral(" БИК ") + c.bik;
}

}  // namespace documents
