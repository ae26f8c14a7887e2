#include "StatusPoll.h"

#include "core/AppError.h"
#include "core/TextCodec.h"
#include "core/Version.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "exchange/FtpClient.h"
#include "exchange/RemoteNames.h"
#include "exchange/SftpClient.h"
#include "rejections/ReceivedRejections.h"
#include "rejections/RejectionFiles.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <atomic>
#include <exception>

namespace {

const QString kAccepted = QStringLiteral("Принят!");

// Both protocols behind the few calls a run makes.
class PollTransport {
public:
    virtual ~PollTransport() = default;
    virtual bool exists(const QString &name) = 0;
    virtual void remove(const QString &name) = 0;
    virtual void download(const QString &name, const QString &local) = 0;
    // Names in the rejections directory matching the mask.
    virtual QStringList listRejections(const QString &mask, const QString &workDir) = 0;
    virtual void downloadRejection(const QString &name, const QString &local) = 0;
    virtual void removeRejection(const QString &name) = 0;
};

class SftpTransport : public PollTransport {
public:
    explicit SftpTransport(SftpClient &c) : c(c) {}
    bool exists(const QString &name) override { return c.exists(QStringLiteral("./") + name); }
    void remove(const QString &name) override { c.remove(QStringLiteral("./") + name); }
    void download(const QString &name, const QString &local) override
    {
        c.download(QStringLiteral("./") + name, local);
    }
    QStringList listRejections(const QString &mask, const QString &) override
    {
        QStringList names;
        for (const QString &n : c.list(QStringLiteral("./rejections"), mask))
            names << DecodeRemoteName(n);
        return names;
    }
    void downloadRejection(const QString &name, const QString &local) override
    {
        c.download(EncodeRemoteName(QStringLiteral("./rejections/") + name), local);
    }
    void removeRejection(const QString &name) override
    {
        c.remove(EncodeRemoteName(QStringLiteral("./rejections/") + name));
    }

private:
    SftpClient &c;
};

class FtpTransport : public PollTransport {
public:
    explicit FtpTransport(FtpClient &c) : c(c) {}
    bool exists(const QString &name) override { return c.size(name).has_value(); }
    void remove(const QString &name) override { c.remove(name); }
    void download(const QString &name, const QString &local) override { c.get(name, local); }
    QStringList listRejections(const QString &mask, const QString &workDir) override
    {
        const QString listing = workDir + QStringLiteral("/filelist.tmp");
        c.changeDir(QStringLiteral("/rejections"));
        c.nlst(mask, listing);
        QFile f(listing);
        QStringList names;
        if (f.open(QIODevice::ReadOnly))
            names = text::splitLines(QString::fromUtf8(f.readAll()));
        f.close();
        QFile::remove(listing);
        return names;
    }
    void downloadRejection(const QString &name, const QString &local) override { c.get(name, local); }
    void removeRejection(const QString &name) override { c.remove(name); }

private:
    FtpClient &c;
};

class Run {
public:
    Run(const PollerSnapshot &snap, const PollerHooks &hooks, PollTransport &t, PollReport &report)
        : report(report), snap(snap), hooks(hooks), t(t), workDir(PollerFolder(snap.dataDir))
    {
    }

    void orders(Database &db);
    // False when the run must end.
    bool version();
    void rejectionFiles(rejections::ReceivedRejections &inbox);

    PollReport &report;

private:
    const PollerSnapshot &snap;
    const PollerHooks &hooks;
    PollTransport &t;
    QString workDir;
};

void Run::orders(Database &db)
{
    // Read first, write after: an update never upgrades an open read of this
    // connection, which WAL would refuse while the window writes.
    QStringList guids;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM orderlist WHERE status<>'Принят!'"));
        while (q.next())
            guids << q.value(QStringLiteral("guid")).toString();
    }
    for (const QString &guid : guids) {
        const QString marker = guid + QStringLiteral(".otk");
        if (guid.isEmpty() || !IsSafeRemoteName(marker) || !t.exists(marker))
            continue;
        try {
            t.remove(marker);
        } catch (const AppError &) {
            // another run consumed it a moment ago; the update is the same
        }
        db.exec(QStringLiteral("UPDATE orderlist SET STATUS=:status WHERE guid=:guid"),
                {{QStringLiteral("status"), kAccepted}, {QStringLiteral("guid"), guid}});
        ++report.accepted;
    }
}

bool Run::version()
{
    const QString local = workDir + QStringLiteral("/version");
    if (!t.exists(QStringLiteral("version")))
        return true;
    try {
        t.download(QStringLiteral("version"), local);
    } catch (const AppError &) {
        return false;
    }
    QString offered;
    QFile f(local);
    if (f.open(QIODevice::ReadOnly))
        offered = text::splitLines(text::decode(f.readAll())).value(0);
    f.close();
    QFile::remove(local);
    if (offered != snap.programVersion) {
        report.offeredVersion = offered;
        if (hooks.notifyNewVersion)
            hooks.notifyNewVersion(offered);
    }
    return true;
}

