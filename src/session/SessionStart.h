#pragma once

class ExchangeSession;
class FtpClient;
class SftpClient;

// The fetches every session starts with, on the client just connected:
// the contractors file (imported whether or not it arrived), then, for a
// configured client, its configuration file (applied, the title recomposed)
// and its announcements. False when the configuration could not be fetched
// or applied; failures have been shown and the exchange buttons enabled.
bool FetchSessionFiles(ExchangeSession &session, SftpClient &client);
bool FetchSessionFiles(ExchangeSession &session, FtpClient &client);
