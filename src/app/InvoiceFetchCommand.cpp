/*
 * Holds two invoice commands. invoices-fetch runs the invoice download inside a command-line
 * exchange session and records the imported count in the context's arrivals. demo-invoices parses
 * its options into DemoOptions and generates a price list of goods. It then builds three invoices'
 * lines from those goods and writes each one in Windows-1251 with CRLF line ends through
 * QSaveFile. The second invoice is altered to carry check findings measured against the first
 * invoice's first line, so the invoices must be generated in array order.
 */
#include "InvoiceFetchCommand.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "ExchangeCommands.h"
#include "core/Clock.h"
#include "core/RussianPlural.h"
#include "core/TextCodec.h"
#include "demo/InvoiceGenerator.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "invoices/InvoiceFetch.h"
#include "demo/InvoiceCheckDemo.h"

#include <QDir>
#include <QSaveFile>
#include <functional>

int runInvoicesFetch(CommandContext &ctx)
{
    // false means no --client or --branch is read, and the lambda ignores both parameters.
    return RunCliExchange(
        ctx, false, QStringLiteral("invoices-fetch"),
        [&ctx](ExchangeSession &session, const QString &, const QString &) {
            const auto out = invoices::GetBillButtonClick(session);
            ctx.arrivals.invoices = out.imported;
            session.ui().showMessage(
                QStringLiteral("Загружено накладных: %1").arg(out.imported)
                + (out.alreadyLoaded ? QStringLiteral(", уже были загружены: %1").arg(out.alreadyLoaded) : QString()));
            for (const QString &kept : out.kept)
                session.ui().showMessage(QStringLiteral("Оставлен файл: %1").arg(kept));
            // Succeeds only when the download opened and no file was left behind; the imported
            // count does not affect the exit status.
            return out.opened && out.kept.isEmpty();
        });
}

namespace {

// The demo-invoices options after parsing; out is already resolved against the caller's directory.
struct DemoOptions {
    QString out;
    QString suffix;  // code, or code "_" branch
    QStringList suppliers;
    QString filial;
    int priceLines = 3000;
};

std::optional<DemoOptions> parseDemo(const QStringList &args, const std::function<QString(const QString &)> &callerPath)
{
    DemoOptions o;
    // Arguments are read as name-value pairs. A trailing odd argument is never visited by the
    // loop, but the size check after it rejects the list.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString &a = args[i];
        const QString &v = args[i + 1];
        // An unknown name, or --lines with a value that is not a positive integer, ends parsing
        // with nullopt. A repeated name overwrites the earlier value.
        if (a == QLatin1String("--out"))
            o.out = callerPath(v);
        else if (a == QLatin1String("--for"))
            o.suffix = v;
        else if (a == QLatin1String("--suppliers"))
            o.suppliers = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--filial"))
            o.filial = v;
        else if (a == QLatin1String("--lines") && v.toInt() > 0)
            o.priceLines = v.toInt();
        else
            return std::nullopt;
    }
    // --out and --for are required, and the suffix must pass IsSafeRemoteName because it becomes
    // every file's extension.
    if (args.size() % 2 != 0 || o.out.isEmpty() || o.suffix.isEmpty() || !IsSafeRemoteName(o.suffix))
        return std::nullopt;
    // Adds a default supplier, so the list is never empty when it is indexed by modulo below.
    if (o.suppliers.isEmpty())
        o.suppliers << QStringLiteral("Вельдана");
    return o;
}

}  // namespace

int runDemoInvoices(CommandContext &ctx)
{
    const auto o = parseDemo(ctx.arguments, [&ctx](const QString &path) { return ctx.callerPath(path); });
    if (!o) {
        ctx.ui.showError(QStringLiteral("Использование: demo-invoices --out КАТАЛОГ --for КОД[_ФИЛИАЛ] "
                                        "[--suppliers ИМЯ,ИМЯ] [--filial ИМЯ] [--lines N]"));
        return 2;
    }
    const std::vector<price::PriceLine> goods = price::generatePriceLines(o->priceLines);
    const QDate today = SystemClock().today();
    // Dated inside the current month, so that the invoices tab lists them at once.
    const QDate earlier = std::max(today.addDays(-2), QDate(today.year(), today.month(), 1));
    struct Demo {
        const char *file;
        const char *doc;
        QDate date;
        int lines;
        int supplier;  // of the suppliers given
    };
    // Two invoices of supplier 0 come first; the second of them is the one that receives the check
    // findings.
    const Demo demos[] = {{"VF2601482", "ВФ-01482", earlier, 31, 0},
                          {"VF2601517", "ВФ-01517", today, 12, 0},
                          {"VU2600377", "ВЮ-00377", today, 4, 1}};
    int n = 0;
    QString firstLine;  // of the first invoice
    for (const Demo &d : demos) {
        invoices::InvoiceHeader h;
        h.doc = QString::fromUtf8(d.doc);
        h.date = d.date;
        h.contract = QStringLiteral("Д-114/25");
        h.contractDate = QDate(2025, 1, 9);
        // The index wraps by the number of suppliers: with one supplier given, index 1 maps to 0,
        // so all three invoices go to it.
        h.supplier = o->suppliers.value(d.supplier % int(o->suppliers.size()));
        h.filial = o->filial;
        // n counts the invoices written so far, so the last argument is 7, 8 and 9 in turn.
        QStringList lines = invoices::GenerateInvoiceLines(h, goods, d.lines, quint32(7 + n));
        // The second invoice of the supplier shows the invoice check: one
        // finding of each kind, the jump against the first invoice's line.
        if (n == 0)
            firstLine = lines.value(0);
        else if (n == 1)
            lines = invoices::WithCheckFindings(lines, h, firstLine);
        // The --for value becomes the extension; for example, --for 1234_2 gives VF2601482.1234_2
        // in the output directory.
        const QString path = QDir(o->out).filePath(QString::fromLatin1(d.file) + QLatin1Char('.') + o->suffix);
        QSaveFile f(path);
        // QSaveFile puts the file in place only on commit, so a failed write leaves no partial
        // file. The first failure stops the command with exit status 1, and files already written
        // remain.
        if (!f.open(QIODevice::WriteOnly) || f.write(text::encode(text::joinCrLf(lines), Encoding::Windows1251)) < 0
            || !f.commit()) {
            ctx.ui.showError(QStringLiteral("Не удалось записать %1: %2").arg(path, f.errorString()));
            return 1;
        }
        ctx.ui.showMessage(QStringLiteral("Накладная %1: %2 (%3)")
                               .arg(h.doc, path,
                                    countOf(lines.size(), QStringLiteral("строка"), QStringLiteral("строки"),
                                            QStringLiteral("строк"))));
        // Advances only after a successful write; it drives both the findings step and the last
        // argument of GenerateInvoiceLines.
        ++n;
    }
    return 0;
}
