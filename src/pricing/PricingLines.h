#pragma once

#include "PriceTypes.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class Database;

namespace pricing {

// One invoice line with its pricing row, as pricing reads it.
struct PricingLine {
    qint64 marginRowId = 0;
    QString doc, code, data, producer;
    int line = 0;  // `nline`: the line's number in its invoice
    LinePrices prices;
    int quantity = 0;
    std::optional<bool> vital;         // "ЖВ"; nothing when null: such a line is never priced
    QVariant percent;                  // the stored "%", null when cleared
    std::optional<double> registered;  // "Реестр" (`gosprice`); nothing when null
    std::optional<int> vat;            // the line's VAT rate (`nds`); none when not stated
};

// The lines of an invoice in the order of the lines view (by name); a line
// without a pricing row is not read.
std::vector<PricingLine> ReadPricingLines(Database &db, const QString &doc);
// One line by invoice and line number.
std::optional<PricingLine> ReadPricingLine(Database &db, const QString &doc, int line);

// A pricing row as stored: each value is what its text form reads back as,
// the percent as the text given (15 significant digits of a computed
// percent), the amounts as fixed text with two decimals.
struct MarginValues {
    double percent = 0, margin = 0, price = 0, profit = 0, income = 0;
};
// percentText: the percent as it is to be stored ("25", "33,2999992370605", "2,").
MarginValues StoredMarginValues(const QString &percentText, double margin, double price, int quantity);

// The text a stored percent continues from when the pharmacist types: empty
// for null.
QString PercentText(const QVariant &stored);

// Writes the pricing row of a line chosen by invoice and line number.
void StoreMarginByKey(Database &db, const QString &doc, int line, const MarginValues &v);

}  // namespace pricing
