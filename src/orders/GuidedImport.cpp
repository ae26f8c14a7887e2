/*
 * Matches the lines of an order text file against the price list, keeps the outcome in four work
 * tables and finally moves the ready part into `ordernow`. load classifies each line in file
 * order, then resolve settles the lines needing a choice that have exactly one match. The user
 * picks the rest through candidates and assign, edits ready quantities through setReadyQuantity,
 * removeReady or ReadyTyping, and ends with loadIntoCurrentOrder. The work tables keep quantities
 * as text, and every sum parses them again, with unreadable text counting as 0.
 */
#include "GuidedImport.h"

#include "OrderSheet.h"
#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/FileNames.h"
#include "core/Interaction.h"
#include "db/Database.h"
#include "db/SplitFields.h"
#include "export/XlsWriter.h"

#include <cmath>

namespace orders {

namespace {

const QString kCode = QStringLiteral("code");
const QString kName = QStringLiteral("name");
const QString kEan = QStringLiteral("ean");
const QString kQuantity = QStringLiteral("quantity");
const QString kLine = QStringLiteral("line");

// A bar code text shorter than this is no usable bar code.
constexpr int kMinBarCode = 12;

// price × quantity as the order has always stored it: single precision, at
// most 7 significant digits, 2 decimals.
double orderSum(double price, qint64 quantity)
{
    // Example: 12.3 × 3 in float is about 36.9000006; printed to 7 significant digits it is 36.9,
    // and std::round on cents (halves away from zero) keeps 36.9.
    const float product = float(price) * float(quantity);
    const double sevenDigits = QString::number(double(product), 'g', 7).toDouble();
    return std::round(sevenDigits * 100) / 100;
}

qint64 quantityOf(const QVariant &v)
{
    // Any text that num::parseInt does not read as a whole number counts as quantity 0.
    return num::parseInt(v.toString()).value_or(0);
}

}  // namespace

QString GuidedImport::readyStatement()
{
    // loadIntoCurrentOrder finds columns by the aliases Код, Цена and Кол, so renaming them here
    // breaks it.
    return QStringLiteral("select p.code as Код,p.name as Наименование,p.producer as Производитель,p.ean as "
                          "ШтрихКод,p.price as Цена,l.quantity as Кол FROM price p INNER JOIN LoadOrder l ON "
                          "p.code=l.code order by p.name");
}

QString GuidedImport::choicesStatement()
{
    // EAN is not selected, so a line stored once per matching bar code shows once; resolve reads
    // the line number from column 0.
    return QStringLiteral("select distinct line as Строка, code as Код, name as Наименование,quantity as Кол from "
                          "LoadOrderFromFile order by name, line");
}

QString GuidedImport::candidatesStatement()
{
    // One row for each price good that shares a bar code stored for the given line.
    return QStringLiteral("select p.code as Код,p.name as Наименование,p.producer as Производитель,p.ean as "
                          "ШтрихКод,p.price as цена,l.quantity as Кол, p.ExpirationDate as СрокГодности, p.balance "
                          "as Остаток FROM price p INNER JOIN LoadOrderFromFile l ON p.ean=l.ean WHERE l.line=:line");
}

QString GuidedImport::rejectsStatement()
{
    return QStringLiteral("select name as Наименование,EAN as ШтрихКод,quantity as Количество from "
                          "LoadOrderFromFileReject order by name");
}

QString GuidedImport::withoutBarCodeStatement()
{
    return QStringLiteral("select name as Наименование,quantity as Количество from LoadOrderFromFileNoEAN order by "
                          "name");
}

void GuidedImport::recreateTables()
{
    // Dropping first discards the previous load and any older column layout, so the CREATE
    // statements below build the current layout with the line column.
    for (const char *table : {"LoadOrder", "LoadOrderFromFile", "LoadOrderFromFileReject", "LoadOrderFromFileNoEAN"})
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrder (code VARCHAR(15), quantity VARCHAR(7))"));
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrderFromFile (code VARCHAR(15),name VARCHAR(100),EAN "
                             "VARCHAR(14), quantity VARCHAR(7), line INTEGER)"));
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrderFromFileReject (name VARCHAR(100),EAN "
                             "VARCHAR(255), quantity VARCHAR(7))"));
    m_db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrderFromFileNoEAN (name VARCHAR(100), quantity VARCHAR(7))"));
}

