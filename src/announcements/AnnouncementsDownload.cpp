/*
 * Fetches the announcement file named after the client and branch: over FTP when a client is
 * passed, else over SFTP when it is active. The server copy is removed only after the import
 * stored it, so a failed download or import leaves it there for a later session.
 * ShowUnreadAnnouncements runs at the end whether or not a file was fetched, setting the title
 * from the unread count.
 */
#include "AnnouncementsDownload.h"

#include "AnnouncementsImport.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "core/RussianPlural.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "exchange/SessionHost.h"

namespace {

const QString kLocalName = QStringLiteral("announcement");

// Imports the downloaded file; false (reported) when it could not be stored,
// so the server's copy is kept.
bool importDownloaded(ExchangeSession &s)
{
    try {
        ImportAnnouncements(s.db(), s.localPath(kLocalName), s.ui());
        return true;
    } catch (const AppError &e) {
        s.ui().showError(e.message());
        return false;
    }
}

void viaSftp(ExchangeSession &s, const QString &name)
{
    SftpClient &c = s.sftp();
    const QString remote = EncodeRemoteName(s.RemoteBase() + QStringLiteral("announcement/") + name);
    // A missing remote file means there is nothing to fetch, and it is not reported.
    if (!c.exists(remote))
        return;
    try {
        c.download(remote, s.localPath(kLocalName));
    } catch (const AppError &e) {
        s.ui().showError(QStringLiteral("Ошибка ") + e.message());
        return;
    }
    if (!importDownloaded(s))
        return;
    try {
        c.remove(remote);
    } catch (const AppError &e) {
        s.ui().showError(QStringLiteral("Ошибка ") + e.message());
    }
}

void viaFtp(ExchangeSession &s, FtpClient &c, const QString &name)
{
    try {
        c.changeDir(QStringLiteral("/announcement"));
    } catch (const AppError &) {
        return;  // no directory, no announcements
    }
    const auto size = c.size(name);
    // An empty size result is taken as no file; a present one also sets the progress maximum.
    if (!size)
        return;
    s.setProgressMaximum(*size);
    try {
        c.get(name, s.localPath(kLocalName));
    } catch (const AppError &) {
        s.ui().showError(QStringLiteral("Ошибка ") + c.lastError());
        return;
    }
    if (!importDownloaded(s))
        return;
    try {
        c.remove(name);
    } catch (const AppError &e) {
        s.ui().showError(QStringLiteral("Ошибка ") + e.message());
    }
}

}  // namespace

void DownloadAnnouncements(ExchangeSession &session, FtpClient *ftp)
{
    const QString name = ClientFileName(session.clientCode(), session.branchCode());
    // An empty or unsafe name skips the download, but the unread count is still refreshed below.
    if (!name.isEmpty() && IsSafeRemoteName(name)) {
        if (ftp)
            viaFtp(session, *ftp, name);
        else if (session.sftp().active())
            viaSftp(session, name);
    }
    ShowUnreadAnnouncements(session.db(), session.host());
}

void ShowUnreadAnnouncements(Database &db, SessionHost &host)
{
    const int unread = UnreadAnnouncements(db);
    // With none unread, the title returns to the base title, dropping a count shown earlier; the
    // notice is left as it was.
    if (unread > 0) {
        host.setWindowTitle(
            host.baseTitle() + QStringLiteral(" У Вас не прочитано ")
            + countOf(unread, QStringLiteral("сообщение"), QStringLiteral("сообщения"), QStringLiteral("сообщений")));
        host.setAnnouncementNotice(QStringLiteral("У Вас есть новое сообщение"));
    } else {
        host.setWindowTitle(host.baseTitle());
    }
}
