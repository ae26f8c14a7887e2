#pragma once

class ExchangeSession;

namespace rejections {

struct FetchOutcome {
    bool opened = false;  // a session was opened
    int listed = 0;       // names of this client the server listed
    int imported = 0;     // files stored in `Rejection`
    bool failed = false;  // a download failed and ended the operation
};

// "Отказы": lists the client's rejection files in "rejections" on the
// server, and for each one of this client downloads it, removes it on the
// server only once it is stored locally, imports it and deletes the local
// copy, through the folder of received files (ReceivedRejections), whose
// leftovers from a fetch that ended on the way are stored first. A failed download ends the operation with its error
// (no log entry, no "Обмен завершен") and leaves the rest on the server. A file that fails to import, or that the
// server would not remove, is kept in the data directory and named in the error. The caller re-enables "Отказы" and
// refreshes the order view.
FetchOutcome GetRejectionButtonClick(ExchangeSession &session);

}  // namespace rejections