void GuidedImport::upgradeLineColumn()
{
    if (m_lineColumnChecked)
        return;
    // table_info returns no rows when the table is absent; column 1 of each row is a column name.
    QSqlQuery columns = m_db.exec(QStringLiteral("PRAGMA table_info(LoadOrderFromFile)"));
    bool hasLine = false;
    bool exists = false;
    while (columns.next()) {
        exists = true;
        hasLine = hasLine || columns.value(1).toString().compare(kLine, Qt::CaseInsensitive) == 0;
    }
    if (exists && !hasLine) {
        Database::Transaction tx(m_db);
        m_db.exec(QStringLiteral("ALTER TABLE LoadOrderFromFile ADD COLUMN line INTEGER"));
        m_db.exec(QStringLiteral("UPDATE LoadOrderFromFile SET line = (SELECT MIN(f.rowid) FROM LoadOrderFromFile f "
                                 "WHERE f.code IS LoadOrderFromFile.code)"));
        tx.commit();
    }
    // This stays false while the table is absent, so the check runs again on a later call once a
    // load has created it.
    m_lineColumnChecked = exists;
}

void GuidedImport::load(const QString &path, Interaction &ui)
{
    const QStringList lines = readOrderText(path);

    // tx is committed only at the end, so an AppError thrown in the loop leaves the previous load
    // in place.
    Database::Transaction tx(m_db);
    recreateTables();
    ui.setStatus(QStringLiteral("Прогресс операции - загрузка данных из файла"));
    for (int i = 0; i < lines.size(); ++i) {
        // The maximum is the last index: 5 lines report 0..4 of 4.
        ui.setProgress(int(lines.size()) - 1, i);
        // Blank lines are skipped but still counted, so line numbers in errors and in the tables
        // match the file.
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = SplitFields(lines[i], QStringLiteral(";"));
        if (fields.size() < 4)
            throw AppError(QStringLiteral("Строка %1 файла заказа: полей %2, а нужно не меньше четырёх "
                                          "(код;наименование;штрих-код;количество). Заказ не загружен.")
                               .arg(i + 1)
                               .arg(fields.size()));
        const QString quantity = fields[3].trimmed();
        const std::optional<qint64> q = num::parseInt(quantity);
        // The seven-character limit fits the VARCHAR(7) quantity columns. Storing QString::number
        // drops leading zeros, so "007" is stored as "7".
        if (!q || *q < 0 || quantity.size() > 7)
            throw AppError(QStringLiteral("Строка %1 файла заказа: количество \"%2\" не целое число. Заказ не "
                                          "загружен.")
                               .arg(i + 1)
                               .arg(fields[3]));
        classify(i + 1, fields[0], fields[1], fields[2], QString::number(*q));
    }
    ui.setProgress(0, 0);
    ui.setStatus(QStringLiteral("Прогресс операции"));
    resolve();
    tx.commit();
    m_lineColumnChecked = true;
}

