#include "ProgrammUpdate.h"

#include "DbModify.h"
#include "ModuleSignature.h"
#include "core/AppError.h"
#include "core/Interaction.h"
#include "exchange/ExchangeLog.h"
#include "exchange/ExchangeSession.h"
#include "exchange/RemoteNames.h"
#include "exchange/SessionHost.h"
#include "service/DatabaseMaintenance.h"
#include "session/OperationSession.h"
#include "settings/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace update {
namespace {

const QString kDbModify = QStringLiteral("DbModify.abf");
const QString kModuleMarker = QStringLiteral("updateU");

class Run {
public:
    explicit Run(ExchangeSession &s)
        : s(s), ui(s.ui()), ftp(s.ftpWww()), name(s.settings().text(cfg::UpdateModule).trimmed()),
          modulePath(s.localPath(name)), publicKey(s.settings().text(cfg::UpdatePublicKey))
    {
    }

    UpdateOutcome run();

private:
    void applyDbModify();
    bool moduleMarkerPresent();
    enum class Refresh {
        Done,         // the server's pair is here now, or it offered none
        Unavailable,  // it could not be fetched (said): the module here may go on
        Refused,      // it was fetched and failed the check: nothing is started
    };
    Refresh refreshModule();
    bool install(const QString &from, const QString &to);
    UpdateOutcome startModule();
    void error(const QString &reason) { ui.showError(QStringLiteral("Ошибка ") + reason); }

    ExchangeSession &s;
    Interaction &ui;
    FtpClient &ftp;
    const QString name;
    const QString modulePath;
    const QString publicKey;
};

void Run::applyDbModify()
{
    const QString local = s.localPath(kDbModify);
    try {
        ftp.changeDir(QStringLiteral("/"));
        ftp.get(kDbModify, local);
    } catch (const AppError &) {
        return;  // no changes for this version
    }
    ApplyDbModify(s.settings(), local);
}

bool Run::moduleMarkerPresent()
{
    try {
        ftp.changeDir(QStringLiteral("/"));
        return ftp.size(kModuleMarker).has_value();
    } catch (const AppError &) {
        return false;
    }
}

bool Run::install(const QString &from, const QString &to)
{
    // rename(2) replaces the old file in one step: the name never shows a half file.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error(QStringLiteral("не удалось сохранить %1: %2")
              .arg(QFileInfo(to).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

Run::Refresh Run::refreshModule()
{
    // Both files arrive beside the data directory's files under their own
    // names, and replace the local pair only once they are known good.
    QTemporaryDir incoming(s.localPath(QStringLiteral("update-XXXXXX")));
    if (!incoming.isValid()) {
        error(QStringLiteral("не удалось создать каталог для модуля обновления: ") + incoming.errorString());
        return Refresh::Refused;
    }
    const QString newModule = incoming.filePath(name);
    const QString newSignature = SignaturePath(newModule);
    const QString signatureName = QFileInfo(newSignature).fileName();
    QString fetching = name;
    try {
        ftp.changeDir(QStringLiteral("/"));
        const auto size = ftp.size(name);
        if (!size)
            return Refresh::Done;  // the marker without a module: keep the one here
        // Asked first, so that a missing signature is said as such and the
        // module is not fetched for nothing.
        if (!ftp.size(signatureName)) {
            error(QStringLiteral("нет подписи модуля обновления на сервере (%1)").arg(signatureName));
            return Refresh::Unavailable;
        }
        s.setProgressMaximum(*size);
        ftp.get(name, newModule);
        fetching = signatureName;
        ftp.get(signatureName, newSignature);
    } catch (const AppError &e) {
        ui.setProgress(0, 0);
        error(QStringLiteral("не удалось получить с сервера %1: %2").arg(fetching, e.message()));
        return Refresh::Unavailable;
    }
    ui.setProgress(0, 0);
    if (const QString reason = VerifyModule(newModule, newSignature, publicKey); !reason.isEmpty()) {
        error(reason);
        return Refresh::Refused;
    }
    return install(newSignature, SignaturePath(modulePath)) && install(newModule, modulePath) ? Refresh::Done
                                                                                              : Refresh::Refused;
}

UpdateOutcome Run::startModule()
{
    if (const QString reason = VerifyModule(modulePath, SignaturePath(modulePath), publicKey); !reason.isEmpty()) {
        error(reason);
        return UpdateOutcome::KeepRunning;
    }
    // The new version may change the database: a checked copy goes first.
    if (!maintenance::BackupBeforeUpdate(s.db(), s.dataDir(), s.clock(), ui))
        return UpdateOutcome::KeepRunning;
    QFile::setPermissions(modulePath, QFile::permissions(modulePath) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    QProcess module;
    module.setProgram(modulePath);
    module.setWorkingDirectory(s.dataDir());
    if (!module.startDetached()) {
        error(QStringLiteral("не удалось запустить модуль обновления %1: %2").arg(name, module.errorString()));
        return UpdateOutcome::KeepRunning;
    }
    return UpdateOutcome::StartAndQuit;
}

UpdateOutcome Run::run()
{
    if (name.isEmpty() || !IsSafeRemoteName(name)) {
        error(QStringLiteral("неверное имя модуля обновления \"%1\"").arg(name));
        return UpdateOutcome::KeepRunning;
    }
    ui.setStatus(QStringLiteral("Подготовка обновления программы..."));
    if (!OpenFtpSession(s))
        return UpdateOutcome::KeepRunning;
    if (!ftp.connected()) {
        ui.showError(ftp.lastError());
        s.host().enableExchangeButtons();
        return UpdateOutcome::KeepRunning;
    }
    applyDbModify();
    if (moduleMarkerPresent() && ui.askYesNo(QStringLiteral("Требуется обновление Модуля обновлений. Обновить?"))) {
        const Refresh refresh = refreshModule();
        // Without the server's module and none here, the cause is said already.
        if (refresh == Refresh::Refused || (refresh == Refresh::Unavailable && !QFile::exists(modulePath))) {
            s.closeAll();
            ui.setStatus(QString());
            return UpdateOutcome::KeepRunning;
        }
        UploadExchangeLog(s, &ftp, QStringLiteral("Запущен модуль обновления"), QStringLiteral("Обновление"));
    }
    s.closeAll();
    ui.setStatus(QString());
    return startModule();
}

}  // namespace

UpdateOutcome ProgrammUpdate(ExchangeSession &session)
{
    return Run(session).run();
}

}  // namespace update
