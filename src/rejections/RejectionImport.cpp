/*
 * Reads a tab-separated rejection file into the Rejection table inside one transaction, turning
 * its date fields into ISO text where they can be read. ImportRejectionFile decodes the whole file
 * and checks each non-blank line. It converts price and quantities with num::parse and dates with
 * RejectionDate, then inserts one row per line. Any throw before tx.commit() leaves the
 * transaction uncommitted. A non-empty note is recorded in ReceivedFiles in the same transaction,
 * and unreadable dates are counted for a status notice.
 */
#include "RejectionImport.h"

#include "core/AppError.h"
#include "core/DateTimeText.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "db/SplitFields.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

namespace rejections {
namespace {

const QString kProducer = QStringLiteral("ООО Вельдана");

bool validTime(const QString &text)
{
    // Accepts h:mm or hh:mm, optionally followed by :ss and a fraction of one to three digits
    // after "." or ","; the fraction is not checked further. QTime then rejects values out of
    // range: "9:05" gives QTime(9,5,0) and passes, while "25:00" matches the pattern but fails. A
    // missing seconds group reads as 0.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,]\d{1,3})?)?$)"));
    const auto m = form.match(text);
    return m.hasMatch() && QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

}  // namespace

std::optional<QString> RejectionDate(const QString &text)
{
    const QString t = text.trimmed();
    // The date, then an optional time after a blank (or ISO's "T").
    qsizetype cut = t.indexOf(QLatin1Char(' '));
    // Without a blank, an ISO date-time with "T" at index 10 is cut there; any other text is taken
    // as a date alone.
    if (cut < 0 && t.size() > 10 && t[10] == QLatin1Char('T'))
        cut = 10;
    const QString datePart = cut < 0 ? t : t.left(cut);
    // A time part that does not read makes the whole value unreadable, even when the date part is
    // good.
    if (cut >= 0 && !validTime(t.mid(cut + 1).trimmed()))
        return std::nullopt;
    const QDate d = stamp::readDate(datePart);
    if (!d.isValid())
        return std::nullopt;
    return d.toString(Qt::ISODate);
}

void CreateRejectionTable(Database &db)
{
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS Rejection (doc CHAR(20),code CHAR(20),data DATE,name CHAR(250),\n"
                       " manufacturer CHAR(250),serial CHAR(50),price FLOAT,quantity_reject INTEGER,quantity "
                       "INTEGER,producer CHAR(100),summ_reject FLOAT,summ FLOAT);"));
}

void CreateReceivedFilesTable(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ReceivedFiles (name CHAR(250))"));
}

ImportedRejections ImportRejectionFile(Database &db, const QString &path, Interaction &ui, const QString &note)
{
    CreateRejectionTable(db);
    if (!note.isEmpty())
        CreateReceivedFilesTable(db);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл отказов %1: %2").arg(path, f.errorString()));
    const QStringList lines = text::splitLines(text::decode(f.readAll()));
    f.close();
    const QString file = QFileInfo(path).fileName();
    // Line numbers in messages are 1-based and count blank lines too, so they match the line in
    // the file.
    auto bad = [&](qsizetype index, const QString &what) {
        return RejectionFileError(
            QStringLiteral("Файл отказов %1, строка %2: %3. Файл не загружен.").arg(file).arg(index + 1).arg(what));
    };

    // The maximum is the last line index, clamped at 0 for an empty file.
    ui.setProgress(int(std::max<qsizetype>(lines.size() - 1, 0)), 0);
    ImportedRejections out;
    // The first statement of the transaction is the INSERT: it takes the
    // write lock at once, waiting for the poller's connection if need be.
    Database::Transaction tx(db);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ui.setProgress(int(lines.size() - 1), int(i));
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = SplitFields(lines[i], QStringLiteral("\t"));
        // Fields past the ninth are ignored.
        if (fields.size() < 9)
            throw bad(i, QStringLiteral("ожидалось 9 полей, найдено %1").arg(fields.size()));
        const auto price = num::parse(fields[6]);
        const auto rejected = num::parse(fields[7]);
        const auto ordered = num::parse(fields[8]);
        // The price is checked before the quantities, so a line with both wrong reports the price;
        // the quantity message names the first bad one of the two.
        if (!price)
            throw bad(i, QStringLiteral("цена «%1» не число").arg(fields[6]));
        if (!rejected || !ordered)
            throw bad(i, QStringLiteral("количество «%1» не число").arg(!rejected ? fields[7] : fields[8]));
        const std::optional<QString> date = RejectionDate(fields[2]);
        // An unreadable date does not stop the import: the raw field is stored and counted.
        if (!date)
            ++out.unreadDates;
        QString manufacturer = fields[4];
        // Apostrophes are removed from the manufacturer only; the other fields are stored as
        // split.
        manufacturer.remove(QLatin1Char('\''));
        // The sums are derived, not read: price 12.5 with 2 rejected of 10 ordered stores
        // summ_reject 25 and summ 125.
        db.exec(QStringLiteral("INSERT INTO Rejection (doc, code, data, name, manufacturer, serial,\n"
                               " price,quantity_reject, quantity, producer,summ_reject,summ) \n"
                               "VALUES (:doc, :code, :data, :name, :manufacturer, :serial,\n"
                               " :price, :quantity_reject, :quantity, :producer, :summ_reject, :summ)"),
                {{QStringLiteral("doc"), fields[0]},
                 {QStringLiteral("code"), fields[1]},
                 {QStringLiteral("data"), date.value_or(fields[2])},
                 {QStringLiteral("name"), fields[3]},
                 {QStringLiteral("manufacturer"), manufacturer},
                 {QStringLiteral("serial"), fields[5]},
                 {QStringLiteral("price"), *price},
                 {QStringLiteral("quantity_reject"), *rejected},
                 {QStringLiteral("quantity"), *ordered},
                 {QStringLiteral("producer"), kProducer},
                 {QStringLiteral("summ_reject"), *price * *rejected},
                 {QStringLiteral("summ"), *price * *ordered}});
        ++out.rows;
    }
    if (!note.isEmpty())
        db.exec(QStringLiteral("INSERT INTO ReceivedFiles (name) VALUES (:name)"), {{QStringLiteral("name"), note}});
    tx.commit();
    ui.setProgress(0, 0);
    if (out.unreadDates) {
        out.notice = QStringLiteral("Файл отказов %1: даты не распознаны в %2 стр., сохранены как в файле")
                         .arg(file)
                         .arg(out.unreadDates);
        ui.setStatus(out.notice);
    }
    return out;
}

}  // namespace rejections
