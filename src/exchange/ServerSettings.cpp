/*
 * Builds the four endpoints from the [Servers] values, with hosts trimmed. The direct SFTP and
 * direct FTP accounts share one login and password; the hosted pair each read their own.
 */
#include "ServerSettings.h"

#include "settings/Settings.h"

ServerSettings ServerSettings::fromSettings(const Settings &s)
{
    ServerSettings out;
    const QString directLogin = s.text(cfg::DirectLogin);
    const QString directPassword = s.text(cfg::DirectPassword);
    // Passive mode is the inverse of the FtpActive flag and goes to both FTP endpoints.
    const bool passive = !s.flag(cfg::FtpActive);
    out.directSftp = {s.text(cfg::DirectSftpHost).trimmed(), s.intValue(cfg::DirectSftpPort), directLogin,
                      directPassword};
    out.directFtp = {s.text(cfg::DirectFtpHost).trimmed(), s.intValue(cfg::DirectFtpPort), directLogin, directPassword,
                     passive};
    out.hostedSftp = {s.text(cfg::HostedSftpHost).trimmed(), s.intValue(cfg::HostedSftpPort),
                      s.text(cfg::HostedSftpLogin), s.text(cfg::HostedSftpPassword)};
    out.hostedFtp = {s.text(cfg::HostedFtpHost).trimmed(), s.intValue(cfg::HostedFtpPort), s.text(cfg::HostedFtpLogin),
                     s.text(cfg::HostedFtpPassword), passive};
    return out;
}
