/*
 * Works out the retail price of each invoice line and writes the whole invoice in one pass.
 * PriceLine combines the own margin, the vital cap and the legal ceiling for one line, using a
 * MarginRules built once per run. PriceInvoice first prices every eligible line in memory and
 * collects the problems of all lines; any problem throws before the transaction begins. Only then
 * does it update the margin rows by row id and add the missing archive rows to storage in one
 * transaction, and a status line reports the counts.
 */
#include "PriceInvoice.h"

#include "RoundPrice.h"
#include "VitalCeiling.h"
#include "UnpriceableLine.h"
#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "db/BulkInsert.h"
#include "db/Database.h"

#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace pricing {

MarginValues LinePricing::stored(int quantity) const
{
    // The percent passes through its 15-digit text, so StoredMarginValues parses the same form the
    // manual handlers give it.
    return StoredMarginValues(num::general(double(percent), 15), margin, price, quantity);
}

LinePricing PriceLine(const PricingLine &line, const MarginRules &rules, QStringList &problems)
{
    const PricingSettings &s = rules.settings();
    const PriceType *type = PriceTypeOf(s.priceType);
    const bool vital = line.vital.value_or(false);
    LinePricing out;

    // own stays 0 in two cases: no band column is chosen (a problem is recorded instead), or the
    // base falls outside every band.
    float own = 0;
    if (s.marginControl) {
        if (const auto column = rules.bandColumn(problems)) {
            const int band = MarginBandOf(float(line.prices.of(*column)));
            if (band < 0)
                out.outsideBands = true;
            else
                own = rules.bandPercent(band, problems);
        }
    } else {
        own = float(s.marginPercent);
    }
    float m = own;
    bool ownWon = false;
    // For a vital line the cap replaces the own margin, and the lower one wins. Own 25 with cap 20
    // gives 20 and a truncated price. Own 15 with cap 20 gives 15, sets ownWon and uses ordinary
    // rounding. A vital line with no cap keeps its own margin and is still truncated.
    if (vital) {
        if (const auto cap = rules.capFor(line.prices, problems))
            m = *cap;
        if (m > own) {
            m = own;
            ownWon = true;
        }
    }
    out.percent = m;
    out.margin = line.prices.of(type->base(vital)) * double(m) / 100;
    const double sum = out.margin + line.prices.of(type->added);
    out.price = RoundPrice(sum, RoundingScale(s.roundType), vital && !ownWon);
    if (vital) {
        const auto ceiling = rules.ceilingFor(line.prices, line.registered, line.vat);
        // The ceiling price replaces the rounded price and is not passed through RoundPrice.
        if (ceiling && AboveLimit(out.price, *ceiling)) {
            const double base = line.prices.of(type->base(vital));
            out.price = *ceiling;
            out.margin = *ceiling - line.prices.of(type->added);
            // The price is what counts; the percent worked back from it is shown to hundredths.
            out.percent = base > 0 ? float(std::round(out.margin * 10000 / base) / 100) : 0.0f;
            out.atCeiling = true;
        }
    }
    return out;
}

std::optional<PricingRun> PriceInvoice(Database &db, const PricingSettings &settings, const QString &doc,
                                       Interaction &ui)
{
    // The same check as the manual handlers make. The rules and PriceLine dereference the price
    // type without testing it again.
    if (RoundingScale(settings.roundType) == 0 || !PriceTypeOf(settings.priceType)) {
        ui.showMessage(QStringLiteral("Необходимо выбрать тип округления и наценки"));
        return std::nullopt;
    }
    const MarginRules rules(db, settings);
    const std::vector<PricingLine> lines = ReadPricingLines(db, doc);

    // Everything is worked out before anything is written.
    QStringList problems;
    std::vector<std::optional<MarginValues>> values;
    values.reserve(lines.size());
    PricingRun run;
    for (const PricingLine &line : lines) {
        // values stays aligned with lines by index. Every skipped line gets an empty slot, so the
        // write loop can use i for both.
        if (!line.vital) {
            ++run.untouched;
            values.emplace_back();
            continue;
        }
        if (!UnpriceableReason(line.prices, *line.vital, settings.priceType).isEmpty()) {
            ++run.unpriceable;
            values.emplace_back();
            continue;
        }
        // Problems from all lines collect in one list, each only once, so the error names every
        // unreadable field. p.stored can also throw, and that too happens before any write.
        const LinePricing p = PriceLine(line, rules, problems);
        values.push_back(p.stored(line.quantity));
        ++run.priced;
        run.outsideBands += p.outsideBands ? 1 : 0;
        run.atCeiling += p.atCeiling ? 1 : 0;
    }
    if (!problems.isEmpty())
        throw AppError(QStringLiteral("Накладная не расценена, ни одна строка не изменена: %1.")
                           .arg(problems.join(QStringLiteral("; "))));

    Database::Transaction tx(db);
    // The archive holds one row per line: its number and product.
    QSet<std::pair<int, QString>> registered;
    {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT nline, code FROM storage WHERE doc = :doc"), {{QStringLiteral("doc"), doc}});
        while (q.next())
            registered.insert({q.value(0).toInt(), q.value(1).toString()});
    }
    // Pricing rows are updated by their row: the table has no key to find
    // them by, and a scan per line would cost more than the whole run.
    BulkInsert update(db, QStringLiteral("UPDATE margin SET percent=?, margin=?, price=?, profit=?, income=?\n"
                                         " WHERE rowid=?"));
    BulkInsert store(db, QStringLiteral("INSERT INTO storage (producer, doc, data, code, nline)\n"
                                        "VALUES (?, ?, ?, ?, ?)"));
    for (size_t i = 0; i < lines.size(); ++i) {
        const PricingLine &line = lines[i];
        // Inside the transaction: a stop here leaves every price as it was.
        ui.setProgress(int(lines.size()), int(i) + 1);
        if (!values[i])
            continue;
        const MarginValues &v = *values[i];
        update.bind(1, v.percent);
        update.bind(2, v.margin);
        update.bind(3, v.price);
        update.bind(4, v.profit);
        update.bind(5, v.income);
        update.bindInt64(6, line.marginRowId);
        update.exec();
        // The pair is added to the set once it is inserted, so two lines with the same number and
        // product are inserted only once in a run.
        if (!registered.contains({line.line, line.code})) {
            store.bind(1, line.producer);
            store.bind(2, line.doc);
            store.bind(3, line.data);
            store.bind(4, line.code);
            store.bind(5, line.line);
            store.exec();
            registered.insert({line.line, line.code});
        }
    }
    tx.commit();

    // A count is added only when it is non-zero, in this order: outside bands, unpriceable, at
    // ceiling, no vital flag.
    QString status = QStringLiteral("Накладная %1 расценена, строк: %2").arg(doc).arg(run.priced);
    if (run.outsideBands > 0)
        status += QStringLiteral("; без диапазона наценки (цена от 7000 до 10000 руб.), наценка 0 %: %1")
                      .arg(run.outsideBands);
    if (run.unpriceable > 0)
        status += QStringLiteral("; не расценено строк без цены, нужной для расчёта: %1").arg(run.unpriceable);
    if (run.atCeiling > 0)
        status += QStringLiteral("; цена ЖНВЛП снижена до предельной розничной: %1").arg(run.atCeiling);
    if (run.untouched > 0)
        status += QStringLiteral("; не расценено строк без признака ЖВ: %1").arg(run.untouched);
    ui.setFinalStatus(status);
    return run;
}

}  // namespace pricing