void GuidedImport::classify(int line, const QString &code, const QString &name, const QString &barCodes,
                            const QString &quantity)
{
    auto intoChoices = [&](const QString &ean) {
        m_db.exec(
            QStringLiteral("INSERT INTO LoadOrderFromFile (line, code, name, EAN, quantity) VALUES (:line, :code, "
                           ":name, :ean, :quantity)"),
            {{kLine, line}, {kCode, code}, {kName, name}, {kEan, ean}, {kQuantity, quantity}});
    };
    auto intoRejects = [&](const QString &ean) {
        m_db.exec(QStringLiteral("INSERT INTO LoadOrderFromFileReject (name, EAN, quantity) VALUES (:name, :ean, "
                                 ":quantity)"),
                  {{kName, name}, {kEan, ean}, {kQuantity, quantity}});
    };
    auto intoNoEan = [&] {
        m_db.exec(QStringLiteral("INSERT INTO LoadOrderFromFileNoEAN (name, quantity) VALUES (:name, :quantity)"),
                  {{kName, name}, {kQuantity, quantity}});
    };

    // A code found in the price list goes to the choices table with that good's bar code;
    // resolve's code join then normally moves it to the ready list.
    QSqlQuery byCode = m_db.exec(QStringLiteral("SELECT ean FROM price WHERE code=:code"), {{kCode, code}});
    if (byCode.next()) {
        intoChoices(byCode.value(0).toString());
        return;
    }
    // For a "~" list, the line is stored once for each listed bar code found in the price list,
    // all under one line number. When none is found, the whole text goes to rejects.
    if (barCodes.contains(QLatin1Char('~'))) {
        bool found = false;
        for (const QString &ean : SplitFields(barCodes, QStringLiteral("~"))) {
            // An empty or short part ("…~" at the end) is no bar code: it
            // would match every good of the price list that has none.
            if (ean.size() < kMinBarCode)
                continue;
            if (m_db.exec(QStringLiteral("SELECT code FROM price WHERE ean=:ean"), {{kEan, ean}}).next()) {
                intoChoices(ean);
                found = true;
            }
        }
        if (!found)
            intoRejects(barCodes);
        return;
    }

    // Without "~", text shorter than 12 characters, empty included, is no bar code, and the line
    // is matched by exact name instead.
    const bool byName = barCodes.size() < kMinBarCode;
    QSqlQuery goods = byName
                          ? m_db.exec(QStringLiteral("SELECT code, ean FROM price WHERE name=:name"), {{kName, name}})
                          : m_db.exec(QStringLiteral("SELECT code, ean FROM price WHERE ean=:ean"), {{kEan, barCodes}});
    QList<QPair<QString, QString>> rows;  // code, ean; two are enough to decide
    while (rows.size() < 2 && goods.next())
        rows.append({goods.value(0).toString(), goods.value(1).toString()});
    if (rows.isEmpty()) {
        if (byName)
            intoNoEan();
        else
            intoRejects(barCodes);
    } else if (rows.size() == 1) {
        // Exactly one match goes straight to the ready list.
        addReady(rows[0].first, quantityOf(quantity));
    } else if (!byName) {
        // Several goods share this bar code, so the user chooses among them.
        intoChoices(barCodes);
    } else if (!rows[0].second.isEmpty()) {
        // For several goods of this name, the line is offered under the first good's bar code.
        // Without a bar code, candidates (a join on ean) could show nothing, so the line goes to
        // the no-bar-code list.
        intoChoices(rows[0].second);
    } else {
        intoNoEan();
    }
}

void GuidedImport::addReady(const QString &priceCode, qint64 quantity)
{
    // Quantities are summed as numbers and stored back as text: 5 and then 3 for one code give
    // "8".
    QSqlQuery existing =
        m_db.exec(QStringLiteral("SELECT quantity FROM LoadOrder WHERE code=:code"), {{kCode, priceCode}});
    if (existing.next())
        m_db.exec(QStringLiteral("UPDATE LoadOrder SET quantity=:quantity WHERE code=:code"),
                  {{kCode, priceCode}, {kQuantity, QString::number(quantityOf(existing.value(0)) + quantity)}});
    else
        m_db.exec(QStringLiteral("INSERT INTO LoadOrder (code, quantity) VALUES (:code, :quantity)"),
                  {{kCode, priceCode}, {kQuantity, QString::number(quantity)}});
}

