#pragma once

#include "InvoiceRecord.h"
#include "Report.h"
#include "Requisites.h"

#include <QList>
#include <optional>

class Database;
class Settings;

// The consignment note in the unified form TORG-12 ("ТОВАРНАЯ НАКЛАДНАЯ"),
// landscape A4.
namespace documents {

// One goods row as stored (`Bills`).
struct Torg12Line {
    QString name, serial, quantity, priceProducer, nds;
    QString nds10, sumWithNds10, nds18, sumWithNds18, summ0;
    QString price, summ;
};

// Which VAT columns a line's rate takes: 10 and 0 their own, every other rate
// (18, 20, 22 ...) the standard-rate columns.
enum class VatColumns { Ten, Zero, Standard };
VatColumns vatColumnsFor(const QString &nds);
// The VAT amount and the sum without VAT of a line by its rate.
struct LineVat {
    QString amount;
    QString sumWithoutVat;
};
LineVat lineVat(const Torg12Line &line);

struct Torg12 {
    InvoiceRecord invoice;
    Contractor supplier;
    std::optional<Contractor> pharmacy;  // none when no pharmacy is chosen
    QString okpo;                        // the distributor's OKPO code
    QString distributorLine;             // its name, address and telephone
    QList<Torg12Line> lines;
};

// The invoice's record, lines (with pricing rows, by name), the supplier
// and the pharmacy, and the distributor's settings.
Torg12 readTorg12(Database &db, const Settings &settings, const QString &doc);

// Title block, column header on every page, rows, totals and signatures.
// A quantity or sum that is not a number throws AppError.
Document buildTorg12(const Torg12 &note);

}  // namespace documents
