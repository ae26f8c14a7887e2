/*
 * Runs server exchange commands from the command line. RunCliExchange checks the arguments and
 * builds a session host that keeps the title the window would show. It wires Ctrl+C to a cancel
 * token shared by the interaction and the ExchangeSession, and fills the SFTP fields from the
 * global options. It then runs the given operation and prints the final title. servers edits and
 * lists settings keys without opening a session.
 */
#include "ExchangeCommands.h"

#include "CliInteraction.h"
#include "CliStop.h"
#include "Commands.h"
#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Version.h"
#include "session/ClientSetup.h"
#include "exchange/ExchangeSession.h"
#include "exchange/SessionHost.h"
#include "settings/Settings.h"
#include "startup/ClientConfiguration.h"
#include "startup/Workspace.h"

#include <optional>

namespace {

struct ClientOptions {
    QString client;
    QString branch;
};

// Reads --client and --branch of the first configuration; nullopt on a usage error.
std::optional<ClientOptions> parse(const QStringList &args, bool takesClient)
{
    ClientOptions o;
    // Arguments come in option-value pairs. For connect (takesClient false), any argument is a
    // usage error, as is an option with no value. "--client 77 --branch 2" gives client 77 and
    // branch 2.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!takesClient || i + 1 >= args.size())
            return std::nullopt;
        const QString &value = args[++i];
        if (a == QLatin1String("--client"))
            o.client = value;
        else if (a == QLatin1String("--branch"))
            o.branch = value;
        else
            return std::nullopt;
    }
    // configure requires --client, while --branch may be left out and stays empty.
    if (takesClient && o.client.isEmpty())
        return std::nullopt;
    return o;
}

// The window's title and exchange state, told on the command line.
class CliSessionHost : public PlainSessionHost {
public:
    // There are no buttons to enable, and the title kept by the host is read after the run.
    void enableExchangeButtons() override {}
};

}  // namespace

int RunCliExchange(
    CommandContext &ctx, bool takesClient, const QString &usage,
    const std::function<bool(ExchangeSession &, const QString &client, const QString &branch)> &operation)
{
    const auto options = parse(ctx.arguments, takesClient);
    if (!options) {
        ctx.ui.showError(QStringLiteral("Использование: ") + usage);
        return 2;
    }
    Workspace &ws = ctx.ws;
    // A configuration problem is reported but does not stop the exchange. It also sets
    // CliInteraction's error flag.
    if (!ws.configurationError().isEmpty())
        ctx.ui.showError(ws.configurationError());
    CliSessionHost host;
    // Falls back to a fixed prefix plus ProgramVersion when the database gives no title. base
    // keeps the starting title.
    host.title =
        ClientWindowTitle(ws.db()).value_or(QStringLiteral("Вельдана-Клиент: ") + QString::fromLatin1(ProgramVersion));
    host.base = host.title;
    SystemClock clock;
    // Ctrl+C stops the operation as "Отмена" stops it in the window.
    CancelToken stop;
    CancellableInteraction ui(ctx.ui, stop);
    // Built after the token and destroyed before it, so the watcher thread never cancels a token
    // that is gone.
    const CliStop interrupt(stop);
    ExchangeSession session(ws.db(), ws.settings(), ctx.dataDir, ui, host, clock);
    session.setCancelToken(&stop);
    // As the settings page: "Адрес" starts empty, "SFTP-порт" at the direct server's port.
    session.sftpAddressField = ctx.sftpAddress.value_or(QString());
    // Without --sftp-port, the port field starts at the DirectSftpPort setting.
    session.sftpPortField = ctx.sftpPort.value_or(QString::number(ws.settings().intValue(cfg::DirectSftpPort)));

    const bool ok = operation(session, options->client, options->branch);
    // The final title is printed whatever the outcome, so the last session state shows on the
    // console.
    ctx.ui.showMessage(host.title);
    return ok ? 0 : 1;
}

namespace {

int runSession(CommandContext &ctx, bool configure)
{
    return RunCliExchange(ctx, configure,
                          configure ? QStringLiteral("configure --client КОД [--branch N]") : QStringLiteral("connect"),
                          [configure](ExchangeSession &session, const QString &client, const QString &branch) {
                              return configure ? ConfigureClient(session, client, branch) : RunSessionStart(session);
                          });
}

}  // namespace

int runServers(CommandContext &ctx)
{
    Settings &settings = ctx.ws.settings();
    // The servers, which of them to use, the update module's name and key, and
    // the distributor's OKPO code and line printed on the consignment note,
    // the region's wholesale cap on vital drugs that the distributor knows.
    std::vector<const SettingKey *> keys{&cfg::Sftp,
                                         &cfg::DirectConnection,
                                         &cfg::UpdateModule,
                                         &cfg::UpdatePublicKey,
                                         &cfg::DistributorOkpo,
                                         &cfg::DistributorLine,
                                         &cfg::JvWholesaleCap};
    for (const SettingKey *k : cfg::allKeys())
        if (QByteArray(k->section) == "Servers")
            keys.push_back(k);
    // Each argument is KEY=VALUE, and the key is matched case-insensitively. An argument without a
    // key before '=', or with an unknown key, stops with status 2, but keys set by earlier
    // arguments stay saved.
    for (const QString &a : ctx.arguments) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const SettingKey *key = nullptr;
        for (const SettingKey *k : keys)
            if (eq > 0 && a.left(eq).compare(QLatin1String(k->name), Qt::CaseInsensitive) == 0)
                key = k;
        if (!key) {
            ctx.ui.showError(QStringLiteral("Неизвестный параметр сервера: %1").arg(a.left(eq)));
            return 2;
        }
        settings.setText(*key, a.mid(eq + 1));  // passwords are sealed on the way in
    }
    // After any changes, every listed key is shown. Int and Bool settings appear as numbers and
    // text as stored, while a non-empty Secret appears as asterisks so passwords never reach the
    // console.
    for (const SettingKey *k : keys) {
        const bool secret = k->type == SettingKey::Secret;
        const QString value = k->type == SettingKey::Int    ? QString::number(settings.intValue(*k))
                              : k->type == SettingKey::Bool ? QString::number(int(settings.flag(*k)))
                                                            : settings.text(*k);
        ctx.ui.showMessage(QStringLiteral("%1=%2").arg(
            QLatin1String(k->name), secret && !value.isEmpty() ? QStringLiteral("********") : value));
    }
    return 0;
}

int runConfigure(CommandContext &ctx)
{
    return runSession(ctx, true);
}

int runConnect(CommandContext &ctx)
{
    return runSession(ctx, false);
}
