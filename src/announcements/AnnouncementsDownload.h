#pragma once

class Database;
class ExchangeSession;
class FtpClient;
class SessionHost;

// Fetches the pharmacy's announcement file during a session start, imports
// it, deletes it on the server once stored, and refreshes the unread count.
// With `ftp` the FTP client of the session is used, else the SFTP client
// when it is active.
void DownloadAnnouncements(ExchangeSession &session, FtpClient *ftp = nullptr);

// The title becomes BaseTitle plus the number of unread messages, and the
// price page's notice says there is a new message; with none, BaseTitle.
void ShowUnreadAnnouncements(Database &db, SessionHost &host);
