/*
 * Runs one price list update through a file-local Update object built on an ExchangeSession. run()
 * checks the client code and opens the operation session, optionally compares the server's version
 * file with ProgramVersion, then downloads the client's archive over SFTP or FTP, inflates and
 * imports it, posts a receipt line, and records the update time and the exchange log. The
 * download, import and price-number failures go through fail(), which reports the error, clears
 * progress, re-enables the exchange buttons and closes the session, so run() only has to return
 * Failed after them.
 */
#include "PriceUpdate.h"

#include "PriceArchive.h"
#include "PriceFileImport.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "core/Version.h"
#include "core/WorkFile.h"
#include "db/ConfigRow.h"
#include "exchange/ExchangeLog.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "exchange/SessionHost.h"
#include "settings/Settings.h"
#include "session/OperationSession.h"

#include <QFile>

namespace price {
namespace {

const QString kArchive = QStringLiteral("Price.abs");
const QString kPriceFile = QStringLiteral("Price.txt");
const QString kVersionFile = QStringLiteral("version");

class Update {
public:
    // The SFTP flag is read once here, so every step of one run uses the same transport.
    Update(ExchangeSession &s)
        : s(s), ui(s.ui()), sftp(s.settings().flag(cfg::Sftp)), archiveFile(s.localPath(kArchive)),
          priceFile(s.localPath(kPriceFile)), versionFile(s.localPath(kVersionFile))
    {
    }

    PriceUpdateResult run(bool versionCheck);

private:
    // True when the server asks for a newer program and the user agrees.
    bool updateRequired();
    bool download(const QString &archive);
    bool importPriceList();
    void sendReceipt();
    void fail(const QString &message);
    void removeLocal(const QString &name) { QFile::remove(s.localPath(name)); }
    double configNumber(const ConfigColumn &column, double fallback);

