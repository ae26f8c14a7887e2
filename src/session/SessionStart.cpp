/*
 * Starts an exchange session over SFTP or FTP. It downloads and imports the contractors file, then
 * fetches the client's own configuration file. Both overloads clear the fetched flag, fetch
 * contractors, and stop there unless a configuration row and a client code exist; otherwise they
 * download the .ini, apply it and fetch announcements. The FTP overload names files relative to
 * the server's current directory and sizes the progress bar from the remote file; the SFTP
 * overload builds full paths under RemoteBase.
 */
#include "SessionStart.h"

#include "announcements/AnnouncementsDownload.h"
#include "contractors/ContractorsImport.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "db/ConfigRow.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "exchange/SessionHost.h"
#include "startup/ClientConfiguration.h"

namespace {

// Used both as the remote name and as the local file name under localPath.
const QString kContractors = QStringLiteral("Contractors.abf");

void importContractors(ExchangeSession &s)
{
    // An import failure is only shown; unlike the configuration step it neither fails the session
    // nor stops the fetch.
    try {
        ImportContractors(s.db(), s.localPath(kContractors), s.ui());
    } catch (const AppError &e) {
        s.ui().showError(e.message());
    }
}

// Applies a fetched configuration file and recomposes the title; an error
// is shown and the session fails.
bool applyClientConfiguration(ExchangeSession &s)
{
    try {
        ImportClientConfiguration(s.db(), s.dataDir());
    } catch (const AppError &e) {
        s.failed(e.message());
        return false;
    }
    // The title changes only when the database yields one; the base title is then read back from
    // the window either way, so it matches the title now shown.
    if (const auto title = ClientWindowTitle(s.db()))
        s.host().setWindowTitle(*title);
    s.host().setBaseTitle(s.host().windowTitle());
    s.setConfigurationFetched(true);
    return true;
}

}  // namespace

bool FetchSessionFiles(ExchangeSession &s, SftpClient &client)
{
    // Cleared first so that any early return or failure below leaves the session marked as not
    // configured.
    s.setConfigurationFetched(false);
    s.ui().setStatus(QStringLiteral("Получаем настройки..."));
    try {
        client.download(s.RemoteBase() + kContractors, s.localPath(kContractors));
    } catch (const AppError &e) {
        // The text, misspelling included, is what support knows.
        s.failed(QStringLiteral("Ошибка полчучения файла Contractor.abf ") + e.message());
    }
    importContractors(s);
    s.ui().setStatus(QStringLiteral("Получаем данные..."));
    const QString code = s.clientCode();
    // Without a configuration row or a client code there is nothing more to fetch, and that counts
    // as success.
    if (!ConfigRow(s.db()).exists() || code.isEmpty())
        return true;
    const QString remote = s.RemoteBase() + ClientFileName(code, s.branchCode()) + QStringLiteral(".ini");
    try {
        client.download(EncodeRemoteName(remote), ClientConfigurationPath(s.dataDir()));
    } catch (const AppError &e) {
        s.failed(QStringLiteral("Ошибка полчучения файла настроек ") + e.message());
        return false;
    }
    if (!applyClientConfiguration(s))
        return false;
    DownloadAnnouncements(s);
    return true;
}

bool FetchSessionFiles(ExchangeSession &s, FtpClient &client)
{
    s.setConfigurationFetched(false);
    try {
        client.get(kContractors, s.localPath(kContractors));
    } catch (const AppError &e) {
        s.failed(QStringLiteral("Ошибка ") + e.message());
    }
    importContractors(s);
    s.ui().setStatus(QStringLiteral("Получаем данные..."));
    const QString code = s.clientCode();
    if (ConfigRow(s.db()).exists() && !code.isEmpty()) {
        const QString remote = ClientFileName(code, s.branchCode()) + QStringLiteral(".ini");
        // A size the server does not report sets the maximum to 0.
        s.setProgressMaximum(client.size(remote).value_or(0));
        try {
            client.get(remote, ClientConfigurationPath(s.dataDir()));
        } catch (const AppError &e) {
            s.failed(QStringLiteral("Ошибка ") + e.message());
            return false;
        }
        if (!applyClientConfiguration(s))
            return false;
        DownloadAnnouncements(s, &client);
        try {
            client.changeDir(QStringLiteral("/"));
        } catch (const AppError &) {
            // the next operation names its directory itself
        }
    }
    // Reached both with and without a configuration, so the progress bar is always cleared on
    // success.
    s.setProgressMaximum(0);
    s.ui().setProgress(0, 0);
    return true;
}
