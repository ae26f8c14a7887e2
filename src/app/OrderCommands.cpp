/*
 * Three order-side commands. order-send and rejections-fetch run their button actions inside a
 * command-line exchange session. poll runs the background status poller once, with hooks that
 * print its notices. takeOption removes the --memo pair before RunCliExchange runs. poll builds a
 * PollerSnapshot from the workspace, the data directory and the global SFTP address, may override
 * the direct server's port, and then reports the accepted orders and the rejection files.
 */
#include "OrderCommands.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "ExchangeCommands.h"
#include "core/AppError.h"
#include "exchange/ExchangeSession.h"
#include "orders/OrderSending.h"
#include "poller/PollerInbox.h"
#include "poller/StatusPoll.h"
#include "rejections/RejectionFetch.h"
#include "startup/Workspace.h"

namespace {

// Takes "--name VALUE" out of the arguments; empty when absent.
QString takeOption(QStringList &args, const QString &name)
{
    // Only the first occurrence is taken. A name at the end with no value after it is left in args
    // untouched, and an empty value is returned.
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return {};
    const QString value = args[i + 1];
    args.remove(i, 2);
    return value;
}

}  // namespace

int runOrderSend(CommandContext &ctx)
{
    // Taken out of ctx.arguments before RunCliExchange runs; an absent --memo gives an empty memo.
    const QString memo = takeOption(ctx.arguments, QStringLiteral("--memo"));
    return RunCliExchange(ctx, false, QStringLiteral("order-send [--memo ТЕКСТ]"),
                          [&memo](ExchangeSession &session, const QString &, const QString &) {
                              const orders::SendOutcome out = orders::SendOrderButtonClick(session, memo);
                              if (out.result == orders::SendOutcome::Sent)
                                  session.ui().showMessage(
                                      QStringLiteral("Заказ №%1 отправлен: %2").arg(out.number).arg(out.fileName));
                              // Any outcome other than Sent becomes exit status 1, and nothing is
                              // printed here for it.
                              return out.result == orders::SendOutcome::Sent;
                          });
}

int runRejectionsFetch(CommandContext &ctx)
{
    return RunCliExchange(
        ctx, false, QStringLiteral("rejections-fetch"), [](ExchangeSession &session, const QString &, const QString &) {
            const auto out = rejections::GetRejectionButtonClick(session);
            session.ui().showMessage(QStringLiteral("Загружено файлов отказов: %1").arg(out.imported));
            // Success depends only on whether the download opened, not on how many files were
            // imported.
            return out.opened;
        });
}

int runPoll(CommandContext &ctx)
{
    if (!ctx.arguments.isEmpty()) {
        ctx.ui.showError(QStringLiteral("Использование: poll"));
        return 2;
    }
    Workspace &ws = ctx.ws;
    PollerHooks hooks;
    // The hooks print the poller's notices through the command's interaction instead of a window.
    hooks.notifyRejections = [&ctx] { ctx.ui.showMessage(QStringLiteral("У Вас есть отказы по заказам!")); };
    hooks.notifyNewVersion = [&ctx](const QString &v) {
        ctx.ui.showMessage(QStringLiteral("возможно обновление до ") + v);
    };
    // handOver and tell capture the inbox by reference, so it must live until RunStatusPoll
    // returns.
    PollerInbox inbox(ws.db(), ctx.dataDir, ctx.ui);
    hooks.handOver = [&inbox](const QString &path) { inbox.handOver(path); };
    hooks.tell = [&inbox](const QString &text) { inbox.tell(text); };
    PollerSnapshot snapshot =
        PollerSnapshot::take(ws.settings(), ws.db(), ctx.dataDir, ctx.sftpAddress.value_or(QString()));
    if (ctx.sftpPort) {
        // The window's poller always uses the direct server's port; a run
        // from the command line may name another one.
        bool ok = false;
        // Non-numeric text fails toInt; for example, --sftp-port abc is a usage error with exit
        // status 2.
        snapshot.servers.directSftp.port = ctx.sftpPort->toInt(&ok);
        if (!ok) {
            ctx.ui.showError(QStringLiteral("Неверный порт: %1").arg(*ctx.sftpPort));
            return 2;
        }
    }
    const PollReport report = RunStatusPoll(snapshot, hooks);
    // Stored before the connection check, so the count reaches the arrivals even when the poll
    // reports no connection.
    ctx.arrivals.rejectionFiles = report.rejectionFiles;
    if (!report.connected) {
        ctx.ui.showError(QStringLiteral("Нет связи с сервером"));
        return 1;
    }
    ctx.ui.showMessage(
        QStringLiteral("Принято заказов: %1, файлов отказов: %2").arg(report.accepted).arg(report.rejectionFiles));
    return 0;
}
