#pragma once

#include <QString>
#include <optional>

class Database;
class Settings;

// The requisites of the two sides of an invoice (table `contractors`).
namespace documents {

struct Contractor {
    QString pname, address, currentAccount, bank, correspondentAccounts, bik;
    QString director, bookKeeper, storageManager;
};

// The supplier by its short name (`BillList.producer`); an unknown name
// gives empty requisites.
Contractor supplierByShortName(Database &db, const QString &sname);
// The pharmacy chosen as ClientInfo/client; none when the key is 0. A number
// with no row behind it gives empty requisites.
std::optional<Contractor> chosenPharmacy(Database &db, const Settings &settings);

// Full name, address and bank account on one line; an empty column leaves its
// piece empty, the separators stay.
QString RequisitesLine(const Contractor &c);

}  // namespace documents