void Run::rejectionFiles(rejections::ReceivedRejections &inbox)
{
    if (snap.clientCode.isEmpty())
        return;
    QStringList names;
    try {
        names = t.listRejections(rejections::RejectionMask(snap.clientCode, snap.branchCode), workDir);
    } catch (const AppError &) {
        return;
    }
    names = rejections::OwnRejectionFiles(names, snap.clientCode, snap.branchCode);
    // Parts an earlier run left: whole when the server no longer has them.
    for (const QString &path : inbox.recoverParts(names)) {
        ++report.rejectionFiles;
        if (hooks.handOver)
            hooks.handOver(path);
    }
    if (!names.isEmpty() && hooks.notifyRejections)
        hooks.notifyRejections();
    for (const QString &name : names) {
        try {
            t.downloadRejection(name, inbox.partPath(name));
        } catch (const AppError &) {
            QFile::remove(inbox.partPath(name));
            return;  // it stays on the server for a later run or the button
        }
        try {
            t.removeRejection(name);
        } catch (const AppError &e) {
            // Another exchange may have taken it a moment ago, or the server
            // refuses: either way this copy is neither imported (it may be
            // stored by the other one, or come again) nor thrown away.
            const QString kept = rejections::KeepRejectionCopy(inbox.arrived(name), snap.dataDir);
            if (hooks.tell)
                hooks.tell(
                    QStringLiteral("Файл отказов %1 не удалён на сервере (%2): копия сохранена в %3 и не загружена")
                        .arg(name, e.message(), kept));
            continue;
        }
        const QString local = inbox.arrived(name);
        ++report.rejectionFiles;
        if (hooks.handOver)
            hooks.handOver(local);
    }
}

// Whole files a run downloaded whose import did not happen (the program
// ended before, or the hand-over was lost with the window) are still in the
// folder; those stored and not yet deleted go now.
void handOverLeftovers(rejections::ReceivedRejections &inbox, const PollerHooks &hooks, PollReport &report)
{
    for (const QString &path : inbox.waiting()) {
        ++report.rejectionFiles;
        if (hooks.handOver)
            hooks.handOver(path);
    }
}

QString connectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("poller-%1").arg(++counter);
}

// One run over an open connection, whichever the protocol.
void pollOver(const PollerSnapshot &snap, const PollerHooks &hooks, Database &db, PollTransport &t, PollReport &report)
{
    Run run(snap, hooks, t, report);
    report.connected = true;
    run.orders(db);
    rejections::ReceivedRejections inbox(db, PollerFolder(snap.dataDir));
    if (run.version())
        run.rejectionFiles(inbox);
}

}  // namespace

PollerSnapshot PollerSnapshot::take(Settings &settings, Database &db, const QString &dataDir,
                                    const QString &addressField)
{
    PollerSnapshot s;
    s.programVersion = QString::fromLatin1(ProgramVersion);
    const ConfigRow row(db);
    s.clientCode = row.text(conf::RegistrationCode).trimmed();
    s.branchCode = row.text(conf::BranchCode).trimmed();
    s.sftp = settings.flag(cfg::Sftp);
    s.direct = settings.flag(cfg::DirectConnection);
    s.address = addressField.trimmed();
    s.servers = ServerSettings::fromSettings(settings);
    s.proxy = ProxySettings::fromSettings(settings);
    s.dataDir = dataDir;
    s.databasePath = db.path();
    return s;
}

QString PollerFolder(const QString &dataDir)
{
    // Work files of their own: the window's operations use "version" and
    // "filelist.tmp" in the data directory at the same time.
    return dataDir + QStringLiteral("/poller");
}

namespace {

// One poller run on its own connection: first what an earlier run left in
// the poller's folder, then the server's part. A run never ends the program;
// whatever happened ends this run only and is reported.
template <class ServerPart>
PollReport pollerRun(const PollerSnapshot &snap, const PollerHooks &hooks, ServerPart serverPart)
{
    PollReport report;
    try {
        Database db(snap.databasePath, connectionName());
        {
            rejections::ReceivedRejections inbox(db, PollerFolder(snap.dataDir));
            handOverLeftovers(inbox, hooks, report);
        }
        serverPart(db, report);
    } catch (const AppError &e) {
        report.error = e.message();
    } catch (const std::exception &e) {
        report.error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        report.error = QStringLiteral("unknown error");
    }
    return report;
}

}  // namespace

PollReport SFTPThreadExecute(const PollerSnapshot &snap, const PollerHooks &hooks)
{
    return pollerRun(snap, hooks, [&](Database &db, PollReport &report) {
        SftpClient client(snap.dataDir + QStringLiteral("/sftp_host_keys"));
        SftpAccount account = snap.servers.directSftp;
        if (!snap.address.isEmpty())
            account.host = snap.address;
        try {
            client.open(account, SftpClient::Auth::PasswordOnly);
        } catch (const AppError &) {
            client.close();
            return;
        }
        SftpTransport t(client);
        pollOver(snap, hooks, db, t, report);
        client.close();
    });
}

PollReport FTPThreadExecute(const PollerSnapshot &snap, const PollerHooks &hooks)
{
    return pollerRun(snap, hooks, [&](Database &db, PollReport &report) {
        FtpClient client(snap.dataDir + QStringLiteral("/ftp.log"));
        client.configure(snap.direct ? snap.servers.directFtp : snap.servers.hostedFtp);
        client.setProxy(snap.proxy);
        try {
            client.connect();
        } catch (const AppError &) {
            return;
        }
        FtpTransport t(client);
        pollOver(snap, hooks, db, t, report);
        client.quit();
    });
}

PollReport RunStatusPoll(const PollerSnapshot &snapshot, const PollerHooks &hooks)
{
    return snapshot.sftp ? SFTPThreadExecute(snapshot, hooks) : FTPThreadExecute(snapshot, hooks);
}

QString TitleWithVersionNotice(const QString &title, const QString &version)
{
    const QString notice = QStringLiteral(" возможно обновление до ") + version;
    return title.endsWith(notice) ? title : title + notice;
}
