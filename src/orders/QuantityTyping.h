#pragma once

#include "price/TypingWindow.h"

#include <QString>

class Interaction;

namespace orders {

class CurrentOrder;
struct OrderLine;

// Quantities typed digit by digit in the order grid. A digit continues the
// number when the previous acting key came within 3000 ms on the same line,
// else it starts a new one: a "2" typed just after moving down from a line
// whose "3" was typed means 2, not 32 (or the new line's old quantity and 2).
// Delete/Backspace first clears a quantity, then removes the line.
class QuantityTyping {
public:
    explicit QuantityTyping(const Clock &clock) : m_window(clock, 3000) {}

    enum class Key { Digit, Clear };

    // Applies one acting key to `line` in `order`. Returns false when nothing
    // was written: a number too big for a 32-bit quantity is refused through
    // `ui` and the line keeps its quantity.
    bool press(Key key, QChar digit, const OrderLine &line, CurrentOrder &order, Interaction &ui);

    // The typing timer of the order window (it stops itself when it fires).
    TypingWindow &timer() { return m_window; }

private:
    TypingWindow m_window;
    QString m_lineCode;  // the line the previous acting key went to
};

}  // namespace orders
