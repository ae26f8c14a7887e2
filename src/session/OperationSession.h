#pragma once

#include <QString>

class ExchangeSession;

// The sessions of the exchange operations: connect the session's client,
// then run the session-start fetches.

// True when the SFTP client is open and the fetches went through.
bool OpenSftpSession(ExchangeSession &session);
// Role empty: the primary client, server chosen by the settings, followed
// by the fetches (whose result does not decide the session); "home": the
// backup client on the direct server's FTP service, no fetches.
bool OpenFtpSession(ExchangeSession &session, const QString &role = QString());
// The session of an exchange operation: SFTP or FTP as the settings say.
// True when its client is active (connected) afterwards; failures have been
// shown and the exchange buttons enabled again.
bool OpenOperationSession(ExchangeSession &session);
