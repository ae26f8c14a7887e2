/*
 * Builds what a run started by the timers reports: arrivalNotice turns the received counts into
 * lines joined by newlines, notifyDesktop sends that notice to the desktop's notification service
 * over the session D-Bus, and logLockWait appends one line about waiting for the data directory to
 * Log.txt in that directory.
 */
#include "ScheduledRun.h"

#include "exchange/ExchangeLog.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <QVariantMap>

namespace schedule {

std::optional<Notice> arrivalNotice(const Arrivals &a)
{
    QStringList lines;
    if (a.newPrice)
        lines << QStringLiteral("Получен новый прайс-лист");
    if (a.invoices > 0)
        lines << QStringLiteral("Получено электронных накладных: %1").arg(a.invoices);
    if (a.rejectionFiles > 0)
        lines << QStringLiteral("У Вас есть отказы по заказам! Файлов отказов: %1").arg(a.rejectionFiles);
    // No notice when there is no new price and both counts are zero, e.g. invoices 0 and
    // rejectionFiles 0; any one of them gives a notice with one line per item.
    if (lines.isEmpty())
        return std::nullopt;
    return Notice{QStringLiteral("Вельдана-Клиент"), lines.join(QLatin1Char('\n'))};
}

bool notifyDesktop(const Notice &notice)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface service(QStringLiteral("org.freedesktop.Notifications"),
                           QStringLiteral("/org/freedesktop/Notifications"),
                           QStringLiteral("org.freedesktop.Notifications"), bus);
    // False as well when no service owns the freedesktop notification name on the bus.
    if (!service.isValid())
        return false;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    const QDBusReply<uint> reply =
        service.call(QStringLiteral("Notify"), QStringLiteral("Вельдана-Клиент"), uint(0),
                     QStringLiteral("veldana-client"), notice.title, notice.body, QStringList(),
                     QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("veldana-client")}}, int(-1));
    // Valid only when the service answered Notify with its notice id; an expire timeout of -1
    // leaves the display time to the server.
    return reply.isValid();
}

void logLockWait(const QString &dataDir, const QDateTime &when, const QString &command, int waitedMs, bool ran)
{
    // Rounded to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
    const int seconds = (waitedMs + 500) / 1000;
    const QString message =
        ran ? QStringLiteral("Программа была занята, запуск после ожидания %1 с").arg(seconds)
            : QStringLiteral("Пропущено: программа уже работает с этим каталогом данных (ожидание %1 с)").arg(seconds);
    AppendExchangeLog(QDir(dataDir).filePath(QStringLiteral("Log.txt")), when, message,
                      QStringLiteral("По расписанию: ") + command);
}

}  // namespace schedule
