#include "RejectionFetch.h"

#include "RejectionFiles.h"
#include "RejectionImport.h"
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

    ExchangeSession &s;
    Interaction &ui;
    const bool sftp;
    FetchOutcome out;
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
    } catch (const AppError &) {
        // no rejections directory: nothing to fetch
    }
    names.removeAll(QString());
    return names;
}

bool Fetch::take(const QString &name)
{
    const QString local = s.localPath(name);
    try {
        if (sftp) {
            s.sftp().download(EncodeRemoteName(s.RemoteBase() + QStringLiteral("rejections/") + name), local);
        } else {
            s.ftpWww().get(name, local);
        }
    } catch (const AppError &e) {
        ui.showError(QStringLiteral("Ошибка полчучения файла отказов ") + e.message());
        s.host().enableExchangeButtons();
        return false;
    }
    // Stored locally: now it may go on the server. A file another run took
    // first is left to that run.
    try {
        if (sftp)
            s.sftp().remove(EncodeRemoteName(s.RemoteBase() + QStringLiteral("rejections/") + name));
        else
            s.ftpWww().remove(name);
    } catch (const AppError &) {
        QFile::remove(local);
        return true;
    }
    try {
        ImportRejectionFile(s.db(), local, ui);
    } catch (const AppError &e) {
        ui.setProgress(0, 0);
        ui.showError(e.message() + QStringLiteral("\nФайл сохранён: ") + local);
        return true;
    }
    ++out.imported;
    QFile::remove(local);
    return true;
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
    const QStringList names = list(RejectionMask(code, branch));
    out.listed = int(names.size());
    for (const QString &name : names) {
        if (!IsSafeRemoteName(name) || !IsRejectionFileFor(name, code, branch))
            continue;
        if (!take(name))
            break;
    }
    ui.setProgress(0, 0);
    if (!sftp) {
        try {
            s.ftpWww().changeDir(QStringLiteral("/"));
        } catch (const AppError &) {
        }
    }
    UploadExchangeLog(s, sftp ? nullptr : &s.ftpWww(),
                      QStringLiteral("Получено успешно %1 отказов").arg(out.listed), QStringLiteral("Получение отказов"));
    s.closeAll();
    ui.showMessage(QStringLiteral("Обмен завершен"));
    ui.setStatus(QStringLiteral("Отказы загружены"));
    ui.setStatus(QString());
    return out;
}

}  // namespace

FetchOutcome GetRejectionButtonClick(ExchangeSession &session)
{
    return Fetch(session).run();
}

}  // namespace rejections
