#include "LegacyConversion.h"

#include "SqliteFile.h"
#include "core/AppError.h"
#include "core/DateTimeText.h"
#include "db/ConfigRow.h"
#include "db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace {

// One column mapping: the old name as selected from the old table and the new name as written into
// the target table. Both are used verbatim inside brackets.
struct Column {
    const char *from;
    const char *to;
};

// One table of the conversion. The columns are positional, so the i-th selected old value goes to
// the i-th target column and is bound as parameter ci.
struct TableMap {
    const char *from;
    const char *to;
    QList<Column> columns;
};

// Old column -> new column; the archive and the invoice lines share one shape.
const QList<Column> kInvoiceLines{{"postav", "producer"},
                                  {"doc", "doc"},
                                  {"data", "data"},
                                  {"code", "code"},
                                  {"name", "name"},
                                  {"vendor", "manufacturer"},
                                  {"price", "price"},
                                  {"kol", "quantity"},
                                  {"summ", "summ"},
                                  {"srokg", "ExpirationDate"},
                                  {"ean", "ean"},
                                  {"serial", "serial"},
                                  {"sert", "certificate"},
                                  {"gosprice", "gosprice"},
                                  {"jnvl", "jnvl"},
                                  {"proiz", "PriceManufacturer"},
                                  {"proizn", "PriceManufacturerNDS"},
                                  {"post", "PriceProducer"},
                                  {"nds", "nds"},
                                  {"sumnds10", "nds10"},
                                  {"sum10", "SumWithNDS10"},
                                  {"sumnds20", "nds18"},
                                  {"sum20", "SumWithNDS18"},
                                  {"summ0", "summ0"},
                                  {"gtd", "gtd"}};

// Built once, on the first call, as a function-local static. The order of the entries is the order
// in which tables are converted, all within the same transaction.
const QList<TableMap> &tables()
{
    static const QList<TableMap> t{
        {"baza",
         "orderlist",
         {{"id", "id"},
          {"OrderDate", "OrderDate"},
          {"OrderTime", "OrderTime"},
          {"quantity", "quantity"},
          {"summ", "summ"},
          {"status", "status"},
          {"message", "message"},
          {"guid", "guid"}}},
        {"bazas",
         "orders",
         {{"id", "id"},
          {"Code", "Code"},
          {"Name", "Name"},
          {"Producer", "Producer"},
          {"ExpirationDate", "ExpirationDate"},
          {"Price", "Price"},
          {"quantity", "quantity"},
          {"summ", "summ"},
          {"pack", "pack"},
          {"balance", "balance"},
          {"prepacking", "prepacking"},
          {"prn", "prn"},
          {"jv", "jv"},
          {"lim", "lim"},
          {"gr", "gr"}}},
        {"Config",
         "config",
         {{"regc", "RegistrationCode"}, {"pr", "PriceNumber"},  {"region", "Region"},      {"m50", "m50"},
          {"o50d500", "o50d500"},       {"o500", "o500"},       {"name", "name"},          {"filial", "filial"},
          {"kodfilial", "CodFilial"},   {"skidka", "Discount"}, {"datzak", "DateOfOrder"}, {"timzak", "TimeOfOrder"},
          {"ver", "version"},           {"okr", "rounding"},    {"rceni", "rprice"},       {"prc", "percent"},
          {"autojv", "autojv"},         {"format", "format"},   {"jvtype", "jvtype"},      {"pname", "pname"},
          {"autoput", "autoput"},       {"autoexp", "autoexp"}, {"regc", "autoprice"},     {"autoprice", "autoimp"}}},
        {"prsklad", "storage", kInvoiceLines},
        {"kontr",
         "contractors",
         {{"id", "id"},
          {"sname", "sname"},
          {"pname", "pname"},
          {"adr", "address"},
          {"rs", "CurrentAccount"},
          {"bk", "bank"},
          {"ks", "CorrespondentAccounts"},
          {"bik", "BIK"},
          {"dir", "Director"},
          {"bux", "BookKeeper"},
          {"skl", "StorageManager"},
          {"edit", "Edit"},
          {"tip", "Type"},
          {"filial", "Filial"}}},
        {"nacenka",
         "margin",
         {{"doc", "doc"},
          {"code", "code"},
          {"nacenka", "margin"},
          {"procent", "percent"},
          {"cena", "price"},
          {"pribl", "profit"},
          {"prihod", "income"}}},
        {"nakl",
         "BillList",
         {{"postav", "Producer"},
          {"doc", "doc"},
          {"data", "data"},
          {"kol", "quantity"},
          {"summ", "summ"},
          {"dog", "contract"},
          {"ddog", "DateContract"},
          {"otg", "DateOfShipment"},
          {"opl", "PayTime"},
          {"filial", "filial"}}},
        {"nakls", "Bills", kInvoiceLines},
    };
    return t;
}

