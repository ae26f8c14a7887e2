#pragma once

#include <QString>

class Settings;

// The proxy of the FTP clients, as "Тип соединения" and its fields set it.
struct ProxySettings {
    // Index of "Тип соединения"; OwnServer ("Свой Сервер") has no proxy
    // meaning and connects directly.
    enum Type { Direct = 0, FtpProxy = 1, Socks4 = 2, Socks4A = 3, Socks5 = 4, HttpTunnel = 5, OwnServer = 6 };
    // Index of "Тип авторизации" for the HTTP tunnel.
    enum Auth { Detect = 0, NoAuth = 1, Basic = 2, Digest = 3, Ntlm = 4 };

    Type type = Direct;
    QString host;
    int port = 0;
    QString login;
    QString password;
    Auth auth = NoAuth;

    bool usesProxy() const { return type != Direct && type != OwnServer; }

    // [Proxy]: applied only when `enable` is 1; otherwise a direct connection.
    static ProxySettings fromSettings(const Settings &settings);
};