void GuidedImport::resolve()
{
    // choices() first gives an older table its line column; every row holds one line's number in
    // column 0.
    const ResultRows lines = choices();
    for (const QVariantList &row : lines.rows) {
        const int line = row.value(0).toInt();
        // The code join runs first, then the bar code join. A join with exactly one price row
        // settles the line; none or several leave it for the user. For example, a line stored
        // under two bar codes that each match one good gives two rows on the ean join, so it
        // stays.
        for (const char *on : {"p.code=l.code", "p.ean=l.ean"}) {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT p.code, l.quantity FROM price p INNER JOIN "
                                                   "LoadOrderFromFile l ON %1 WHERE l.line=:line")
                                        .arg(QLatin1String(on)),
                                    {{kLine, line}});
            QList<QPair<QString, QVariant>> found;
            while (found.size() < 2 && q.next())
                found.append({q.value(0).toString(), q.value(1)});
            if (found.size() != 1)
                continue;
            addReady(found[0].first, quantityOf(found[0].second));
            // All rows of the line go, including those stored under its other bar codes.
            m_db.exec(QStringLiteral("DELETE FROM LoadOrderFromFile WHERE line=:line"), {{kLine, line}});
            break;
        }
    }
}

ResultRows GuidedImport::ready()
{
    QSqlQuery q = m_db.exec(readyStatement());
    return ResultRows::read(q);
}

ResultRows GuidedImport::choices()
{
    upgradeLineColumn();
    QSqlQuery q = m_db.exec(choicesStatement());
    return ResultRows::read(q);
}

ResultRows GuidedImport::candidates(int line)
{
    upgradeLineColumn();
    QSqlQuery q = m_db.exec(candidatesStatement(), {{kLine, line}});
    return ResultRows::read(q);
}

ResultRows GuidedImport::rejects()
{
    QSqlQuery q = m_db.exec(rejectsStatement());
    return ResultRows::read(q);
}

ResultRows GuidedImport::withoutBarCode()
{
    // An older database may lack the table until its first guided load.
    m_db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS LoadOrderFromFileNoEAN (name VARCHAR(100), quantity VARCHAR(3))"));
    QSqlQuery q = m_db.exec(withoutBarCodeStatement());
    return ResultRows::read(q);
}

void GuidedImport::assign(const QString &priceCode, int line, qint64 remaining, qint64 quantity)
{
    upgradeLineColumn();
    Database::Transaction tx(m_db);
    addReady(priceCode, quantity);
    // The line keeps what remains, never below zero: remaining 10 and quantity 4 leave 6, while
    // quantity 12 leaves 0. A line at 0 stays listed but no longer counts as unchosen in
    // loadIntoCurrentOrder.
    m_db.exec(QStringLiteral("UPDATE LoadOrderFromFile SET quantity=:quantity WHERE line=:line"),
              {{kLine, line}, {kQuantity, QString::number(std::max<qint64>(remaining - quantity, 0))}});
    tx.commit();
}

void GuidedImport::setReadyQuantity(const QString &code, const QString &quantity)
{
    m_db.exec(QStringLiteral("UPDATE LoadOrder SET quantity=:quantity WHERE code=:code"),
              {{kCode, code}, {kQuantity, quantity}});
}

void GuidedImport::removeReady(const QString &code)
{
    m_db.exec(QStringLiteral("DELETE FROM LoadOrder WHERE code=:code"), {{kCode, code}});
}

