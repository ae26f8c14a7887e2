#pragma once

#include "db/ResultRows.h"
#include "price/TypingWindow.h"

#include <QString>

class Database;
class Interaction;

// The guided import ("Загрузка заказа"): each line of a text file
// (code;name;bar codes;quantity) is matched against the price list by code,
// bar code and name and sorted into four tables: LoadOrder (ready),
// LoadOrderFromFile (needing a choice), LoadOrderFromFileReject (bar codes
// not in the price list) and LoadOrderFromFileNoEAN (no usable bar code, name
// not in the price list). The tables keep the last load across restarts.
// A line needing a choice is known by its line number in the file: lines
// without a code, or with the same code, stay apart.
namespace orders {

class GuidedImport {
public:
    explicit GuidedImport(Database &db) : m_db(db) {}

    // Re-creates the four tables, classifies every line of `path` and
    // resolves what has one candidate, all in one transaction: a bad line
    // (fewer than four fields, a quantity that is not a whole number) leaves
    // the previous load as it was and throws AppError naming the line.
    // Progress and its caption go through `ui` (setStatus is the caption).
    void load(const QString &path, Interaction &ui);

    // The five lists, each re-run on every call.
    ResultRows ready();
    ResultRows choices();
    ResultRows candidates(int line);
    ResultRows rejects();
    ResultRows withoutBarCode();

    // "Выбор количества" answered Ok: `quantity` of the file's line `line`
    // goes to the price code `priceCode`; the line keeps what remains (never
    // below 0) of `remaining`.
    void assign(const QString &priceCode, int line, qint64 remaining, qint64 quantity);

    // The ready list's quantity of a code: set (a text, possibly empty) or remove.
    void setReadyQuantity(const QString &code, const QString &quantity);
    void removeReady(const QString &code);

    // "Загрузка в текущий заказ": asks whether to go on when lines still need
    // a choice and whether to add to a current order that has quantities
    // (No empties it first), then appends the ready list to `ordernow` in one
    // transaction. A ready line whose quantity was cleared goes in without a
    // quantity, as goods put in from the price grid do. False when the user
    // stopped at the first question.
    bool loadIntoCurrentOrder(Interaction &ui);

    // "Экспорт в xls": a list's rows to `chosenName` + ".xls" (captions in
    // bold, every value as text). Returns the path written; throws AppError.
    static QString exportList(const ResultRows &rows, const QString &chosenName);

    static QString readyStatement();
    static QString choicesStatement();
    static QString candidatesStatement();
    static QString rejectsStatement();
    static QString withoutBarCodeStatement();

private:
    void recreateTables();
    // A table of an older load (or the one made at start) keys lines by code:
    // it gets the line column, each code's rows one line.
    void upgradeLineColumn();
    void classify(int line, const QString &code, const QString &name, const QString &barCodes, const QString &quantity);
    // Into the ready list: a code already there gets the quantity added.
    void addReady(const QString &priceCode, qint64 quantity);
    void resolve();

    Database &m_db;
    bool m_lineColumnChecked = false;
};

// Digits typed into the ready list: a digit continues the number when the
// previous acting key came within 3000 ms, else it starts a new one.
class ReadyTyping {
public:
    explicit ReadyTyping(const Clock &clock) : m_window(clock, 3000) {}

    enum class Key { Digit, Clear };
    // `quantity` is the row's current quantity text. False when nothing was
    // written (a quantity longer than seven digits is refused through `ui`).
    bool press(Key key, QChar digit, const QString &code, const QString &quantity, GuidedImport &import,
               Interaction &ui);

private:
    TypingWindow m_window;
};

}  // namespace orders
