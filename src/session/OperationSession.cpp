/*
 * Opens the client an exchange operation uses and runs the session-start fetches; each open first
 * clears the configuration-fetched flag so an earlier session's fetch does not count.
 */
#include "OperationSession.h"

#include "SessionStart.h"
#include "core/Interaction.h"
#include "exchange/ExchangeSession.h"
#include "settings/Settings.h"

bool OpenSftpSession(ExchangeSession &s)
{
    s.setConfigurationFetched(false);
    if (!s.connectSftp())
        return false;
    const bool fetched = FetchSessionFiles(s, s.sftp());
    // Set even when the fetches failed.
    s.ui().setStatus(QStringLiteral("Подключились..."));
    return fetched;
}

bool OpenFtpSession(ExchangeSession &s, const QString &role)
{
    s.setConfigurationFetched(false);
    const bool home = role == QLatin1String("home");
    if (!s.connectFtp(home))
        return false;
    if (!home)
        FetchSessionFiles(s, s.ftpWww());  // its result does not decide the session
    return true;
}

bool OpenOperationSession(ExchangeSession &s)
{
    if (s.settings().flag(cfg::Sftp))
        return OpenSftpSession(s) && s.sftp().active();
    if (!OpenFtpSession(s))
        return false;
    // A successful open is not enough: when the client is not connected its last error is shown
    // and the operation gets false.
    if (!s.ftpWww().connected()) {
        s.ui().showError(s.ftpWww().lastError());
        return false;
    }
    return true;
}
