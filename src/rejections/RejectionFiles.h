#pragma once

#include <QString>

// How rejection files for a client are named on the server: "От" ... "."
// code, with "_" branch for a client with a branch.
namespace rejections {

// The listing mask: "От*.code_branch", or "От*.code*" without a branch.
QString RejectionMask(const QString &clientCode, const QString &branchCode);
// The name test after listing: the name contains ".code_branch" or ".code".
// Like the mask it also takes a longer code that starts with this one.
bool IsRejectionFileFor(const QString &name, const QString &clientCode, const QString &branchCode);

// Moves a rejection file that is kept instead of imported into `dir`, under
// its own name or, when that is taken, with " (2)", " (3)" ... added; returns
// where it is now. A file already in `dir` stays where it is.
QString KeepRejectionCopy(const QString &path, const QString &dir);

// `<data>/received/`: the files "Отказы" fetches, on their way into the
// database (ReceivedRejections). The poller has a folder of its own, as the
// two may run at once.
QString ReceivedRejectionsFolder(const QString &dataDir);

}  // namespace rejections
