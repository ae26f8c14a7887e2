#pragma once

#include <QString>

class ExchangeSession;

// Opens a session by the settings (SFTP or FTP), which runs the
// session-start fetches, and closes it again. True when it went through.
bool RunSessionStart(ExchangeSession &session);

// The first configuration: the client code and branch the user typed name
// the configuration file a session fetches and imports. When no
// configuration arrives, the codes stored before are put back.
bool ConfigureClient(ExchangeSession &session, const QString &clientCode, const QString &branchCode);
