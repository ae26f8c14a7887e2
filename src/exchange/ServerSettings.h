#pragma once

#include "FtpClient.h"
#include "SftpClient.h"

class Settings;

// The three servers of [Servers] in Config.ini. Nothing is built in: an
// empty host means the server is not configured.
struct ServerSettings {
    SftpAccount directSftp;  // its account also logs in to the direct FTP service
    FtpEndpoint directFtp;
    SftpAccount hostedSftp;
    FtpEndpoint hostedFtp;

    static ServerSettings fromSettings(const Settings &settings);
};