bool GuidedImport::loadIntoCurrentOrder(Interaction &ui)
{
    ui.setStatus(QStringLiteral("Прогресс операции - загрузка заказа"));
    // Only lines still holding a nonzero quantity count as unchosen, so fully assigned lines raise
    // no question.
    if (m_db.scalar(QStringLiteral("select count(name) as col  from LoadOrderFromFile where quantity <>0")).toInt() > 0
        && !ui.askYesNo(QStringLiteral("Не все позиции выбраны, продолжить?"))) {
        ui.setStatus(QStringLiteral("Прогресс операции"));
        return false;
    }
    bool add = true;
    // Only rows with a nonzero quantity make the order count as non-empty. Answering No deletes
    // all of `ordernow` inside the transaction below.
    if (m_db.scalar(QStringLiteral("select count(code) as col  from ordernow where quantity <>0")).toInt() > 0)
        add = ui.askYesNo(QStringLiteral("Текущий заказ содержит записи, ок - добавить, no - создать новый заказ"));

    const ResultRows rows = ready();
    const int code = rows.column(QStringLiteral("Код"));
    const int price = rows.column(QStringLiteral("Цена"));
    const int quantity = rows.column(QStringLiteral("Кол"));
    Database::Transaction tx(m_db);
    if (!add)
        m_db.exec(QStringLiteral("DELETE FROM ordernow"));
    for (int i = 0; i < rows.rows.size(); ++i) {
        const QVariantList &row = rows.rows[i];
        // Progress runs from 1 to the row count.
        ui.setProgress(int(rows.rows.size()), i + 1);
        const QString q = row.value(quantity).toString().trimmed();
        // These are typed nulls: an empty quantity stores a NULL quantity and a NULL sum, the
        // state addGoods leaves.
        QVariant qValue(QMetaType::fromType<qint64>());
        QVariant sum(QMetaType::fromType<double>());
        if (!q.isEmpty()) {
            const std::optional<qint64> n = num::parseInt(q);
            const std::optional<double> p = num::parse(row.value(price).toString());
            // A throw here leaves tx uncommitted, so `ordernow` keeps its rows even when the
            // DELETE above ran.
            if (!n)
                throw AppError(QStringLiteral("Количество \"%1\" товара %2 не целое число. Заказ не изменён.")
                                   .arg(q, row.value(code).toString()));
            if (!p)
                throw AppError(QStringLiteral("Цена \"%1\" товара %2 не читается. Заказ не изменён.")
                                   .arg(row.value(price).toString(), row.value(code).toString()));
            qValue = *n;
            sum = orderSum(*p, *n);
        }
        // The insert runs even when the code already has a line in `ordernow`, so adding can give
        // a code a second line, and CurrentOrder's edits then act on both.
        m_db.exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES (:code, :quantity, :summ)"),
                  {{kCode, row.value(code)}, {kQuantity, qValue}, {QStringLiteral("summ"), sum}});
    }
    tx.commit();
    ui.setProgress(0, 0);
    ui.setStatus(QStringLiteral("Прогресс операции"));
    return true;
}

QString GuidedImport::exportList(const ResultRows &rows, const QString &chosenName)
{
    exporting::Table table;
    for (const QString &name : rows.columns)
        table.columns << exporting::Column{name, exporting::ColumnKind::Text, 255, 0};
    for (const QVariantList &row : rows.rows) {
        exporting::Row out;
        for (const QVariant &v : row)
            out << (v.isNull() ? QVariant() : QVariant(v.toString()));
        table.rows << out;
    }
    const QString path = withExtension(chosenName, QStringLiteral(".xls"));
    exporting::XlsWriter().write(table, path);
    return path;
}

bool ReadyTyping::press(Key key, QChar digit, const QString &code, const QString &quantity, GuidedImport &import,
                        Interaction &ui)
{
    // Outside the 3000 ms window typing starts from empty; inside it, typing continues the row's
    // current text. restart runs for every key, Clear included.
    QString text = m_window.running() ? quantity : QString();
    m_window.restart();
    // Clear first empties a set quantity; a second Clear on the now empty quantity removes the
    // code from the ready list.
    if (key == Key::Clear) {
        if (!quantity.isEmpty())
            import.setReadyQuantity(code, QString());
        else
            import.removeReady(code);
        return true;
    }
    text += digit;
    // For example, "1234567" plus a digit within the window makes 8 characters and is refused. The
    // row keeps its text, though the window was already restarted.
    if (text.size() > 7) {
        ui.showError(QStringLiteral("Количество %1 слишком велико: не больше семи цифр. В строке осталось прежнее "
                                    "количество.")
                         .arg(text));
        return false;
    }
    import.setReadyQuantity(code, text);
    return true;
}

}  // namespace orders
