/*
 * Registers a client through a session-start exchange: ConfigureClient checks the typed codes,
 * stores them in the config row, runs RunSessionStart, and puts the earlier codes back when no
 * configuration arrived or the run threw. RunSessionStart picks SFTP or FTP by the settings and
 * closes the client it used, whether or not opening went through.
 */
#include "ClientSetup.h"

#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "core/Interaction.h"
#include "db/ConfigRow.h"
#include "settings/Settings.h"
#include "session/OperationSession.h"

bool RunSessionStart(ExchangeSession &s)
{
    bool ok;
    if (s.settings().flag(cfg::Sftp)) {
        ok = OpenSftpSession(s);
        s.sftp().close();
    } else {
        // An FTP open succeeds without the fetches, so the fetched flag is checked here too.
        ok = OpenFtpSession(s) && s.configurationFetched();
        s.ftpWww().quit();
    }
    return ok;
}

bool ConfigureClient(ExchangeSession &s, const QString &clientCode, const QString &branchCode)
{
    const QString code = clientCode.trimmed();
    const QString branch = branchCode.trimmed();
    if (code.isEmpty()) {
        s.ui().showError(QStringLiteral("Нет кода клиента"));
        return false;
    }
    // The codes become parts of names on the server.
    if (code.size() > 10 || !IsSafeRemoteName(code) || code.contains(QLatin1Char(' '))
        || code.contains(QLatin1Char(';'))) {
        // Codes over 10 characters, with a space or a semicolon, or refused by IsSafeRemoteName
        // are rejected.
        s.ui().showError(QStringLiteral("Неверный код клиента: %1").arg(code));
        return false;
    }
    bool numeric = true;
    // An empty branch means 0; "12a" fails to parse and "-3" is below zero, so both are refused.
    const int branchNumber = branch.isEmpty() ? 0 : branch.toInt(&numeric);
    if (!numeric || branchNumber < 0) {
        s.ui().showError(QStringLiteral("Неверный код филиала: %1").arg(branch));
        return false;
    }

    // The new codes are stored before the session so its fetch uses them; the old values are kept
    // for restoring.
    ConfigRow row(s.db());
    const QVariant oldCode = row.value(conf::RegistrationCode);
    const QVariant oldBranch = row.value(conf::BranchCode);
    row.set({{conf::RegistrationCode, code}, {conf::BranchCode, branchNumber}});
    bool ok = false;
    try {
        // The flag is checked again because the SFTP path of RunSessionStart does not require it.
        ok = RunSessionStart(s) && s.configurationFetched();
    } catch (...) {
        // A stop ends the run here too: the client stays the one it was.
        row.set({{conf::RegistrationCode, oldCode}, {conf::BranchCode, oldBranch}});
        // Rethrown after the restore so the caller still sees the stop or failure.
        throw;
    }
    if (!ok)
        row.set({{conf::RegistrationCode, oldCode}, {conf::BranchCode, oldBranch}});
    else
        s.ui().showMessage(QStringLiteral("Настройки клиента получены"));
    return ok;
}
