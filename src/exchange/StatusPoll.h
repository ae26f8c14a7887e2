#pragma once

#include "ProxySettings.h"
#include "ServerSettings.h"

#include <QString>
#include <functional>

class Database;
class Settings;

// One run of the background status poller: acceptance markers of sent
// orders, the offered program version and new rejection files. A run owns
// its client and its database connection and works from a snapshot taken
// on the user-interface thread; it never shows anything and never throws.

struct PollerSnapshot {
    QString programVersion;
    QString clientCode;
    QString branchCode;
    bool sftp = true;
    bool direct = true;  // "Использовать прямой сервер"
    QString address;     // "Адрес" of the settings page
    ServerSettings servers;
    ProxySettings proxy;
    QString dataDir;
    QString databasePath;

    static PollerSnapshot take(Settings &settings, Database &db, const QString &dataDir, const QString &addressField);
};

// Calls into the window. The threaded poller runs them on the user-interface
// thread and waits; a direct run calls them in place.
struct PollerHooks {
    std::function<void()> notifyRejections;
    std::function<void(const QString &version)> notifyNewVersion;
    // Imports a fetched rejection file; false keeps the local file.
    std::function<bool(const QString &path)> importRejectionFile;
};

struct PollReport {
    bool connected = false;
    int accepted = 0;        // orders set to "Принят!"
    QString offeredVersion;  // when the server offers another version
    int rejectionFiles = 0;  // files handed to the import
};

// SFTPThread and FTPThread: one run over the protocol of the snapshot.
PollReport SFTPThreadExecute(const PollerSnapshot &snapshot, const PollerHooks &hooks);
PollReport FTPThreadExecute(const PollerSnapshot &snapshot, const PollerHooks &hooks);
PollReport RunStatusPoll(const PollerSnapshot &snapshot, const PollerHooks &hooks);

// The title with the version notice, added once however many runs find it.
QString TitleWithVersionNotice(const QString &title, const QString &version);
