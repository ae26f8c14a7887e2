#pragma once

#include "exchange/ProxySettings.h"
#include "exchange/ServerSettings.h"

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

// What a run hands out. The threaded poller carries each call to the
// user-interface thread and waits for it; a direct run calls them in place.
struct PollerHooks {
    std::function<void()> notifyRejections;
    std::function<void(const QString &version)> notifyNewVersion;
    // A rejection file downloaded into the poller's folder and gone from the
    // server; it stays in the folder until it is stored (PollerInbox).
    std::function<void(const QString &path)> handOver;
    // Something the user should know; it goes to the status line.
    std::function<void(const QString &text)> tell;
};

struct PollReport {
    bool connected = false;
    int accepted = 0;        // orders set to "Принят!"
    QString offeredVersion;  // when the server offers another version
    int rejectionFiles = 0;  // files handed over, those an earlier run left included
    QString error;           // what ended the run early (nothing is shown; a soak counts them)
};

// `<data>/poller/`: the run's work files, and the rejection files it
// downloaded until they are stored.
QString PollerFolder(const QString &dataDir);

// SFTPThread and FTPThread: one run over the protocol of the snapshot.
// A run first hands over the rejection files an earlier run left in the
// folder, whether or not the server answers.
PollReport SFTPThreadExecute(const PollerSnapshot &snapshot, const PollerHooks &hooks);
PollReport FTPThreadExecute(const PollerSnapshot &snapshot, const PollerHooks &hooks);
PollReport RunStatusPoll(const PollerSnapshot &snapshot, const PollerHooks &hooks);

// The title with the version notice, added once however many runs find it.
QString TitleWithVersionNotice(const QString &title, const QString &version);
