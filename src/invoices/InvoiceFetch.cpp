#include "InvoiceFetch.h"

#include "InvoiceImport.h"
#include "InvoiceNames.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "exchange/ExchangeLog.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "exchange/SessionHost.h"
#include "pricing/InvoiceCheck.h"
#include "settings/Settings.h"
#include "session/OperationSession.h"

#include <QFile>

namespace invoices {
namespace {

const QString kOperation = QStringLiteral("Получение накладных");
const QString kSizeMismatch = QStringLiteral("Неверный контроль размера накладной");

class Fetch {
public:
    explicit Fetch(ExchangeSession &s)
        : s(s), ui(s.ui()), sftp(s.settings().flag(cfg::Sftp)), code(s.clientCode()), branch(s.branchCode()),
          branchMode(IsBranchMode(branch))
    {
    }
    FetchOutcome run();

private:
    QStringList listSftp();
    QStringList listFtp(FtpClient &ftp);
    // The listed names that are this client's: the masks take more.
    QStringList ours(const QStringList &listed) const;
    // Each listed name of this client: fetch, check, import, remove.
    void fetchAll(const QStringList &names, FtpClient *ftp);
    // False when the run must stop (a failed SFTP download).
    bool fetchOne(const QString &name, int listed, FtpClient *ftp);
    bool download(const QString &name, const QString &local, FtpClient *ftp);
    std::optional<qint64> remoteSize(const QString &name, FtpClient *ftp);
    void removeRemote(const QString &name, FtpClient *ftp);
    void log(FtpClient *ftp, const QString &message, const QString &operation = kOperation)
    {
        UploadExchangeLog(s, ftp, message, operation);
    }
    void finish();
    // Stored is stored: a check that cannot run is said, never undoes it.
    void checkStored(const QString &doc)
    {
        try {
            const QString summary = pricing::ChecksSummary(pricing::CheckInvoice(
                s.db(), pricing::SavedCheckSettings(s.db(), s.settings()), doc, s.clock().today()));
            if (!summary.isEmpty())
                out.checks << summary;
        } catch (const AppError &e) {
            out.checks << doc + QStringLiteral(": проверка не выполнена: ") + e.message();
        }
    }

