#pragma once

#include "startup/Workspace.h"

#include <QString>

// base.abs held for one maintenance step. On creation whatever else uses the
// file (the background poller) is stopped and its work waited for, and the
// write-ahead journal is moved into the file, so that the file alone holds
// every committed change. Refuses, in words the user reads, when the journal
// cannot be emptied: another connection still reads or writes.
class HeldDatabase {
public:
    explicit HeldDatabase(Workspace &ws);

    // Closes the program's connection before the file is copied or replaced.
    // Refuses and opens it again when another connection still keeps the
    // file: replacing it under that connection would mix two databases.
    void release();
    // Opens the database again (the replaced file, or the old one after a failure).
    void reopen();
    // A journal left beside a file that did not open (a crash): it belongs
    // to that file and goes where that file goes. Empty when there is none.
    QString leftoverJournal() const;
    const QString &path() const { return m_path; }

private:
    Workspace &m_ws;
    Workspace::OthersStopped m_others;
    QString m_path;
    bool m_wasOpen;
};

// The journal file beside a database file.
QString JournalOf(const QString &path);
