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
    // The footer sums of "Прибль" and "Приход" as the invoice grid shows them.
    QString profitTotal, incomeTotal;
};

// Reads the sheet of one invoice; the totals are the grid's footer sums
// (two decimals) of the same lines.
PricingSheet readPricingSheet(Database &db, const Settings &settings, const QString &doc);
// The grid footer's text of a summed money column.
QString footerSum(const QList<PricingLine> &lines, QString PricingLine::*column);

Document buildPricingSheet(const PricingSheet &sheet);

}  // namespace documents
