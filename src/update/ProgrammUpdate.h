#pragma once

class ExchangeSession;

namespace update {

enum class UpdateOutcome {
    // Nothing was started: no session, or no module that passed the check.
    // What went wrong has been shown; the client goes on.
    KeepRunning,
    // The update module runs: the caller ends the client now, the window by
    // closing normally so that its settings are written.
    StartAndQuit,
};

// "Обновление": an FTP session (whatever "SFTP" says) fetches
// "DbModify.abf" and sets the keys it lists; when the server has "updateU"
// and the user agrees, a new update module and its signature replace the
// local pair, but only once they pass the check. Then the local update
// module (the setting UpdateModule, in the data directory) is started if it
// carries the distributor's signature, and never otherwise.
UpdateOutcome ProgrammUpdate(ExchangeSession &session);

}  // namespace update
