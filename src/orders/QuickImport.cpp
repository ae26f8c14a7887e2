/*
 * Loads an order file into the current order. The file's kind, found from its content, picks a
 * reader that reduces it to numbered lines of a goods key and a quantity text. Each line is looked
 * up in the price table by code or by dag, and the goods found are inserted into ordernow with
 * their sum. All writes, the order date and time in the config row included, share one transaction
 * that is committed only when a line was added; the file is deleted after that. The result feeds
 * the headline and the report, which saveQuickImportReport writes to a file.
 */
#include "QuickImport.h"

#include "OrderSheet.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DateTimeText.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/ConfigRow.h"
#include "db/Database.h"
#include "db/SplitFields.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

namespace orders {

namespace {

enum class Key { Code, Dag };

struct ImportLine {
    int number;  // 1-based line or row of the file
    QString key;
    QString quantity;
};

struct ImportSource {
    Key key = Key::Code;
    QList<ImportLine> lines;
};

QString lineName(ImportType type)
{
    return type == ImportType::Text ? QStringLiteral("Строка") : QStringLiteral("Строка таблицы");
}

ImportSource readText(const QString &path)
{
    const QStringList lines = readOrderText(path);
    ImportSource src;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        // The first ;-separated field is the code and the second the quantity, so a line without ;
        // gets an empty quantity. Numbers count blank lines too, so they match the file's line
        // numbers.
        const QStringList fields = SplitFields(lines[i], QStringLiteral(";"));
        // Programs that write fixed-width columns pad the code with blanks;
        // the goods are the same (as a sheet's or a table's code is trimmed).
        src.lines.append({i + 1, fields[0].trimmed(), fields.size() > 1 ? fields[1] : QString()});
    }
    return src;
}

ImportSource readExcel(const QString &path)
{
    const OrderSheet sheet = readWorkbook(path);
    ImportSource src;
    src.key = Key::Dag;
    // Row 0 is skipped as a heading. Column A holds the dag key and column C the quantity, and r +
    // 1 is the row number the spreadsheet shows.
    for (int r = 1; r < sheet.rows.size(); ++r) {
        if (sheet.cell(r, 0).trimmed().isEmpty())
            continue;  // an empty row (or one without a code) matches nothing
        src.lines.append({r + 1, sheet.cell(r, 0).trimmed(), sheet.cell(r, 2)});
    }
    return src;
}

int findField(const QStringList &heading, std::initializer_list<const char *> names)
{
    // Names are tried in the order given, each against every column, so CODE wins over KOD
    // wherever the two stand. Case is ignored.
    for (const char *n : names)
        for (int i = 0; i < heading.size(); ++i)
            if (heading[i].compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

ImportSource readDbfOrder(const QString &path)
{
    const OrderSheet sheet = readDbf(path);
    const QStringList heading = sheet.rows.value(0);
    int code = findField(heading, {"CODE", "KOD"});
    ImportSource src;
    // Dag becomes the key only when there is no CODE or KOD field.
    if (code < 0) {
        code = findField(heading, {"DAG"});
        src.key = Key::Dag;
    }
    const int quantity = findField(heading, {"QUANTITY", "QNT", "KOL", "KOLVO", "QTY"});
    if (code < 0 || quantity < 0)
        throw AppError(QStringLiteral("В таблице %1 нет поля кода товара (CODE, KOD или DAG) или поля количества "
                                      "(QUANTITY, QNT, KOL, KOLVO или QTY)")
                           .arg(QFileInfo(path).fileName()));
    for (const int field : {code, quantity})
        if (sheet.unreadable.contains(field))
            throw AppError(QStringLiteral("Поле %1 таблицы %2 не читается: такой тип поля не поддерживается")
                               .arg(sheet.unreadable.value(field), QFileInfo(path).fileName()));
    // Row numbers are data-row positions after readDbf dropped deleted records, and codes come
    // already trimmed by readDbf.
    for (int r = 1; r < sheet.rows.size(); ++r)
        if (!sheet.cell(r, code).isEmpty())
            src.lines.append({r, sheet.cell(r, code), sheet.cell(r, quantity)});
    return src;
}

}  // namespace

const QStringList &importTypeNames()
{
    static const QStringList names{QStringLiteral("Текстовый формат (*.txt)"),
                                   QStringLiteral("Табличный формат (*.dbf)"), QStringLiteral("Таблица Excel (*.xls)")};
    return names;
}

QString importFileFilter(ImportType type)
{
    switch (type) {
    case ImportType::Text:
        return QStringLiteral("Текстовый файл (*.txt);;Все файлы (*)");
    case ImportType::Dbf:
        return QStringLiteral("Таблица DBF (*.dbf);;Все файлы (*)");
    case ImportType::Excel:
        return QStringLiteral("Таблица Excel (*.xls *.xlsx);;Все файлы (*)");
    }
    return {};
}

QuickImportResult quickImport(Database &db, const QString &path, const Clock &clock, Interaction &ui)
{
    QuickImportResult result;
    ImportSource src;
    switch (orderFileKind(path)) {
    case OrderFileKind::Text:
        src = readText(path);
        result.format = ImportType::Text;
        break;
    case OrderFileKind::Dbf:
        src = readDbfOrder(path);
        result.format = ImportType::Dbf;
        break;
    case OrderFileKind::Workbook:
        src = readExcel(path);
        result.format = ImportType::Excel;
        break;
    }
    const QDateTime now = clock.now();
    result.fileName = QFileInfo(path).fileName();
    result.date = stamp::shortDate(now.date());
    result.time = stamp::longTime(now.time());

    // The date and time go into the same transaction as the lines, so they are committed only
    // together with them.
    Database::Transaction tx(db);
    ConfigRow(db).set({{conf::DateOfOrder, now.date().toString(Qt::ISODate)},
                       {conf::TimeOfOrder, now.time().toString(QStringLiteral("HH:mm:ss"))}});
    const QString lookup = src.key == Key::Code
                               ? QStringLiteral("SELECT code, price, name FROM price WHERE code = :code")
                               : QStringLiteral("SELECT code, price, name FROM price WHERE dag = :code");
    const QString where = lineName(result.format);
    for (int i = 0; i < src.lines.size(); ++i) {
        const ImportLine &line = src.lines[i];
        ui.setProgress(int(src.lines.size()), i + 1);
        QuickImportLine done{line.number, line.key, line.quantity, {}, {}};
        QSqlQuery goods = db.exec(lookup, {{QStringLiteral("code"), line.key}});
        // A key missing from the price list is reported as missing and the import goes on.
        if (!goods.next()) {
            result.missing.append(done);
            continue;
        }
        done.code = goods.value(0).toString();
        done.name = goods.value(2).toString().trimmed();
        const QString priceText = goods.value(1).toString();
        const std::optional<qint64> quantity = num::parseInt(line.quantity);
        // Quantities must be whole numbers from 0 to 2147483647 to fit the qint32 bound below. A
        // bad one throws before commit, even after earlier lines were inserted.
        if (!quantity || *quantity < 0 || *quantity > std::numeric_limits<qint32>::max())
            throw AppError(QStringLiteral("%1 %2: количество \"%3\" не целое число. Заказ не загружен.")
                               .arg(where)
                               .arg(line.number)
                               .arg(line.quantity));
        const std::optional<double> price = num::parse(priceText);
        if (!price)
            throw AppError(QStringLiteral("%1 %2: цена \"%3\" товара %4 не читается. Заказ не загружен.")
                               .arg(where)
                               .arg(line.number)
                               .arg(priceText, done.code));
        // summ is price times quantity; for example, 12.5 × 4 gives 50.
        db.exec(QStringLiteral("INSERT INTO ordernow (code, quantity, summ) VALUES (:code, :quantity, :summ)"),
                {{QStringLiteral("code"), done.code},
                 {QStringLiteral("quantity"), qint32(*quantity)},
                 {QStringLiteral("summ"), *price * double(*quantity)}});
        result.added.append(done);
    }
    ui.setProgress(0, 0);
    // A file none of whose goods are known was most likely read wrongly, or
    // is meant for another price list: it is neither stamped nor deleted.
    if (result.added.isEmpty())
        return result;
    tx.commit();
    // Removal is tried only after commit. fileDeleted records whether it worked, and the headline
    // warns when it did not.
    result.fileDeleted = QFile::remove(path);
    return result;
}

QString quickImportHeadline(const QuickImportResult &result)
{
    // Checked first, because such a result returns before any deletion is tried.
    if (result.added.isEmpty())
        return QStringLiteral("Ни одна строка заявки не найдена в прайс-листе: файл не удалён");
    // A file still open in another program cannot be deleted; imported
    // again, its lines would go into the order a second time.
    if (!result.fileDeleted)
        return QStringLiteral("Заявка импортированна!!! Но файл %1 удалить не удалось: не импортируйте его ещё раз, "
                              "иначе его строки попадут в заказ повторно.")
            .arg(result.fileName);
    return QStringLiteral("Заявка импортированна!!!");
}

QStringList quickImportReport(const QuickImportResult &result)
{
    // Added lines show the goods' code and name from the price list; missing lines show the key as
    // read from the file.
    QStringList out{
        QStringLiteral("Импорт заявки из файла %1 от %2 в %3").arg(result.fileName, result.date, result.time),
        quickImportHeadline(result), QStringLiteral("Добавлено в заказ: %1").arg(result.added.size())};
    for (const QuickImportLine &l : result.added)
        out << QStringLiteral("  Строка %1: код %2, %3, количество %4").arg(l.number).arg(l.code, l.name, l.quantity);
    out << QStringLiteral("Не найдено в прайс-листе: %1").arg(result.missing.size());
    for (const QuickImportLine &l : result.missing)
        out << QStringLiteral("  Строка %1: код %2, количество %3").arg(l.number).arg(l.key, l.quantity);
    return out;
}

void saveQuickImportReport(const QuickImportResult &result, const QString &path)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier report in
    // place. The text starts with a UTF-8 byte-order mark and uses CRLF line ends.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("\xEF\xBB\xBF");
        f.write(text::joinCrLf(quickImportReport(result)).toUtf8());
        if (f.commit())
            return;
    }
    throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, f.errorString()));
}

}  // namespace orders
