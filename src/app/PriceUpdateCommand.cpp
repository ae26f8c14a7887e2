/*
 * price-update runs the price update inside a command-line exchange session. When the user agreed
 * to update the program first, it passes the same session on to the program update.
 * demo-price-archive generates price lines and writes each as a price-file line, joined with CRLF.
 * It encodes the text in Windows-1251, compresses it with DeflateBytes, and saves the result
 * through QSaveFile.
 */
#include "PriceUpdateCommand.h"

#include "Commands.h"
#include "ExchangeCommands.h"
#include "CliInteraction.h"
#include "core/Interaction.h"
#include "core/RussianPlural.h"
#include "core/TextCodec.h"
#include "demo/PriceGenerator.h"
#include "exchange/ExchangeSession.h"
#include "price/PriceArchive.h"
#include "price/PriceUpdate.h"
#include "update/ProgrammUpdate.h"

#include <QSaveFile>

int runPriceUpdate(CommandContext &ctx)
{
    return RunCliExchange(ctx, false, QStringLiteral("price-update"),
                          [&ctx](ExchangeSession &session, const QString &, const QString &) {
                              const auto result = price::PriceUpdateButtonClick(session, true);
                              // Set before the outcome branches, so newPrice is false for every
                              // result except Updated.
                              ctx.arrivals.newPrice = result == price::PriceUpdateResult::Updated;
                              // Agreed to update the program first (--yes): hand over to the update module.
                              if (result == price::PriceUpdateResult::UpdateRequested)
                                  return update::ProgrammUpdate(session) == update::UpdateOutcome::StartAndQuit;
                              // Every result that is neither Updated nor an update request becomes
                              // exit status 1.
                              return result == price::PriceUpdateResult::Updated;
                          });
}

int runDemoPriceArchive(CommandContext &ctx)
{
    int lines = 3000;
    QString out;
    const QStringList &args = ctx.arguments;
    bool usage = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A value that is not a positive integer sets usage even though lines already holds it;
        // the usage check stops the command before lines is used.
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size())
            usage |= !((lines = args[++i].toInt()) > 0);
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = ctx.callerPath(args[++i]);
        else
            usage = true;
    }
    if (usage || out.isEmpty()) {
        ctx.ui.showError(QStringLiteral("Использование: demo-price-archive --out ФАЙЛ [--lines N]"));
        return 2;
    }
    QStringList fileLines;
    for (const price::PriceLine &l : price::generatePriceLines(lines))
        fileLines << price::priceFileLine(l);
    // QSaveFile puts the archive in place only on commit, so a failed write leaves any earlier
    // file at that path untouched.
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(price::DeflateBytes(text::encode(text::joinCrLf(fileLines), Encoding::Windows1251))) < 0
        || !f.commit()) {
        ctx.ui.showError(QStringLiteral("Не удалось записать %1: %2").arg(out, f.errorString()));
        return 1;
    }
    ctx.ui.showMessage(
        QStringLiteral("Архив прайс-листа: %1 (%2)")
            .arg(out, countOf(lines, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк"))));
    return 0;
}
