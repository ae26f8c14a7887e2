/*
 * Turns one key press in the order grid into an edit of CurrentOrder. The TypingWindow and the
 * last line's code decide whether a digit extends the shown quantity or starts a new one.
 */
#include "QuantityTyping.h"

#include "CurrentOrder.h"
#include "core/Interaction.h"

namespace orders {

bool QuantityTyping::press(Key key, QChar digit, const OrderLine &line, CurrentOrder &order, Interaction &ui)
{
    QString text = m_window.running() && line.code == m_lineCode ? line.quantityText() : QString();
    // Restarted before the Clear branch, so Clear also counts as an acting key.
    m_window.restart();
    m_lineCode = line.code;

    if (key == Key::Clear) {
        if (line.quantity)
            order.clearQuantity(line.code);
        else
            order.removeLines(line.code);
        return true;
    }

    text += digit;
    bool ok = false;
    const qint32 quantity = text.toInt(&ok);
    if (!ok) {
        ui.showError(QStringLiteral("Количество %1 слишком велико: допустимо не более 2147483647. "
                                    "В строке осталось прежнее количество.")
                         .arg(text));
        return false;
    }
    order.setQuantity(line.code, quantity, line.price);
    return true;
}

}  // namespace orders