// The storage kinds that convert() tells apart; any declared type that is not recognised is
// handled as text.
enum class Kind { Text, Integer, Real, Boolean, Date, Time };

// Numbers and truth values match by prefix, so "integer", "INT" and "FLOAT" are recognised and
// "char(20)" falls through to Text. Date and time must match exactly, so "datetime" is Text.
Kind kindOf(const QString &declared)
{
    const QString t = declared.toLower();
    if (t.startsWith(QLatin1String("int")))
        return Kind::Integer;
    if (t.startsWith(QLatin1String("float")) || t.startsWith(QLatin1String("real"))
        || t.startsWith(QLatin1String("double")))
        return Kind::Real;
    if (t.startsWith(QLatin1String("bool")) || t.startsWith(QLatin1String("logical")))
        return Kind::Boolean;
    if (t == QLatin1String("date"))
        return Kind::Date;
    if (t == QLatin1String("time"))
        return Kind::Time;
    return Kind::Text;
}

// Declared types of the target table's columns, by lower-case name.
QHash<QString, Kind> columnKinds(Database &db, const QString &table)
{
    // Keys are lower-cased because TableMap target names and declared names can differ in case,
    // e.g. "Producer" in the BillList mapping against "producer" in its CREATE statement. Field 1
    // of table_info is the column name and field 2 is the declared type.
    QHash<QString, Kind> out;
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        out.insert(q.value(1).toString().toLower(), kindOf(q.value(2).toString()));
    return out;
}

// An old value as the current tables keep it: numbers with a point, ISO
// dates, 0/1 truth values. Empty text in a typed column is no value.
QVariant convert(const QVariant &value, Kind kind, const QString &where)
{
    // A null old value stays null whatever the target kind.
    if (value.isNull())
        return QVariant();
    // Text columns take the value as a string without trimming.
    if (kind == Kind::Text)
        return value.toString();
    const QString text = value.toString().trimmed();
    // Empty or blank-only text in a typed column becomes null rather than an error.
    if (text.isEmpty())
        return QVariant();
    // The error is built only when needed; `where` names the old table and column, e.g.
    // "nakls.kol".
    auto unfit = [&] {
        return AppError(QStringLiteral("Значение \"%1\" нельзя записать в столбец %2").arg(text, where));
    };
    bool ok = false;
    switch (kind) {
    case Kind::Integer: {
        // Whole-number text is taken directly. Otherwise a decimal comma is turned into a point,
        // and the value is accepted only if it has no fractional part: "12,0" gives 12, while
        // "12,5" throws.
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && d == double(qlonglong(d)))
            return qlonglong(d);
        throw unfit();
    }
    case Kind::Real: {
        // A decimal comma is read as a point, so "3,75" gives 3.75; text that still does not parse
        // throws.
        const double d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw unfit();
        return d;
    }
    case Kind::Boolean: {
        // Only these six spellings are accepted, in any case, and they are stored as 1 or 0;
        // anything else, such as "yes", throws.
        const QString t = text.toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("t"))
            return 1;
        if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("f"))
            return 0;
        throw unfit();
    }
    case Kind::Date: {
        // A date may come with a time after it, after a blank or ISO's "T".
        QString datePart = text.section(QLatin1Char(' '), 0, 0);
        // Text like "YYYY-MM-DDThh:mm" has no blank, so section() keeps it whole, and the length
        // check cuts it to its first ten characters.
        if (datePart.size() > 10 && datePart[10] == QLatin1Char('T'))
            datePart.truncate(10);
        // The remaining text is parsed by stamp::readDate. An invalid result throws; a valid one
        // is stored in ISO form, yyyy-MM-dd.
        const QDate d = stamp::readDate(datePart);
        if (!d.isValid())
            throw unfit();
        return d.toString(Qt::ISODate);
    }
    case Kind::Time: {
        // The formats are tried in this order and the first valid one wins; seconds are always
        // written out, so "9:05" is stored as "09:05:00".
        for (const char *format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
            const QTime t = QTime::fromString(text, QString::fromLatin1(format));
            if (t.isValid())
                return t.toString(QStringLiteral("HH:mm:ss"));
        }
        throw unfit();
    }
    // Text returns at the top of the function, so this case only completes the switch.
    case Kind::Text:
        break;
    }
    return value.toString();
}

