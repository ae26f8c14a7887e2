#pragma once

#include <QString>
#include <QStringList>

// Names on the distributor's servers and the helpers every exchange uses.

// A client's files are named after its code, with "_" and the branch code
// when the client has a branch (a branch code other than empty or "0").
QString ClientFileName(const QString &clientCode, const QString &branchCode);
bool HasBranch(const QString &branchCode);

// Whether a name a server listed is one of this client's files. The
// directories are shared by every pharmacy, so only the exact end counts:
// with a branch "." code "_" branch; without one "." code, or, where an
// operation also takes its branches' files (`Take`), "." code "_" and digits.
// ".123456" is not client 12345's, nor ".12345.old", nor ".12345_2x".
enum class BranchFiles { Skip, Take };
bool IsClientRemoteName(const QString &name, const QString &clientCode, const QString &branchCode,
                        BranchFiles branches);
// A branch's file of this client: the name ends in "." code "_" and digits.
bool IsBranchRemoteName(const QString &name, const QString &clientCode);

// SFTP names travel as UTF-8; inside the program a remote path in wire form
// carries each byte as one character (Latin-1), the way listed names arrive.
QString EncodeRemoteName(const QString &path);
QString DecodeRemoteName(const QString &listedName);

// The size in bytes of a local file, or -1 when it cannot be opened for reading.
qint64 LocalFileSize(const QString &path);

// A name a server listed may become a local file name only when it stays a
// plain name: no "/", "\", "..", nor control characters.
bool IsSafeRemoteName(const QString &name);

// The local file name of a name a server listed. A name the local file
// system could not hold with what is added on the way (".part", a save
// file's suffix, " (2)") keeps its beginning and its ending from the last
// point around "~" and a digest of the whole name; the same name always
// gives the same local name, so a file left on the way is found again.
QString LocalNameOf(const QString &remoteName);
inline constexpr int MaxLocalNameBytes = 200;

// Shell-style mask ("*", "?") as FTP and SFTP listings take it; case matters.
bool MatchesMask(const QString &name, const QString &mask);
