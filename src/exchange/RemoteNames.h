#pragma once

#include <QString>
#include <QStringList>

// Names on the distributor's servers and the helpers every exchange uses.

// A client's files are named after its code, with "_" and the branch code
// when the client has a branch (a branch code other than empty or "0").
QString ClientFileName(const QString &clientCode, const QString &branchCode);
bool HasBranch(const QString &branchCode);

// SFTP names travel as UTF-8; inside the program a remote path in wire form
// carries each byte as one character (Latin-1), the way listed names arrive.
QString EncodeRemoteName(const QString &path);
QString DecodeRemoteName(const QString &listedName);

// The size in bytes of a local file, or -1 when it cannot be opened for reading.
qint64 LocalFileSize(const QString &path);

// A name a server listed may become a local file name only when it stays a
// plain name: no "/", "\", "..", nor control characters.
bool IsSafeRemoteName(const QString &name);

// Shell-style mask ("*", "?") as FTP and SFTP listings take it; case matters.
bool MatchesMask(const QString &name, const QString &mask);