    ExchangeSession &s;
    Interaction &ui;
    const bool sftp;
    const QString code;
    const QString branch;
    const bool branchMode;
    FetchOutcome out;
    QStringList notRemoved;  // "name: reason" of invoices stored but left on the server
};

QStringList Fetch::ours(const QStringList &listed) const
{
    QStringList names;
    for (const QString &name : listed)
        if (IsSafeRemoteName(name) && IsInvoiceFileFor(name, code, branch))
            names << name;
    return names;
}

QStringList Fetch::listSftp()
{
    QStringList names;
    const QString dir = s.RemoteBase().isEmpty() ? QStringLiteral(".") : s.RemoteBase();
    try {
        for (const QString &n : s.sftp().list(EncodeRemoteName(dir), EncodeRemoteName(InvoiceMask(code, branch, true))))
            names << DecodeRemoteName(n);
    } catch (const AppError &) {
        // an unreadable directory holds no invoices for us
    }
    return ours(names);
}

QStringList Fetch::listFtp(FtpClient &ftp)
{
    QStringList names;
    const QString listing = s.localPath(QStringLiteral("filelist.tmp"));
    try {
        ftp.changeDir(QStringLiteral("/"));
        ftp.nlst(InvoiceMask(code, branch, false), listing);
        QFile f(listing);
        if (f.open(QIODevice::ReadOnly))
            names = text::splitLines(QString::fromUtf8(f.readAll()));
    } catch (const AppError &) {
        // no listing: nothing to fetch
    }
    QFile::remove(listing);
    return ours(names);
}

bool Fetch::download(const QString &name, const QString &local, FtpClient *ftp)
{
    if (sftp) {
        try {
            s.sftp().download(EncodeRemoteName(s.RemoteBase() + name), local);
        } catch (const AppError &e) {
            ui.showError(QStringLiteral("Ошибка полчучения файла Накладных ") + e.message());
            s.host().enableExchangeButtons();
            return false;
        }
        return true;
    }
    // Over FTP a failed transfer shows as a size mismatch.
    try {
        s.setProgressMaximum(ftp->size(QLatin1Char('/') + name).value_or(0));
        ftp->get(QLatin1Char('/') + name, local);
    } catch (const AppError &) {
        return false;
    }
    return true;
}

std::optional<qint64> Fetch::remoteSize(const QString &name, FtpClient *ftp)
{
    try {
        return sftp ? s.sftp().size(EncodeRemoteName(s.RemoteBase() + name)) : ftp->size(QLatin1Char('/') + name);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void Fetch::removeRemote(const QString &name, FtpClient *ftp)
{
    try {
        if (sftp)
            s.sftp().remove(EncodeRemoteName(s.RemoteBase() + name));
        else
            ftp->remove(QLatin1Char('/') + name);
    } catch (const AppError &e) {
        // Stored here already, and fetched again by the next run: said, so
        // that the distributor can be asked to take it away.
        const QString note = name + QStringLiteral(": ") + e.message();
        notRemoved << note;
        log(ftp, QStringLiteral("Накладная загружена, но не удалена на сервере: ") + note);
    }
}

bool Fetch::fetchOne(const QString &name, int listed, FtpClient *ftp)
{
    const QString local = s.localPath(LocalNameOf(name));
    const bool downloaded = download(name, local, ftp);
    if (!downloaded && sftp)
        return false;
    const std::optional<qint64> remote = downloaded ? remoteSize(name, ftp) : std::nullopt;
    if (!remote || *remote != LocalFileSize(local)) {
        if (!sftp || branchMode)
            log(ftp, kSizeMismatch);
        ui.showError(kSizeMismatch + QStringLiteral(": ") + name);
        out.kept << local;
        return true;
    }
    if (!sftp || !branchMode)
        log(ftp, QStringLiteral("Получено %1 накладных").arg(listed));
    ImportOutcome outcome = ImportOutcome::Stored;
    QString doc;
    try {
        const ImportedInvoice imported = ImportInvoiceFile(s.db(), local, ui);
        outcome = imported.outcome;
        doc = imported.doc;
    } catch (const AppError &e) {
        // Nothing of it is stored, and the server keeps it for the next run.
        ui.setProgress(0, 0);
        ui.showError(e.message() + QStringLiteral("\nФайл сохранён: ") + local);
        out.kept << local;
        return true;
    }
    ui.setProgress(0, 0);
    if (outcome == ImportOutcome::KeptStored) {
        // A changed invoice the user would not put over the priced one is
        // still the distributor's word: it stays here and on the server.
        out.kept << local;
        return true;
    }
    if (!sftp) {
        log(ftp, QStringLiteral("Успешно"), QStringLiteral("Загрузка накладных в базу"));
        log(ftp, QStringLiteral("Успешно"), QStringLiteral("Загрузка в базу документа накладной"));
    }
    // The local copy goes first: a run that ends between the two leaves the
    // file on the server, fetched again next time and recognised as loaded,
    // where the other order would leave a stored copy behind for good.
    QFile::remove(local);
    if (RemoveFromServer(name, code, branch, s.settings().flag(cfg::BillDelete)))
        removeRemote(name, ftp);
    if (outcome == ImportOutcome::Stored) {
        ++out.imported;
        checkStored(doc);
    } else
        ++out.alreadyLoaded;
    return true;
}

void Fetch::fetchAll(const QStringList &names, FtpClient *ftp)
{
    out.listed += int(names.size());
    for (const QString &name : names) {
        if (!fetchOne(name, int(names.size()), ftp))
            break;
    }
    ui.setProgress(0, 0);
}

void Fetch::finish()
{
    s.closeAll();
    out.notRemoved = notRemoved;
    QString message = QStringLiteral("Обмен завершен");
    if (!notRemoved.isEmpty())
        message += QStringLiteral("\n\nНакладные загружены, но не удалены на сервере (при следующем получении "
                                  "придут снова):\n")
                   + notRemoved.join(QLatin1Char('\n'));
    if (!out.checks.isEmpty())
        message += QStringLiteral("\n\nПроверка накладных:\n") + out.checks.join(QLatin1Char('\n'));
    ui.showMessage(message);
    ui.setStatus(QStringLiteral("Накладные загружены"));
    ui.setStatus(QString());
}

FetchOutcome Fetch::run()
{
    if (code.isEmpty()) {
        ui.showError(QStringLiteral("Нет кода клиента"));
        return out;
    }
    if (!OpenOperationSession(s))
        return out;
    out.opened = true;
    ui.setStatus(QStringLiteral("Загрузка накладных..."));
    if (sftp) {
        const QStringList names = listSftp();
        if (names.isEmpty())
            ui.askYesNo(QStringLiteral("На сервере нет готовых накладных"));  // the answer changes nothing
        else
            fetchAll(names, nullptr);
        finish();
        return out;
    }

    const QStringList names = listFtp(s.ftpWww());
    if (!names.isEmpty()) {
        fetchAll(names, &s.ftpWww());
        finish();
        return out;
    }
    log(&s.ftpWww(), QStringLiteral("На сервере нет готовых накладных, смотрим на домашнем"));
    if (ui.askYesNo(QStringLiteral("На сервере нет готовых накладных, проверить на запасном?"))
        && OpenFtpSession(s, QStringLiteral("home"))) {
        if (!s.ftpHome().connected()) {
            ui.showError(s.ftpHome().lastError());
            s.closeAll();
            return out;
        }
        fetchAll(listFtp(s.ftpHome()), &s.ftpHome());
    }
    finish();
    return out;
}

}  // namespace

FetchOutcome GetBillButtonClick(ExchangeSession &session)
{
    return Fetch(session).run();
}

}  // namespace invoices
