#pragma once

class ExchangeSession;

namespace price {

enum class PriceUpdateResult {
    Updated,
    Failed,           // reported to the user; the previous price list stays
    UpdateRequested,  // the user agreed to update the program first
};

// The whole price list update: session, optional version check, download of
// the client's price archive, inflate, import, the receipt on the server,
// PriceLastUpdate and the exchange-log entry. `versionCheck` is the
// "Автоматическое обновление" choice; SFTP or FTP comes from the settings.
PriceUpdateResult PriceUpdateButtonClick(ExchangeSession &session, bool versionCheck);

}  // namespace price
