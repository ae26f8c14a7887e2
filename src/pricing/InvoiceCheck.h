#pragma once

#include "PricingSettings.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <vector>

class Database;
class Settings;

namespace pricing {

// What the check of an invoice's lines finds ("Проверка накладной").
enum class CheckKind {
    OverRegister,  // a vital line's manufacturer's price above the registered price
    OverCeiling,   // a vital line's retail price above its legal ceiling
    ShortExpiry,   // fewer months of shelf life than the threshold
    PriceJump,     // the supplier's price up by more than the threshold since the last purchase
};
inline constexpr CheckKind kCheckKinds[] = {CheckKind::OverRegister, CheckKind::OverCeiling, CheckKind::ShortExpiry,
                                            CheckKind::PriceJump};

// "Цена производителя выше реестровой", "Розница выше предельной",
// "Короткий срок годности", "Рост цены".
QString CheckKindCaption(CheckKind kind);
// A stable word for scripts: register, ceiling, expiry, jump.
QString CheckKindCode(CheckKind kind);
// Register and ceiling flags hold an invoice: selling so is fined.
bool HoldsInvoice(CheckKind kind);

struct LineFlag {
    int line = 0;  // `nline`
    QString code, name;
    CheckKind kind = CheckKind::OverRegister;
    QString text;  // the finding with its numbers, as the pharmacist reads it
};

struct InvoiceChecks {
    QString doc;
    std::vector<LineFlag> flags;  // by line number, then kind

    bool holds() const;
    int count(CheckKind kind) const;
    // Each flagged line's flags, for colouring the lines view in one call.
    QMap<int, QList<LineFlag>> byLine() const;
};

struct CheckSettings {
    int shortExpiryMonths = 6;     // fewer whole months left is short
    double priceJumpPercent = 10;  // a rise above this percent is a jump
    PricingSettings pricing;       // the vital caps and the wholesale cap of the ceiling
};
// Thresholds from section Checks of Config.ini, the caps as pricing reads them.
CheckSettings SavedCheckSettings(Database &db, const Settings &settings);

// Checks every line of invoice `doc` as of `today`:
// - a vital line with a registered price whose manufacturer's price without
//   VAT exceeds it; lines without a registered price are not checked;
// - a priced vital line whose retail price exceeds the legal ceiling
//   (MarginRules::ceilingFor); unknown ceiling, no flag;
// - a line whose expiry is within the threshold (ShelfLife.h);
// - a line whose supplier price without VAT is more than the threshold above
//   the last earlier purchase of the same product in the price archive
//   (`storage`, the prices of its invoice line), another invoice dated no
//   later than this one. Without VAT, so that a change of rate is no jump.
InvoiceChecks CheckInvoice(Database &db, const CheckSettings &settings, const QString &doc, const QDate &today);

// The lines view's one call: each flagged line's findings by its number,
// checked with the saved settings.
QMap<int, QList<LineFlag>> LineFlagsOf(Database &db, const Settings &settings, const QString &doc, const QDate &today);

// One line for the end of an invoice download: "ВФ-1: короткий срок
// годности — 2, рост цены — 1", by kind; empty when nothing was found.
QString ChecksSummary(const InvoiceChecks &checks);

}  // namespace pricing
