#include "RejectionFetch.h"

#include "RejectionFiles.h"
#include "RejectionImport.h"
#include "ReceivedRejections.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "exchange/ExchangeLog.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "exchange/SessionHost.h"
#include "settings/Settings.h"
#include "session/OperationSession.h"

#include <QFile>
#include <optional>

namespace rejections {
namespace {

class Fetch {
public:
    explicit Fetch(ExchangeSession &s) : s(s), ui(s.ui()), sftp(s.settings().flag(cfg::Sftp)) {}
    FetchOutcome run();

private:
    QStringList list(const QString &mask);
    // False when the run must stop (a failed download).
    bool take(const QString &name);
    void store(const QString &path);

    ExchangeSession &s;
    Interaction &ui;
    const bool sftp;
    FetchOutcome out;
    QStringList notices;
    std::optional<ReceivedRejections> inbox;
    bool listedAll = false;  // the server answered the listing
};

QStringList Fetch::list(const QString &mask)
{
    QStringList names;
    try {
        if (sftp) {
            for (const QString &n : s.sftp().list(s.RemoteBase() + QStringLiteral("rejections"), mask))
                names << DecodeRemoteName(n);
        } else {
            const QString listing = s.localPath(QStringLiteral("filelist.tmp"));
            s.ftpWww().changeDir(QStringLiteral("/rejections"));
            s.ftpWww().nlst(mask, listing);
            QFile f(listing);
            if (f.open(QIODevice::ReadOnly))
                names = text::splitLines(QString::fromUtf8(f.readAll()));
            f.close();
            QFile::remove(listing);
        }
        listedAll = true;
    } catch (const AppError &) {
        // no rejections directory: nothing to fetch
    }
    names.removeAll(QString());
    return names;
}

bool Fetch::take(const QString &name)
{
    const QString part = inbox->partPath(name);
    try {
        if (sftp) {
            s.sftp().download(EncodeRemoteName(s.RemoteBase() + QStringLiteral("rejections/") + name), part);
        } else {
            s.ftpWww().get(name, part);
        }
    } catch (const AppError &e) {
        QFile::remove(part);
        ui.showError(QStringLiteral("Ошибка полчучения файла отказов ") + e.message());
        s.host().enableExchangeButtons();
        return false;
    }
    // Stored locally: now it may go on the server.
    try {
        if (sftp)
            s.sftp().remove(EncodeRemoteName(s.RemoteBase() + QStringLiteral("rejections/") + name));
        else
            s.ftpWww().remove(name);
    } catch (const AppError &e) {
        // Another exchange (the poller) may have taken it a moment ago and
        // stores it itself, or the server refuses and would hand it out
        // again: importing it here could store it twice, so it is kept.
        const QString kept = KeepRejectionCopy(inbox->arrived(name), s.dataDir());
        ui.showError(QStringLiteral("Файл отказов %1 получен, но не удалён на сервере: %2\n"
                                    "Копия сохранена и не загружена: %3")
                         .arg(name, e.message(), kept));
        return true;
    }
    store(inbox->arrived(name));
    return true;
}

void Fetch::store(const QString &path)
{
    try {
        const ImportedRejections stored = inbox->store(path, ui);
        if (!stored.notice.isEmpty())
            notices << stored.notice;
    } catch (const RejectionFileError &e) {
        // Not a rejection file: trying it again would only repeat this.
        ui.setProgress(0, 0);
        ui.showError(e.message() + QStringLiteral("\nФайл сохранён: ") + KeepRejectionCopy(path, s.dataDir()));
        return;
    } catch (const AppError &e) {
        ui.setProgress(0, 0);
        ui.showError(e.message() + QStringLiteral("\nФайл сохранён и будет загружен при следующем получении: ") + path);
        return;
    }
    ++out.imported;
}

FetchOutcome Fetch::run()
{
    const QString code = s.clientCode();
    if (code.isEmpty()) {
        ui.showError(QStringLiteral("Нет кода клиента"));
        return out;
    }
    ui.setStatus(QStringLiteral("Загрузка отказов..."));
    if (!OpenOperationSession(s))
        return out;
    out.opened = true;
    const QString branch = s.branchCode();
    const QStringList names = OwnRejectionFiles(list(RejectionMask(code, branch)), code, branch);
    out.listed = int(names.size());
    // What an earlier run that ended on the way left: stored first.
    inbox.emplace(s.db(), ReceivedRejectionsFolder(s.dataDir()));
    QStringList left = inbox->waiting();
    if (listedAll)                           // a part is whole only when the server surely no longer has its file
        left += inbox->recoverParts(names);  // after: these become whole files only now
    for (const QString &path : left)
        store(path);
    for (const QString &name : names) {
        if (!take(name)) {
            // A failed download ends the operation there: nothing is
            // reported as received, the rest stays on the server.
            out.failed = true;
            ui.setProgress(0, 0);
            s.closeAll();
            ui.setStatus(QString());
            return out;
        }
    }
    ui.setProgress(0, 0);
    if (!sftp) {
        try {
            s.ftpWww().changeDir(QStringLiteral("/"));
        } catch (const AppError &) {
        }
    }
    UploadExchangeLog(s, sftp ? nullptr : &s.ftpWww(), QStringLiteral("Получено успешно %1 отказов").arg(out.listed),
                      QStringLiteral("Получение отказов"));
    s.closeAll();
    ui.showMessage(QStringLiteral("Обмен завершен"));
    ui.setStatus(QStringLiteral("Отказы загружены"));
    ui.setStatus(QString());
    // Dates stored as given stay said once the exchange's own texts are gone.
    if (!notices.isEmpty())
        ui.setStatus(notices.join(QStringLiteral("; ")));
    return out;
}

}  // namespace

FetchOutcome GetRejectionButtonClick(ExchangeSession &session)
{
    return Fetch(session).run();
}

}  // namespace rejections
