#pragma once

#include "RejectionImport.h"

#include <QString>
#include <QStringList>

class Database;
class Interaction;

namespace rejections {

// A rejection file travels from the server into table `Rejection` through a
// folder of its own, so that a program ended anywhere on the way (killed,
// power gone) leaves the file stored once or still to be had, never lost and
// never stored twice:
//   1. downloaded as NAME.part (a broken download leaves a part);
//   2. removed on the server;
//   3. renamed to NAME: a whole file that is no longer on the server;
//   4. stored in one transaction with a note of its name (`ReceivedFiles`);
//   5. deleted, then its note.
// The next run finishes what it finds: NAME with a note was stored and is
// deleted; NAME without one is stored; NAME.part whose file the server still
// lists is dropped (it is fetched again), one whose file is gone there is
// whole (the removal comes only after the download) and is stored.
class ReceivedRejections {
public:
    ReceivedRejections(Database &db, QString folder);

    const QString &folder() const { return m_folder; }
    // Step 1's target for a file of the server; a name too long for the local
    // file system is kept under LocalNameOf.
    QString partPath(const QString &name) const;
    // Step 3: the file's whole local copy.
    QString arrived(const QString &name);
    // Whole files an earlier run left unstored, to be stored now; the ones it
    // stored and did not delete are deleted here.
    QStringList waiting();
    // Parts an earlier run left: `listed` are the names the server lists now.
    // Parts of files still there are dropped; the others become whole files,
    // returned to be stored.
    QStringList recoverParts(const QStringList &listed);
    // Steps 4 and 5. Throws as ImportRejectionFile; the file stays then.
    ImportedRejections store(const QString &path, Interaction &ui);

private:
    Database &m_db;
    QString m_folder;
};

}  // namespace rejections
