/*
 * Prices one stored invoice with the saved pricing settings, then reads its lines back and prints
 * them as a tab-separated table under a fixed header. cell prints money columns with two decimals
 * and other numbers in general form, leaving null values empty.
 */
#include "InvoicePriceCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "core/DecimalFormat.h"
#include "db/Database.h"
#include "invoices/InvoiceBrowser.h"
#include "pricing/PriceInvoice.h"
#include "pricing/PricingSettings.h"
#include "startup/Workspace.h"

namespace {

QString cell(const QVariant &v, bool money)
{
    if (v.isNull())
        return {};
    return money ? num::fixed2(v.toDouble()) : num::general(v.toDouble(), 15);
}

}  // namespace

int runInvoicePrice(CommandContext &ctx)
{
    const QStringList &args = ctx.arguments;
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        ctx.ui.showError(QStringLiteral("Использование: invoice-price НОМЕР"));
        return 2;
    }
    const QString doc = args[0];
    Database &db = ctx.ws.db();
    // Stops with exit status 1 when the invoice is not stored, before any pricing is attempted.
    if (!ctx.invoiceStored(doc))
        return 1;
    const pricing::PricingSettings settings = pricing::SavedPricingSettings(db, ctx.ws.settings());
    // The lines are read from the database only after pricing succeeds; a failed pricing ends with
    // exit status 1 and prints no table.
    if (!pricing::PriceInvoice(db, settings, doc, ctx.ui))
        return 1;

    const ResultRows lines = invoices::InvoiceLines(db, doc);
    // The header's column order must match the order of the cells built for each row below.
    QStringList out{QStringLiteral("Код\tНаименование\tЖВ\tЦенаСНДС\tКолво\t%\tНаценка\tРозница\tПрибль\tПриход")};
    for (int r = 0; r < lines.rows.size(); ++r) {
        // Reads the column with this UTF-8 name from row r.
        auto v = [&](const char *c) { return lines.value(r, QString::fromUtf8(c)); };
        // ЖВ prints "да" for a nonzero integer and "нет" for zero, and stays empty when null.
        // Колво is printed as stored, without cell formatting.
        out << QStringList{v("Код").toString(),
                           v("Наименование").toString(),
                           v("ЖВ").isNull() ? QString() : (v("ЖВ").toInt() != 0 ? QStringLiteral("да") : QStringLiteral("нет")),
                           cell(v("ЦенаСНДС"), true),
                           v("Колво").toString(),
                           cell(v("%"), false),
                           cell(v("Наценка"), true),
                           cell(v("Розница"), true),
                           cell(v("Прибль"), true),
                           cell(v("Приход"), true)}
                   .join(QLatin1Char('\t'));
    }
    ctx.ui.showMessage(out.join(QLatin1Char('\n')));
    return 0;
}
