/*
 * Holds the exchange clients and opens them from the settings. connectSftp and connectFtp choose
 * the server (hosted or direct, optionally after an ICMP check) and apply the configured timeouts
 * and proxy. On failure they report through failed(), which shows the error and re-enables the
 * exchange buttons. The constructor routes each client's progress to the UI: SFTP as a percentage,
 * FTP as bytes against the maximum set by setProgressMaximum. A token given to setCancelToken
 * reaches all three clients, and closeAll ends them.
 */
#include "ExchangeSession.h"

#include "IcmpEcho.h"
#include "RemoteNames.h"
#include "ServerSettings.h"
#include "SessionHost.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "db/ConfigRow.h"
#include "settings/Settings.h"

#include <climits>

namespace {

// Narrows a 64-bit byte count to the int range the progress display takes. Negative values become
// 0, and anything above INT_MAX becomes INT_MAX.
int clampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, INT_MAX));
}

}  // namespace

ExchangeSession::ExchangeSession(Database &db, Settings &settings, const QString &dataDir, Interaction &ui,
                                 SessionHost &host, const Clock &clock)
    : m_db(db), m_settings(settings), m_dataDir(dataDir), m_ui(ui), m_host(host), m_clock(clock),
      m_sftp(dataDir + QStringLiteral("/sftp_host_keys")), m_www(dataDir + QStringLiteral("/ftp.log")),
      m_home(dataDir + QStringLiteral("/ftp.log"))
{
    m_sftp.onProgress = [this](qint64 done, qint64 total) {
        // SFTP progress is shown out of 100: 512 of 2048 bytes gives 512*100/2048 = 25. An unknown
        // total (zero or less) shows 0.
        m_ui.setProgress(100, total > 0 ? int(done * 100 / total) : 0);
    };
    for (FtpClient *c : {&m_www, &m_home}) {
        c->onProgress = [this](qint64 bytes) { m_ui.setProgress(clampInt(m_progressMaximum), clampInt(bytes)); };
        // After each FTP request the bar drops back to zero against the same maximum.
        c->onRequestDone = [this] { m_ui.setProgress(clampInt(m_progressMaximum), 0); };
    }
}

QString ExchangeSession::localPath(const QString &name) const
{
    return m_dataDir + QLatin1Char('/') + name;
}

QString ExchangeSession::clientCode() const
{
    // Read afresh from the configuration row on every call and trimmed of surrounding blanks, so
    // each call sees the stored value at that moment.
    return ConfigRow(m_db).text(conf::RegistrationCode).trimmed();
}

QString ExchangeSession::branchCode() const
{
    return ConfigRow(m_db).text(conf::BranchCode).trimmed();
}

void ExchangeSession::setProgressMaximum(qint64 bytes)
{
    m_progressMaximum = std::max<qint64>(bytes, 0);
}

void ExchangeSession::setCancelToken(CancelToken *token)
{
    m_cancel = token;
    m_sftp.setCancelToken(token);
    m_www.setCancelToken(token);
    m_home.setCancelToken(token);
}

void ExchangeSession::applyTimeouts()
{
    const ExchangeTimeouts timeouts = ExchangeTimeouts::fromSettings(m_settings);
    m_sftp.setTimeouts(timeouts);
    m_www.setTimeouts(timeouts);
    m_home.setTimeouts(timeouts);
}

void ExchangeSession::failed(const QString &message)
{
    m_ui.showError(message);
    m_host.enableExchangeButtons();
}

void ExchangeSession::closeAll()
{
    m_sftp.close();
    m_www.quit();
    m_home.quit();
}

bool ExchangeSession::connectSftp()
{
    // Reconnecting always starts from a closed client, so the new account and timeouts take
    // effect.
    if (m_sftp.active())
        m_sftp.close();
    applyTimeouts();
    const ServerSettings servers = ServerSettings::fromSettings(m_settings);
    SftpAccount account;
    SftpClient::Auth auth;
    if (m_settings.flag(cfg::DirectConnection)) {
        m_ui.setStatus(QStringLiteral("Подключаемся к серверу"));
        account = servers.directSftp;
        // In direct mode the per-run fields override the stored account. A non-blank address
        // replaces the host. A port is taken only when it parses to 1..65535, so "2222" is used
        // while "0", "70000" or "abc" keep the stored port.
        if (!sftpAddressField.trimmed().isEmpty())
            account.host = sftpAddressField.trimmed();
        bool ok = false;
        const int port = sftpPortField.trimmed().toInt(&ok);
        if (ok && port > 0 && port < 65536)
            account.port = port;
        auth = SftpClient::Auth::PasswordOnly;
        // Direct sessions use no remote base; on the hosted server the files are addressed under
        // "ftp/prog/".
        m_remoteBase.clear();
    } else {
        account = servers.hostedSftp;
        auth = SftpClient::Auth::PasswordOrKeyboard;
        m_remoteBase = QStringLiteral("ftp/prog/");
    }
    try {
        m_sftp.open(account, auth);
    } catch (const AppError &e) {
        // Closed so that nothing from the failed attempt stays open before the failure is
        // reported.
        m_sftp.close();
        failed(QStringLiteral("Sftp connection failed with message [") + e.message() + QLatin1Char(']'));
        return false;
    }
    return true;
}

bool ExchangeSession::connectFtp(bool home)
{
    const ServerSettings servers = ServerSettings::fromSettings(m_settings);
    if (home) {
        m_home.configure(servers.directFtp);
    } else {
        // With the connection check on, both servers are pinged. The hosted one wins when it
        // answers, otherwise the direct one, and the DirectConnection flag plays no part. Without
        // the check the flag alone decides.
        const bool check = m_settings.flag(cfg::TestConnection);
        bool hostedUp = false;
        bool directUp = false;
        if (check) {
            hostedUp = IcmpEcho(servers.hostedFtp.host);
            directUp = IcmpEcho(servers.directFtp.host);
        }
        m_ui.setStatus(QStringLiteral("Соединяемся с сервером...."));
        if (!check) {
            m_www.configure(m_settings.flag(cfg::DirectConnection) ? servers.directFtp : servers.hostedFtp);
        } else if (!hostedUp && !directUp) {
            failed(QStringLiteral("Нет интернет соединения или не доступен сервер"));
            return false;
        } else {
            m_www.configure(hostedUp ? servers.hostedFtp : servers.directFtp);
        }
    }
    // Without [Proxy] enable the clients go direct, whatever an earlier
    // session used.
    const ProxySettings proxy = ProxySettings::fromSettings(m_settings);
    m_www.setProxy(proxy);
    m_home.setProxy(proxy);
    applyTimeouts();

    // configure and setProxy quit a client whose server, password or proxy changed. After any such
    // change connected() is false here, so the client logs in again.
    FtpClient &client = home ? m_home : m_www;
    if (!client.connected()) {
        try {
            client.connect();
        } catch (const AppError &e) {
            failed(QStringLiteral("Нет интернет подключения или ошибка связи: ") + e.message());
            return false;
        }
    }
    return true;
}
