/*
 * Reads the clients' time limits from the settings and builds the messages shown when a limit runs
 * out.
 */
#include "ExchangeTimeouts.h"

#include "settings/Settings.h"

#include <algorithm>

namespace {

// Puts an IPv6 literal in brackets so the port stays readable: "::1" with 21 gives "[::1]:21",
// while "ftp.host" with 21 gives "ftp.host:21".
QString server(const QString &host, int port)
{
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
           + QString::number(port);
}

}  // namespace

ExchangeTimeouts ExchangeTimeouts::fromSettings(const Settings &settings)
{
    // A zero or a typo would mean "wait forever" or "give up at once".
    ExchangeTimeouts t;
    // Each limit is raised to at least one second, so a stored 0 or -5 becomes 1.
    t.connectSeconds = std::max(1, settings.intValue(cfg::ConnectTimeout, t.connectSeconds));
    t.transferSeconds = std::max(1, settings.intValue(cfg::TransferTimeout, t.transferSeconds));
    return t;
}

QString ConnectTimeoutMessage(const QString &host, int port, int seconds)
{
    return QStringLiteral("Сервер %1 не ответил за %2 с (соединение).").arg(server(host, port)).arg(seconds);
}

QString StalledTransferMessage(const QString &host, int port, int seconds)
{
    return QStringLiteral("Обмен с сервером %1 остановился: %2 с без данных.").arg(server(host, port)).arg(seconds);
}
