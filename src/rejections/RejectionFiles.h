#pragma once

#include <QString>
#include <QStringList>

// How rejection files for a client are named on the server: "От" ... "."
// code, with "_" branch for a client with a branch.
namespace rejections {

// The listing mask: "От*.code_branch", or "От*.code*" without a branch.
QString RejectionMask(const QString &clientCode, const QString &branchCode);
// The name test after listing (the mask may take more): the name begins
// with "От" and ends in ".code_branch" with a branch, ".code" without one. A
// branch's rejections are the branch's own: the main pharmacy leaves them.
bool IsRejectionFileFor(const QString &name, const QString &clientCode, const QString &branchCode);
// The names of a listing that are this client's rejection files, in order.
QStringList OwnRejectionFiles(const QStringList &listed, const QString &clientCode, const QString &branchCode);

// Moves a rejection file that is kept instead of imported into `dir`, under
// its own name or, when that is taken, with " (2)", " (3)" ... added; returns
// where it is now. A file already in `dir` stays where it is.
QString KeepRejectionCopy(const QString &path, const QString &dir);

// `<data>/received/`: the files "Отказы" fetches, on their way into the
// database (ReceivedRejections). The poller has a folder of its own, as the
// two may run at once.
QString ReceivedRejectionsFolder(const QString &dataDir);

}  // namespace rejections