    ExchangeSession &s;
    Interaction &ui;
    const bool sftp;
    // Each is removed as soon as it has been used; these make sure none
    // outlives the update, whichever way it ends.
    const WorkFile archiveFile;
    const WorkFile priceFile;
    const WorkFile versionFile;
};

// Called only after the operation session is open; because it closes all connections, callers do
// nothing more than return false or Failed.
void Update::fail(const QString &message)
{
    ui.showError(message);
    ui.setProgress(0, 0);
    s.host().enableExchangeButtons();
    s.closeAll();
}

bool Update::updateRequired()
{
    ui.setStatus(QStringLiteral("Проверка версии программы..."));
    QString serverVersion;
    try {
        bool present = false;
        // On SFTP both an "update" entry and the version file must exist under RemoteBase; without
        // the "update" entry no comparison is made and the update goes ahead.
        if (sftp) {
            present = s.sftp().exists(s.RemoteBase() + QStringLiteral("update"))
                      && s.sftp().exists(s.RemoteBase() + kVersionFile);
            if (present)
                s.sftp().download(s.RemoteBase() + kVersionFile, s.localPath(kVersionFile));
        } else {
            s.ftpWww().changeDir(QStringLiteral("/"));
            // size() yields an optional, so each operand is true when the server reports any size
            // for that name, zero included.
            present = s.ftpWww().size(QStringLiteral("update")) && s.ftpWww().size(kVersionFile);
            if (present)
                s.ftpWww().get(kVersionFile, s.localPath(kVersionFile));
        }
        if (!present)
            return false;
        QFile f(s.localPath(kVersionFile));
        if (f.open(QIODevice::ReadOnly))
            serverVersion = text::splitLines(text::decode(f.readAll())).value(0);
        f.close();
        removeLocal(kVersionFile);
    } catch (const AppError &) {
        removeLocal(kVersionFile);
        return false;  // a failed probe counts as no version file
    }
    // Versions are compared as text, so any difference, older or newer, leads to the question.
    if (serverVersion == QLatin1String(ProgramVersion))
        return false;
    return ui.askYesNo(
        QStringLiteral("Вам необходимо обновить программу для продолжения работы, это может занять несколько минут"));
}

bool Update::download(const QString &archive)
{
    if (sftp) {
        try {
            // On SFTP the remote name goes through EncodeRemoteName; the FTP branch uses the bare
            // name after changing to the root.
            s.sftp().download(EncodeRemoteName(s.RemoteBase() + archive), s.localPath(kArchive));
        } catch (const AppError &e) {
            fail(QStringLiteral("Ошибка полчучения файла прайс-листа ") + e.message());
            return false;
        }
        return true;
    }
    FtpClient &ftp = s.ftpWww();
    try {
        ftp.changeDir(QStringLiteral("/"));
        // The progress maximum is the size the server reports, or 0 when it reports none.
        s.setProgressMaximum(ftp.size(archive).value_or(0));
        ftp.get(archive, s.localPath(kArchive));
    } catch (const AppError &e) {
        // The FTP client's own last error is preferred over the exception text when it has one.
        fail(QStringLiteral("Ошибка ") + (ftp.lastError().isEmpty() ? e.message() : ftp.lastError()));
        return false;
    }
    return true;
}

// A NULL column gives `fallback`; a non-numeric value throws an AppError naming the column, which
// importPriceList turns into fail(). With both columns NULL the import gets a discount of 0 and a
// pharmacy margin of -1.
double Update::configNumber(const ConfigColumn &column, double fallback)
{
    const QVariant v = ConfigRow(s.db()).value(column);
    if (v.isNull())
        return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw AppError(
            QStringLiteral("Неверное значение %1 в настройках клиента: %2").arg(columnName(column), v.toString()));
    return d;
}

bool Update::importPriceList()
{
    ui.setStatus(QStringLiteral("Обрабатываем прайс-листы..."));
    try {
        InflateFile(s.localPath(kArchive), s.localPath(kPriceFile));
        // The archive is removed as soon as it is inflated, before the import; on an error both
        // files are removed before fail().
        removeLocal(kArchive);
        // Both configNumber calls run inside the try, so bad client settings end the update just
        // like a bad file.
        ImportPriceFile(s.db(), s.localPath(kPriceFile), configNumber(conf::Discount, 0),
                        configNumber(conf::PharmacyMargin, -1), ui);
    } catch (const AppError &e) {
        removeLocal(kArchive);
        removeLocal(kPriceFile);
        fail(e.message());
        return false;
    }
    removeLocal(kPriceFile);
    ui.setProgress(0, 0);
    return true;
}

// One line per update in the client's file under ClientUpdates; the
// distributor reads it, the pharmacy does not depend on it.
void Update::sendReceipt()
{
    const QString name = receiptName(s.clientCode(), ConfigRow(s.db()).value(conf::BranchCode));
    // An empty or unsafe receipt name skips the receipt silently; the update still counts as done.
    if (name.isEmpty() || !IsSafeRemoteName(name))
        return;
    const QDateTime now = s.clock().now();
    const WorkFile receipt(s.localPath(name));
    const QString &local = receipt.path();
    {
        QFile f(local);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        // A single CRLF-terminated line, Windows-1251 encoded.
        f.write(text::encode(stamp::dateTime(now) + QStringLiteral("\r\n"), Encoding::Windows1251));
    }
    try {
        if (sftp) {
            const QString remote = EncodeRemoteName(QStringLiteral("./ClientUpdates/") + name);
            const bool present = s.sftp().exists(remote);
            // An existing remote file is appended to and a missing one is created, so earlier
            // lines are kept.
            s.sftp().upload(local, remote,
                            present ? SftpClient::UploadMode::Append : SftpClient::UploadMode::Overwrite);
        } else {
            s.ftpWww().changeDir(QStringLiteral("/ClientUpdates"));
            const bool present = s.ftpWww().size(name).has_value();
            s.ftpWww().put(local, name, present);
        }
    } catch (const AppError &) {
        // The price list is in place; a missing receipt costs the pharmacy nothing.
    }
}

PriceUpdateResult Update::run(bool versionCheck)
{
    // Checked before the session is opened, so there is nothing to close and fail() is not used.
    if (s.clientCode().isEmpty()) {
        ui.showError(QStringLiteral("Нет кода клиента"));
        ui.setProgress(0, 0);
        return PriceUpdateResult::Failed;
    }
    if (!OpenOperationSession(s))
        return PriceUpdateResult::Failed;
    // Not an error: the session is closed without fail() and the caller is told to update the
    // program.
    if (versionCheck && updateRequired()) {
        s.closeAll();
        return PriceUpdateResult::UpdateRequested;
    }
    ui.setStatus(QStringLiteral("Загрузка прайс-листов..."));
    bool ok = false;
    // An empty or non-numeric PriceNumber, after trimming, stops the update before anything is
    // downloaded.
    const int priceNumber = ConfigRow(s.db()).text(conf::PriceNumber).trimmed().toInt(&ok);
    if (!ok) {
        fail(QStringLiteral("Не задан номер прайс-листа клиента"));
        return PriceUpdateResult::Failed;
    }
    // Short-circuit: the import runs only after a successful download.
    if (!download(archiveName(priceNumber)) || !importPriceList())
        return PriceUpdateResult::Failed;
    ui.setProgress(0, 0);
    sendReceipt();

    // The same stamp is shown to the user and stored as PriceLastUpdate.
    const QString updated = stamp::dateTime(s.clock().now());
    ui.setFinalStatus(QStringLiteral("Ваш прайс обновлен на ") + updated);
    s.settings().setText(cfg::PriceLastUpdate, updated);
    ui.showMessage(QStringLiteral("Обмен с сервером завершен!"));
    // On SFTP no FTP client is passed for the log upload.
    UploadExchangeLog(s, sftp ? nullptr : &s.ftpWww(), QStringLiteral("Обновлено успешно"),
                      QStringLiteral("Обновление Прайс-листа"));
    s.closeAll();
    ui.setProgress(0, 0);
    return PriceUpdateResult::Updated;
}

}  // namespace

PriceUpdateResult PriceUpdateButtonClick(ExchangeSession &session, bool versionCheck)
{
    // A new Update for each click; it is destroyed on return, and its working files go with it.
    return Update(session).run(versionCheck);
}

}  // namespace price
