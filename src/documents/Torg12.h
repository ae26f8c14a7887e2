#pragma once

#include "InvoiceRecord.h"
#include "Pagination.h"
#include "Report.h"
#include "Requisites.h"
#include "StoredText.h"

#include <QList>
#include <optional>

class Database;
class Settings;

// The consignment note in the unified form TORG-12 ("ТОВАРНАЯ НАКЛАДНАЯ"),
// landscape A4. What it reads of an invoice also makes the invoice's УПД.
namespace documents {

// One goods row as stored (`Bills`); the product's code, country and customs
// declaration print on the УПД only.
struct Torg12Line {
    QString name, serial, quantity, priceProducer, nds;
    QString nds10, sumWithNds10, nds18, sumWithNds18, summ0;
    QString price, summ;
    QString code = {}, country = {}, gtd = {};
};

// Every line is counted in packs: "уп.", OKEI code 778.
inline constexpr const char *kPackUnit = "уп.";
inline constexpr const char *kPackOkei = "778";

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

// The money of a line as both documents print it, with two decimals.
struct PrintedLine {
    QString priceProducer, sumWithoutVat, vat, price, summ;
};
PrintedLine printedLine(const Torg12Line &line);

// Totals of printed rows: each is the sum of what its column prints, so that
// the columns add up on paper (without VAT + VAT = with VAT wherever each row
// does). A quantity or sum that is not a number throws AppError.
struct PrintedSums {
    double quantity = 0;
    PrintedTotal withoutVat, vat, total;
    void add(const Torg12Line &line, const PrintedLine &printed);
};

// The rows of each page of a paginated table, by page.
QList<QList<int>> rowsByPage(const Pagination &layout);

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

// Title block, column header on every page ("Лист N" above it from page 2),
// rows, each page's "Итого", the invoice's "Всего" with the sum and the number
// of records in words, and the signatures. A quantity or sum that is not a
// number throws AppError.
Document buildTorg12(const Torg12 &note);

}  // namespace documents
