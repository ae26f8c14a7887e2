#pragma once

#include <QStringList>

class ExchangeSession;

namespace invoices {

struct FetchOutcome {
    bool opened = false;     // a session was opened
    int listed = 0;          // names of this client the server listed
    int imported = 0;        // invoices stored
    int alreadyLoaded = 0;   // the same invoice was stored already
    QStringList kept;        // local files left behind (size mismatch, a bad file, a changed invoice not put
                             // over the priced one)
    QStringList notRemoved;  // "name: reason" of invoices stored that the server would not remove
    QStringList checks;      // what the check of each stored invoice found (ChecksSummary), for the final message
};

// "Получить накладные": lists the client's invoice files on the server
// (over FTP, when there are none, on the backup server if the user agrees),
// and for each one downloads it, checks its size against the server's,
// imports it in one transaction, and only then removes it on the server
// (a branch's invoice seen by the main pharmacy stays there unless
// `Connection/BillDelete` is set) and deletes the local copy. A file whose
// size differs, that fails to import, or whose changed invoice the user would
// not put over the priced copy stays in the data directory and on the server,
// and the message names it; the other files still come. A
// server that would not remove a stored invoice is named in the final
// message and the exchange log. Only names that end in this client's code
// are taken (IsClientRemoteName); a name too long for the local file system
// is stored under a short local name (LocalNameOf). Each invoice stored is
// checked after its import (register, expiry, price jumps: InvoiceCheck.h)
// and the final message lists what was found.
// The caller re-enables "Получить накладные" and refreshes the current order.
FetchOutcome GetBillButtonClick(ExchangeSession &session);

}  // namespace invoices