// Brackets, not double quotes: SQLite reads a double-quoted name that is no
// column as a text literal, and a missing old column must be an error.
QString quoted(const char *name)
{
    return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

// The old database, read only under the name "oldbase".
class OldBase {
public:
    // A separate named QSQLITE connection, opened with the read-only option, so that reading the
    // old file cannot write to it.
    explicit OldBase(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // On failure the error text is taken first, and the local handle is cleared before
        // removeDatabase, because Qt expects no QSqlDatabase copies to remain when a connection is
        // removed.
        if (!db.open()) {
            const QString err = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kName);
            throw AppError(QStringLiteral("Не удалось открыть старую базу данных: ") + err);
        }
    }
    // Closes and unregisters the connection. Queries from select() live only inside convertTable,
    // which returns before the OldBase in ConvertLegacyDatabase is destroyed.
    ~OldBase()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    // Selects the mapped old columns in TableMap order, so that rows.value(i) in convertTable
    // matches columns[i]. The query is forward-only because each row is read once.
    QSqlQuery select(const TableMap &t)
    {
        QStringList columns;
        for (const Column &c : t.columns)
            columns << quoted(c.from);
        QSqlQuery q(QSqlDatabase::database(kName, false));
        q.setForwardOnly(true);
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quoted(t.from));
        // Because of the bracket quoting, a missing old table or column fails here, and the error
        // names the old table.
        if (!q.exec(sql))
            throw AppError(
                QStringLiteral("Старая база данных, таблица %1: %2").arg(QLatin1String(t.from), q.lastError().text()));
        return q;
    }

private:
    inline static const QString kName = QStringLiteral("oldbase");
};

void convertTable(Database &db, OldBase &old, const TableMap &t)
{
    // Kinds come from the current table and are looked up by the new column name. A name absent
    // from table_info falls back to Text.
    const QHash<QString, Kind> kinds = columnKinds(db, QString::fromLatin1(t.to));
    QSqlQuery rows = old.select(t);
    // The current database keeps a single configuration row, so config values are keyed by column
    // name for ConfigRow instead of by the positional :cN marks.
    const bool configRow = qstrcmp(t.to, "config") == 0;
    QStringList targets, marks;
    // Parameters are named by position (:c0, :c1, …) rather than by column, so a target name never
    // has to be a valid parameter name.
    for (int i = 0; i < t.columns.size(); ++i) {
        targets << quoted(t.columns[i].to);
        marks << QStringLiteral(":c%1").arg(i);
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted(t.to), targets.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    while (rows.next()) {
        QVariantMap values;
        for (int i = 0; i < t.columns.size(); ++i) {
            const Column &c = t.columns[i];
            const QString where = QStringLiteral("%1.%2").arg(QLatin1String(t.from), QLatin1String(c.from));
            const QVariant v =
                convert(rows.value(i), kinds.value(QString::fromLatin1(c.to).toLower(), Kind::Text), where);
            // For orderlist, for example, the third value (old OrderTime) is bound as c2 and lands
            // in OrderTime.
            values.insert(configRow ? QString::fromLatin1(c.to) : QStringLiteral("c%1").arg(i), v);
        }
        if (configRow) {
            // One configuration row: the old first row updates it.
            ConfigRow(db).set(values);
            // Returning here skips any further old Config rows and the read-error check after the
            // loop.
            return;
        }
        // Each row is inserted on its own. A failing insert throws from Database::exec, and the
        // transaction in ConvertLegacyDatabase then rolls everything back.
        db.exec(insert, values);
    }
    // next() also returns false when reading fails, so the query's error is checked once the loop
    // ends.
    if (rows.lastError().isValid())
        throw AppError(
            QStringLiteral("Старая база данных, таблица %1: %2").arg(QLatin1String(t.from), rows.lastError().text()));
}

}  // namespace

QString LegacyDatabasePath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("b.vt"));
}

void ConvertLegacyDatabase(Database &db, const QString &legacyPath)
{
    // A file without a database header is refused before any connection is opened on it, and the
    // message names only the file.
    if (!sqlitefile::hasDatabaseHeader(legacyPath))
        throw AppError(QStringLiteral("Файл %1 не является базой данных; конвертация не выполнена")
                           .arg(QFileInfo(legacyPath).fileName()));
    {
        // The inner block destroys tx and then old, in reverse order of declaration, so the old
        // connection is closed before the file is removed.
        OldBase old(legacyPath);
        // If anything in the loop throws, tx is left uncommitted and its destructor rolls back, so
        // either every table is converted or none is.
        Database::Transaction tx(db);
        for (const TableMap &t : tables())
            convertTable(db, old, t);
        tx.commit();
    }
    // If removal fails after the commit, the error is thrown even though the data is already
    // stored. The message asks the user to delete the file, because the next start would convert
    // it again and append every row a second time.
    if (!QFile::remove(legacyPath))
        throw AppError(QStringLiteral("База данных сконвертирована, но файл %1 не удалось удалить; удалите его, "
                                      "иначе при следующем запуске данные будут добавлены ещё раз")
                           .arg(QFileInfo(legacyPath).fileName()));
}
