#pragma once

#include "db/ResultRows.h"

#include <QDate>
#include <QStringList>

class Database;
class ExchangeSession;
class Interaction;

// The history of sent orders: `orderlist` (one row per order) and `orders`
// (its lines, keyed by the order number).
namespace orders {

// The order list of a period, by date and time; columns "№", "Дата",
// "Время", "Колво", "Сумма", "Статус", "ДопУсл", guid.
ResultRows ShowOrderList(Database &db, const QDate &start, const QDate &end);
// The lines of one order: "№" (the order number), "Код", "Наименование",
// "Производитель", "Годен", "Цена", "Колво", "Сумма", "Остаток", "Фасовка", "Мин\заказ".
ResultRows OrderLinesOf(Database &db, int number);

// "Удалить": after the question, the order and its lines go. True when deleted.
bool DeleteOrderButtonClick(Database &db, Interaction &ui, int number);

// "Изменить": after the question, the order's lines join the current order at
// today's prices (a code already there gets a second line) and the order
// leaves the history. Lines whose goods left the price list cannot be priced
// or sent: they stay out and the user is told which. True when moved.
bool ChangeOrderButtonClick(Database &db, Interaction &ui, int number);

// "Отправить" on the history tab: the order goes again under the day's
// re-send name with the note "Повтор!" and a stamp, and its status says so.
// No size check and no exchange-log entry. True when uploaded.
bool ReSendOrderButtonClick(ExchangeSession &session, int number);

}  // namespace orders
