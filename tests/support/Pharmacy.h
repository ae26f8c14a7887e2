/*
 * Sets up a pharmacy's data directory, workspace, scripted interaction, session host, fixed clock
 * and exchange session. Helpers point its settings at a test SFTP or FTP server, either directly
 * or as the hosted server. StockDistributor fills a distributor tree with the files the pharmacy
 * downloads. The members are built in declaration order: the directory before the workspace that
 * opens it, and all of them before the session that holds references to them.
 */
#pragma once

#include "TestServers.h"
#include "core/Clock.h"
#include "core/TextCodec.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "exchange/ExchangeSession.h"
#include "exchange/SessionHost.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QSqlQuery>

// A pharmacy's data directory with its session, as the window would hold it.
struct Pharmacy {
    // The clock stays at 05.03.2024 14:07:09, so any time-stamped output is predictable.
    Pharmacy()
        : ws(dir.path(), QRect(0, 0, 1000, 600)), clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
          session(ws.db(), ws.settings(), dir.path(), ui, host, clock)
    {
        host.title = host.base = QStringLiteral("Вельдана-Клиент: 1.9.45");
    }

    // Writes the registration code and branch into the configuration row; the default null
    // QVariant stands for no branch.
    void setClient(const QString &code, const QVariant &branch = QVariant())
    {
        ConfigRow(ws.db()).set({{QStringLiteral("RegistrationCode"), code}, {QStringLiteral("CodFilial"), branch}});
    }
    Settings &settings() { return ws.settings(); }
    void directSftp(int port)
    {
        settings().setValues({{cfg::Sftp, QStringLiteral("1")},
                              {cfg::DirectConnection, QStringLiteral("1")},
                              {cfg::DirectSftpHost, QStringLiteral("127.0.0.1")},
                              {cfg::DirectLogin, SshServer::user()},
                              {cfg::DirectPassword, SshServer::password()}});
        // The direct SFTP port goes to the session's field as well as to the settings, which the
        // port arguments of hostedSftp and ftp do not.
        session.sftpPortField = QString::number(port);
    }
    void hostedSftp(int port)
    {
        settings().setValues({{cfg::Sftp, QStringLiteral("1")},
                              {cfg::DirectConnection, QStringLiteral("0")},
                              {cfg::HostedSftpHost, QStringLiteral("127.0.0.1")},
                              {cfg::HostedSftpPort, QString::number(port)},
                              {cfg::HostedSftpLogin, SshServer::user()},
                              {cfg::HostedSftpPassword, SshServer::password()}});
    }
    // The FTP server as the direct server's FTP service, or as the hosted one.
    void ftp(const FtpServer &server, bool direct, bool active = false)
    {
        const QString port = QString::number(server.port());
        // A direct connection uses the shared direct login and password keys; a hosted one uses
        // its own FTP keys.
        settings().setValues({{cfg::Sftp, QStringLiteral("0")},
                              {cfg::DirectConnection, direct ? QStringLiteral("1") : QStringLiteral("0")},
                              {cfg::FtpActive, active ? QStringLiteral("1") : QStringLiteral("0")},
                              {direct ? cfg::DirectFtpHost : cfg::HostedFtpHost, QStringLiteral("127.0.0.1")},
                              {direct ? cfg::DirectFtpPort : cfg::HostedFtpPort, port},
                              {direct ? cfg::DirectLogin : cfg::HostedFtpLogin, FtpServer::user()},
                              {direct ? cfg::DirectPassword : cfg::HostedFtpPassword, FtpServer::password()}});
    }
    // Returns the first column of each row as text, in the order the query yields them.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = ws.db().exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QString config(const QString &column) { return ConfigRow(ws.db()).text(column); }

    TempDataDir dir;
    Workspace ws;
    RecordingInteraction ui;
    PlainSessionHost host;
    FixedClock clock;
    ExchangeSession session;
};

// What a distributor keeps for client 12345 (branch 2 or none) under `base`.
inline void StockDistributor(const DistributorTree &tree, const QString &base,
                             const QString &file = QStringLiteral("12345"))
{
    auto ansi = [](const QString &t) { return text::encode(t, Encoding::Windows1251); };
    // The branch is what follows the first underscore in the file name: "12345_2" gives "2", and
    // "12345" gives "0".
    const QString branch = file.contains(QLatin1Char('_')) ? file.section(QLatin1Char('_'), 1) : QStringLiteral("0");
    tree.write(base + QStringLiteral("Contractors.abf"),
               ansi(QStringLiteral(
                   "Вельдана\tООО \"Вельдана\"\tг. Томск\t407\tБанк\t301\t046\tДиректор\tБухгалтер\tКладовщик\r\n")));
    tree.write(
        base + file + QStringLiteral(".ini"),
        ansi(QStringLiteral("12345;3;Томская обл.;25;20;15;Аптека №1;%1;Северный;0;ООО Аптека;;;;;;12,5;12,5\r\n")
                 .arg(branch)));
    tree.write(base + QStringLiteral("announcement/") + file,
               ansi(QStringLiteral("Добрый день!\r\nНовый прайс;05.03.2024;10:00;Прайс;Петрова;1\r\n")));
    tree.mkdir(QStringLiteral("log"));  // the log directory is never under RemoteBase
}
