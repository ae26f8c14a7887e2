#pragma once

#include <QString>

class Settings;

// How long the clients wait: for a server to answer while a connection is
// being made, and for a byte while a connection is open (a transfer or a
// command that stalls).
struct ExchangeTimeouts {
    int connectSeconds = 20;
    int transferSeconds = 60;

    static ExchangeTimeouts fromSettings(const Settings &settings);
};

// What the user reads when a limit runs out; both name the server.
QString ConnectTimeoutMessage(const QString &host, int port, int seconds);
QString StalledTransferMessage(const QString &host, int port, int seconds);
