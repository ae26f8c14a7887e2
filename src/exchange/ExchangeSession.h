#pragma once

#include "FtpClient.h"
#include "SftpClient.h"

#include <QString>

class CancelToken;
class Clock;
class Database;
class Interaction;
class SessionHost;
class Settings;

// The main window's exchange state: one SFTP client, the FTP clients of the
// primary ("WWW") and backup ("home") roles, `RemoteBase`, and the two fields
// of the settings page read when a session opens. It connects the clients;
// the operations open their sessions through src/session, which adds the
// fetches every session starts with.
class ExchangeSession {
public:
    ExchangeSession(Database &db, Settings &settings, const QString &dataDir, Interaction &ui, SessionHost &host,
                    const Clock &clock);

    // "Адрес" and "SFTP-порт" of the settings page: per run, not saved.
    QString sftpAddressField;
    QString sftpPortField;

    // Closes an open SFTP client and connects it to the server the settings
    // choose, setting `RemoteBase`. False after showing the failure and
    // enabling the exchange buttons again.
    bool connectSftp();
    // Configures the primary client (server by the settings and the
    // connection check) or, with `home`, the backup client, applies the
    // proxy to both and connects the one asked for unless it is connected.
    // False after showing the failure and enabling the buttons again.
    bool connectFtp(bool home);
    // Ends whatever is open: the SFTP client closes, FTP clients say QUIT.
    void closeAll();

    const QString &RemoteBase() const { return m_remoteBase; }
    SftpClient &sftp() { return m_sftp; }
    FtpClient &ftpWww() { return m_www; }
    FtpClient &ftpHome() { return m_home; }

    Database &db() { return m_db; }
    Settings &settings() { return m_settings; }
    Interaction &ui() { return m_ui; }
    SessionHost &host() { return m_host; }
    const Clock &clock() const { return m_clock; }
    const QString &dataDir() const { return m_dataDir; }
    // A file of the data directory (the program's directory).
    QString localPath(const QString &name) const;

    // The client's code and branch from the configuration row.
    QString clientCode() const;
    QString branchCode() const;

    // True when the last session start fetched and applied the client
    // configuration.
    bool configurationFetched() const { return m_configurationFetched; }
    void setConfigurationFetched(bool fetched) { m_configurationFetched = fetched; }

    // Shows a failure of the session and enables the exchange buttons again.
    void failed(const QString &message);

    // FTP progress counts bytes: callers give the size before a transfer.
    void setProgressMaximum(qint64 bytes);

    // The stop of the operation running on this session, if it can be
    // stopped: a stop interrupts the clients' blocking calls.
    void setCancelToken(CancelToken *token);
    CancelToken *cancelToken() const { return m_cancel; }

private:
    // The time limits of [Connection], read as each session opens.
    void applyTimeouts();

    Database &m_db;
    Settings &m_settings;
    QString m_dataDir;
    Interaction &m_ui;
    SessionHost &m_host;
    const Clock &m_clock;
    SftpClient m_sftp;
    FtpClient m_www;
    FtpClient m_home;
    QString m_remoteBase;
    qint64 m_progressMaximum = 0;
    bool m_configurationFetched = false;
    CancelToken *m_cancel = nullptr;
};
