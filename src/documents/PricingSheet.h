#pragma once

#include "InvoiceRecord.h"
#include "Report.h"
#include "Requisites.h"

#include <QList>
#include <optional>

class Database;
class Settings;

// "РАСЦЕНКА ТОВАРНОЙ НАКЛАДНОЙ": the retail pricing of an invoice's lines,
// landscape A4.
namespace documents {

// One line with its pricing row, as stored.
struct PricingLine {
    QString name, manufacturer, serial, expirationDate;
    bool vital = false;
    QString quantity, price, marginPercent, retail, profit, income;
};

struct PricingSheet {
    InvoiceRecord invoice;
    Contractor supplier;
    std::optional<Contractor> pharmacy;
    QList<PricingLine> lines;
    // The totals of "Прибль" and "Приход": the sums of what the rows print.
    QString profitTotal, incomeTotal;
};

// Reads the sheet of one invoice with the totals of its money columns.
PricingSheet readPricingSheet(Database &db, const Settings &settings, const QString &doc);
// The total of a money column as the sheet prints it: the sum, to the kopeck,
// of its rows' two-decimal texts (a text that is no number adds nothing).
QString footerSum(const QList<PricingLine> &lines, QString PricingLine::*column);

Document buildPricingSheet(const PricingSheet &sheet);

}  // namespace documents
