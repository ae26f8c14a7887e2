#pragma once

#include <QString>

class ExchangeSession;

namespace orders {

struct SendOutcome {
    enum Result {
        Cancelled,  // the user said No, or nothing could be sent
        Refused,    // lines without a quantity or with 0
        Failed,     // no session, or the server did not get the whole file
        Sent,
    };
    Result result = Cancelled;
    int number = 0;  // the order's number in the history
    QString guid;
    QString fileName;  // the name on the server
};

// "Отправить заказ": the current order becomes an order file that is
// uploaded and verified by its size on the server; only then is the order
// recorded in the history with status "Отправлено!" and the current order
// emptied, all in one transaction. `moreInfo` is the memo text. The caller
// empties the memo and refreshes the order view on Sent, and enables the
// button again in every case.
SendOutcome SendOrderButtonClick(ExchangeSession &session, const QString &moreInfo);

}  // namespace orders
