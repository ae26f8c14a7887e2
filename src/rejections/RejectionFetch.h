#pragma once

class ExchangeSession;

namespace rejections {

struct FetchOutcome {
    bool opened = false;  // a session was opened
    int listed = 0;       // names the server listed for the mask
    int imported = 0;     // files stored in `Rejection`
};

// "Отказы": lists the client's rejection files in "rejections" on the
// server, and for each one of this client downloads it, removes it on the
// server only once it is stored locally, imports it and deletes the local
// copy. A failed download stops the run and leaves the rest on the server;
// a file that fails to import is kept in the data directory and named in
// the error. The caller re-enables "Отказы" and refreshes the order view.
FetchOutcome GetRejectionButtonClick(ExchangeSession &session);

}  // namespace rejections
