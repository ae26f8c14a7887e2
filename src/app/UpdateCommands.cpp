/*
 * Two commands on update modules. update runs the program update inside a command-line exchange
 * session and succeeds only when the update module is to be started. update-sign reads a key seed
 * file, signs a module into its signature path and prints the matching public key setting.
 */
#include "UpdateCommands.h"

#include "CliInteraction.h"
#include "Commands.h"
#include "ExchangeCommands.h"
#include "update/ModuleSignature.h"
#include "update/ProgrammUpdate.h"

#include <QFile>

int runUpdate(CommandContext &ctx)
{
    return RunCliExchange(ctx, false, QStringLiteral("update"),
                          [](ExchangeSession &session, const QString &, const QString &) {
                              // Only StartAndQuit counts as success for RunCliExchange; every
                              // other outcome makes the lambda return false.
                              return update::ProgrammUpdate(session) == update::UpdateOutcome::StartAndQuit;
                          });
}

int runUpdateSign(CommandContext &ctx)
{
    if (ctx.arguments.size() != 2) {
        ctx.ui.showError(QStringLiteral("Использование: update-sign КЛЮЧ МОДУЛЬ"));
        return 2;
    }
    const QString seedPath = ctx.callerPath(ctx.arguments[0]);
    const QString module = ctx.callerPath(ctx.arguments[1]);
    QFile f(seedPath);
    if (!f.open(QIODevice::ReadOnly)) {
        ctx.ui.showError(QStringLiteral("Не удалось прочитать ключ %1: %2").arg(seedPath, f.errorString()));
        return 1;
    }
    const QByteArray raw = f.readAll();
    // A text key file may explain itself in lines starting with "#".
    QByteArray keyText;
    // Lines are trimmed and those starting with "#" are dropped; the rest are joined without
    // separators, so a key split over several lines reads as one text.
    for (const QByteArray &line : raw.split('\n'))
        if (!line.trimmed().startsWith('#'))
            keyText += line.trimmed();
    // A file of exactly 32 bytes is taken as the raw seed without looking at its text; a file of
    // any other size is decoded from the joined text.
    const QByteArray seed = raw.size() == 32 ? raw : update::DecodeKeyText(keyText, 32);
    if (const QString e = update::SignModule(seed, module, update::SignaturePath(module)); !e.isEmpty()) {
        ctx.ui.showError(QStringLiteral("Ошибка ") + e);
        return 1;
    }
    ctx.ui.showMessage(QStringLiteral("UpdatePublicKey=") + update::PublicKeyOfSeed(seed));
    return 0;
}
