/*
 * Reads a tab-separated invoice file in Windows-1251, checks and converts every line, and stores
 * the invoice in Bills, margin and BillList in one transaction. ImportInvoiceFile reads the whole
 * file first. Each non-blank line is split into at least 31 fields, validated by the number,
 * money, whole and isoDate helpers, and turned by convertLine into 26 Bills values, while the line
 * sums add up exactly in 1/10000 ruble. Any BadLine becomes an AppError naming the file and line.
 * An invoice already stored is compared column by column, and store then replaces the earlier
 * copy.
 */
#include "InvoiceImport.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/BulkInsert.h"
#include "db/Database.h"
#include "db/SplitFields.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace invoices {
namespace {

// A line with more fields is accepted and the extra ones are ignored; one with fewer is refused.
constexpr size_t kFieldCount = 31;

// Positions in the tab-split line: Doc is field 0 and Country field 30, the last of kFieldCount.
enum Field : size_t {
    Doc = 0,
    Code,
    Data,
    Name,
    Manufacturer,
    Price,
    Quantity,
    Summ,
    Expiration,
    Ean,
    Serial,
    Certificate,
    GosPrice,
    Jnvl,
    PriceManufacturerNds,
    PriceManufacturer,
    PriceProducer,
    Nds,
    Nds10,
    SumWithNds10,
    Nds18,
    SumWithNds18,
    Summ0,
    Gtd,
    Contract,
    DateContract,
    DateOfShipment,
    PayTime,
    Producer,
    Filial,
    Country
};

// Only spaces and tabs are stripped, from both ends.
std::string_view trimmed(std::string_view f)
{
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t'))
        f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
        f.remove_suffix(1);
    return f;
}

// Error messages quote at most 120 bytes of a field.
QString shown(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(std::min<size_t>(s.size(), 120)));
}

// Returns -1 at the first non-digit; callers keep from + count within s by their length checks,
// and with at most four digits the value cannot overflow.
int digits(std::string_view s, size_t from, size_t count)
{
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "DD.MM.YYYY" (or "D.M.YYYY", or already ISO) as ISO text; nothing when
// the text is not a calendar date.
std::optional<std::string> isoDate(std::string_view text)
{
    const std::string_view t = trimmed(text);
    int d = -1, m = -1, y = -1;
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        y = digits(t, 0, 4);
        m = digits(t, 5, 2);
        d = digits(t, 8, 2);
    } else {
        const size_t p1 = t.find('.');
        const size_t p2 = p1 == std::string_view::npos ? p1 : t.find('.', p1 + 1);
        // The first dot must follow one or two day digits, the second dot one or two month digits,
        // and exactly four characters must follow the second dot; D.MM.YYYY gives p1 = 1, p2 = 4
        // and 9 - 4 = 5. A third dot lands in the year and makes digits return -1.
        if (p2 == std::string_view::npos || p1 < 1 || p1 > 2 || p2 - p1 < 2 || p2 - p1 > 3 || t.size() - p2 != 5)
            return std::nullopt;
        d = digits(t, 0, p1);
        m = digits(t, p1 + 1, p2 - p1 - 1);
        y = digits(t, p2 + 1, 4);
    }
    // QDate::isValid refuses a day past the month's end, such as the 31st of a 30-day month or
    // February 29 in a common year.
    if (d < 0 || m < 0 || y < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    char buf[48];
    // The year is at most 9999 and month and day at most 99, so the text is always ten characters
    // and fits the buffer.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return std::string(buf);
}

// Carries a message for one line; ImportInvoiceFile catches it and rethrows it as an AppError with
// the file name and line number.
class BadLine : public std::exception {
public:
    explicit BadLine(QString what) : what_(std::move(what)) {}
    QString what_;
};

double number(std::string_view field, const char *what)
{
    const auto v = num::parse(field);
    if (!v)
        throw BadLine(QStringLiteral("%1 «%2» не число").arg(QString::fromUtf8(what), shown(field)));
    return *v;
}

// The integer columns hold 32 bits; a wider number is refused, not cut.
int whole(std::string_view field, const char *what)
{
    const std::string_view t = trimmed(field);
    int v = 0;
    // A trailing rest is refused by the end check: "12abc" and "3.0" both fail. An empty field
    // fails as well, and "99999999999" is reported as too large rather than as not an integer,
    // because the range check comes first.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range)
        throw BadLine(QStringLiteral("%1 «%2» слишком велико").arg(QString::fromUtf8(what), shown(field)));
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw BadLine(QStringLiteral("%1 «%2» не целое число").arg(QString::fromUtf8(what), shown(field)));
    return v;
}

// A line's sum in 1/10000 ruble added to the invoice total, which must stay
// exact: a sum beyond that range is refused.
void addToTotal(qint64 &total, double sum, std::string_view field)
{
    // For example, 123.45 becomes 1234500 units. The 9.0e18 bound keeps the cast within qint64,
    // NaN fails the negated comparison, and __builtin_add_overflow catches a total that overflows.
    const double units = std::round(sum * 10000);
    if (!(std::fabs(units) < 9.0e18) || __builtin_add_overflow(total, qint64(units), &total))
        throw BadLine(QStringLiteral("сумма «%1» слишком велика").arg(shown(field)));
}

// Money beyond this is a broken file, not a delivery.
constexpr double kAbsurdAmount = 1e9;

double money(std::string_view field, const char *what)
{
    const double v = number(field, what);
    if (std::fabs(v) > kAbsurdAmount)
        throw BadLine(QStringLiteral("%1 «%2» больше 1 000 000 000 рублей").arg(QString::fromUtf8(what), shown(field)));
    return v;
}

QString qtext(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Optional prices: an empty field is no value.
QVariant optionalMoney(std::string_view field, const char *what)
{
    // A blank or whitespace-only field gives a null QVariant, which bindValue stores as NULL.
    return trimmed(field).empty() ? QVariant() : QVariant(money(field, what));
}

// VAT amounts: a single blank (or nothing) means none, stored as 0.
QVariant vatAmount(std::string_view field, const char *what)
{
    // The zero is a double QVariant, so it binds and compares as a number.
    return trimmed(field).empty() ? 0.0 : money(field, what);
}

// Expiry, contract and shipment dates: ISO when they are dates, else as written.
QString dateText(std::string_view field)
{
    const auto iso = isoDate(field);
    // Any other text is stored as written, untrimmed.
    return iso ? QString::fromStdString(*iso) : qtext(field);
}

// The columns of an invoice line as the import writes them, and as a stored
// copy of the invoice is compared with the incoming one.
const char *const kLineColumns = "doc, code, data, name, manufacturer, price, quantity, summ,\n"
                                 " ExpirationDate, ean, serial, certificate, gosprice,\n"
                                 " jnvl, PriceManufacturerNDS, PriceManufacturer, PriceProducer, nds, nds10,\n"
                                 " SumWithNDS10, nds18, SumWithNDS18, summ0, gtd, producer, country";
// Must equal the number of names in kLineColumns and of values convertLine appends; store binds
// exactly this many, and a mismatch would shift every column.
constexpr int kLineColumnCount = 26;

// One line of the file, converted, in the order of kLineColumns.
using LineValues = QVariantList;

LineValues convertLine(const std::vector<std::string_view> &fl, const QString &data, qint64 &total)
{
    // The sum is checked and added to the total first, so a bad sum aborts the line before any
    // other field is read.
    const double sum = money(fl[Summ], "сумма");
    addToTotal(total, sum, fl[Summ]);
    std::string manufacturer(fl[Manufacturer]);
    // Apostrophes are removed from the manufacturer only; every other text field is kept
    // unchanged.
    manufacturer.erase(std::remove(manufacturer.begin(), manufacturer.end(), '\''), manufacturer.end());
    LineValues v;
    v.reserve(kLineColumnCount);
    // Values are appended in kLineColumns order, and sameAsStored compares them by position.
    // Quantity, jnvl and the VAT rate are ints, prices are doubles, and an empty optional price is
    // null.
    v << qtext(fl[Doc]) << qtext(fl[Code]) << data << qtext(fl[Name]) << QString::fromStdString(manufacturer)
      << money(fl[Price], "цена") << whole(fl[Quantity], "количество") << sum << dateText(fl[Expiration])
      << qtext(fl[Ean]) << qtext(fl[Serial]) << qtext(fl[Certificate])
      << optionalMoney(fl[GosPrice], "цена реестра")
      // Only "1" marks a vital drug; " 1" does not.
      << (fl[Jnvl] == "1" ? 1 : 0) << optionalMoney(fl[PriceManufacturerNds], "цена производителя с НДС")
      << optionalMoney(fl[PriceManufacturer], "цена производителя без НДС")
      << optionalMoney(fl[PriceProducer], "цена поставщика без НДС")
      << (trimmed(fl[Nds]).empty() ? QVariant() : QVariant(whole(fl[Nds], "ставка НДС")))
      << vatAmount(fl[Nds10], "НДС 10%") << vatAmount(fl[SumWithNds10], "сумма по ставке 10%")
      << vatAmount(fl[Nds18], "НДС по основной ставке") << vatAmount(fl[SumWithNds18], "сумма по основной ставке")
      << vatAmount(fl[Summ0], "сумма без НДС") << qtext(fl[Gtd]) << qtext(fl[Producer]) << qtext(fl[Country]);
    return v;
}

// The list row's columns, and the values of the incoming invoice (from its
// last line) in that order.
const char *const kHeaderColumns = "filial, doc, data, quantity, summ, contract, DateContract,\n"
                                   " DateOfShipment, PayTime, producer";

// lines are kept in file order; header holds the values in kHeaderColumns order.
struct IncomingInvoice {
    QString doc, data;
    std::vector<LineValues> lines;
    QVariantList header;
};

// Dispatches on the variant's type so the database receives typed values; anything not double, int
// or int64 is bound as text.
void bindValue(BulkInsert &insert, int index, const QVariant &v)
{
    if (v.isNull())
        insert.bindNull(index);
    else if (v.typeId() == QMetaType::Double)
        insert.bind(index, v.toDouble());
    else if (v.typeId() == QMetaType::Int)
        insert.bind(index, v.toInt());
    else if (v.typeId() == QMetaType::LongLong)
        insert.bindInt64(index, v.toLongLong());
    else
        insert.bind(index, v.toString());
}

// Null equals only null. A numeric incoming value is compared with the stored one as a double, so
// a stored 5 equals an incoming 5.0, and a stored value that does not convert counts as different.
// Every other value is compared as text.
bool sameValue(const QVariant &stored, const QVariant &incoming)
{
    if (incoming.isNull() || stored.isNull())
        return incoming.isNull() && stored.isNull();
    switch (incoming.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        const double d = stored.toDouble(&ok);
        return ok && d == incoming.toDouble();
    }
    default:
        return stored.toString() == incoming.toString();
    }
}

// Reads columns by position, so the SELECT list must be in the order of values; both sides use the
// same column constants.
bool sameRow(const QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < int(values.size()); ++i)
        if (!sameValue(q.value(i), values[i]))
            return false;
    return true;
}

// The stored invoice of the same number: the same supplier, header and lines
// (the price-tag counts set since do not count).
bool sameAsStored(Database &db, const IncomingInvoice &in)
{
    const QVariantMap p{{QStringLiteral("doc"), in.doc}};
    QSqlQuery head =
        db.exec(QStringLiteral("SELECT %1 FROM BillList WHERE doc = :doc").arg(QLatin1String(kHeaderColumns)), p);
    // The header must match exactly one BillList row; a second row with the same doc counts as
    // different.
    if (!head.next() || !sameRow(head, in.header) || head.next())
        return false;
    QSqlQuery lines = db.exec(
        QStringLiteral("SELECT %1 FROM Bills WHERE doc = :doc ORDER BY nline").arg(QLatin1String(kLineColumns)), p);
    size_t n = 0;
    // Stored lines come in nline order, which is the file order store numbered them by. A longer
    // stored list fails inside the loop, and a shorter one fails the final count.
    for (; lines.next(); ++n)
        if (n >= in.lines.size() || !sameRow(lines, in.lines[n]))
            return false;
    return n == in.lines.size();
}

bool isStored(Database &db, const QString &doc)
{
    const QVariantMap p{{QStringLiteral("doc"), doc}};
    // A row in either table counts as stored, so a partial copy still goes through comparison and
    // replacement.
    return db.scalar(QStringLiteral("SELECT 1 FROM BillList WHERE doc = :doc"), p).isValid()
           || db.scalar(QStringLiteral("SELECT 1 FROM Bills WHERE doc = :doc"), p).isValid();
}

bool isPriced(Database &db, const QString &doc)
{
    // Priced means any pricing row of the doc with a price or a percent set.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM margin WHERE doc = :doc AND (price IS NOT NULL OR percent IS NOT NULL)"),
                {{QStringLiteral("doc"), doc}})
        .isValid();
}

QString storedDate(Database &db, const IncomingInvoice &in)
{
    const QString iso =
        db.scalar(QStringLiteral("SELECT data FROM BillList WHERE doc = :doc"), {{QStringLiteral("doc"), in.doc}})
            .toString();
    // Falls back to the incoming date when the stored one is empty; text that does not parse as
    // ISO is shown as stored.
    const QDate d = QDate::fromString(iso.isEmpty() ? in.data : iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

void removeEarlierCopy(Database &db, const QString &doc)
{
    const QVariantMap p{{QStringLiteral("doc"), doc}};
    // Runs inside store's transaction, so the old rows go only if the new ones are committed.
    db.exec(QStringLiteral("delete FROM Bills WHERE doc = :doc"), p);
    db.exec(QStringLiteral("delete FROM BillList WHERE doc = :doc"), p);
    db.exec(QStringLiteral("delete FROM margin WHERE doc = :doc"), p);
}

// Lines are numbered 1..n in the order of the file; the pricing row of a
// line carries its number.
void store(Database &db, const IncomingInvoice &in)
{
    removeEarlierCopy(db, in.doc);
    QString marks;
    // Produces 26 "?, " marks; the template then adds "1, ?", so cennik_counts is always 1 and
    // nline is parameter 27.
    for (int i = 0; i < kLineColumnCount; ++i)
        marks += QStringLiteral("?, ");
    BulkInsert bills(db, QStringLiteral("INSERT INTO Bills (%1, cennik_counts, nline)\nVALUES (%2 1, ?)")
                             .arg(QLatin1String(kLineColumns), marks));
    BulkInsert margin(db, QStringLiteral("INSERT INTO margin (doc, code, nline)\nVALUES (?, ?, ?)"));
    int nline = 0;
    for (const LineValues &line : in.lines) {
        ++nline;
        for (int i = 0; i < kLineColumnCount; ++i)
            bindValue(bills, i + 1, line[i]);
        bills.bind(kLineColumnCount + 1, nline);
        bills.exec();
        // Each pricing row starts with the line's doc and code (values 0 and 1) and its number,
        // leaving the other margin columns to their defaults.
        bindValue(margin, 1, line[0]);
        bindValue(margin, 2, line[1]);
        margin.bind(3, nline);
        margin.exec();
    }
    // The ten marks match the ten names in kHeaderColumns and the ten header values.
    BulkInsert list(db, QStringLiteral("INSERT INTO BillList (%1)\n VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(QLatin1String(kHeaderColumns)));
    for (int i = 0; i < int(in.header.size()); ++i)
        bindValue(list, i + 1, in.header[i]);
    list.exec();
}

}  // namespace

// Rounds half to even. For example, 25000 (2.5 rubles) gives 2, 35000 gives 4 and 25001 gives 3.
// For -25000, C++ division gives q = -2 and r = -5000; the correction makes them -3 and 5000, and
// since -3 is odd the result is -2.
qint64 WholeRublesHalfEven(qint64 tenThousandths)
{
    constexpr qint64 unit = 10000;
    qint64 q = tenThousandths / unit;
    qint64 r = tenThousandths % unit;
    if (r < 0) {
        r += unit;
        --q;
    }
    if (r > unit / 2 || (r == unit / 2 && (q % 2 != 0)))
        ++q;
    return q;
}

ImportedInvoice ImportInvoiceFile(Database &db, const QString &path, Interaction &ui)
{
    const QString file = QFileInfo(path).fileName();
    QFile f(path);
    // Failing to open throws before the progress bar is touched.
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл накладной %1: %2").arg(file, f.errorString()));
    // The whole file is converted to UTF-8 at once; every string_view below points into content,
    // which lives until the function returns.
    const QByteArray content = text::toUtf8(f.readAll(), Encoding::Windows1251);
    f.close();
    const std::vector<std::string_view> lines =
        text::splitLines(std::string_view(content.constData(), size_t(content.size())));

    // The progress bar moves only outside the transaction: a repaint lets
    // queued calls run, and none of them may write inside this one.
    const int progressMax = std::max(0, int(lines.size()) - 1);
    // progressMax is the line count less one, floored at 0, so an empty file gives 0.
    ui.setProgress(progressMax, 0);

    // The whole file is read and checked before anything is written.
    std::vector<std::string_view> fl;
    fl.reserve(40);
    std::vector<std::string_view> last;
    IncomingInvoice in;
    in.lines.reserve(lines.size());
    qint64 total = 0;  // 1/10000 ruble
    size_t lineIndex = 0;
    try {
        for (lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
            const std::string_view line = lines[lineIndex];
            // Blank lines are skipped but still counted, so the line number in an error matches
            // the file.
            if (trimmed(line).empty())
                continue;
            SplitFields(line, '\t', fl);
            if (fl.size() < kFieldCount)
                throw BadLine(QStringLiteral("полей %1 вместо %2").arg(fl.size()).arg(kFieldCount));
            if (trimmed(fl[Doc]).empty())
                throw BadLine(QStringLiteral("нет номера накладной"));
            // One file, one invoice: a second number would leave lines that
            // belong to no listed invoice.
            if (!last.empty() && fl[Doc] != last[Doc])
                throw BadLine(
                    QStringLiteral("в файле две накладные, № %1 и № %2").arg(qtext(last[Doc]), qtext(fl[Doc])));
            const auto date = isoDate(fl[Data]);
            if (!date)
                throw BadLine(QStringLiteral("дата накладной «%1» не дата").arg(shown(fl[Data])));
            // Reassigned on every line, so each Bills row keeps its own line's date, while the
            // header takes the last line's date.
            in.data = QString::fromStdString(*date);
            in.lines.push_back(convertLine(fl, in.data, total));
            // The views copied here stay valid because content outlives the loop.
            last = fl;
        }
    } catch (const BadLine &e) {
        throw AppError(QStringLiteral("Ошибка в накладной %1, строка %2: %3. Накладная не загружена.")
                           .arg(file)
                           .arg(lineIndex + 1)
                           .arg(e.what_));
    }
    // Reached when the file holds only blank lines.
    if (in.lines.empty())
        throw AppError(QStringLiteral("Ошибка в накладной %1: файл пуст. Накладная не загружена.").arg(file));

    // The header as the last line gives it.
    ImportedInvoice out;
    in.doc = out.doc = qtext(last[Doc]);
    out.lines = int(in.lines.size());
    // For example, a total of 1234550 (123.455 rubles) gives 123, since the remainder 4550 is
    // below 5000.
    out.summ = WholeRublesHalfEven(total);
    // Same order as kHeaderColumns. quantity is the number of lines, not a sum of quantities, and
    // summ holds whole rubles as a 64-bit integer.
    in.header = {qtext(last[Filial]),
                 in.doc,
                 in.data,
                 out.lines,
                 out.summ,
                 qtext(last[Contract]),
                 dateText(last[DateContract]),
                 dateText(last[DateOfShipment]),
                 qtext(last[PayTime]),
                 qtext(last[Producer])};

    // The same invoice fetched again keeps its pricing; a changed one
    // replaces a priced copy only when the user agrees.
    if (isStored(db, in.doc)) {
        if (sameAsStored(db, in)) {
            // An identical invoice writes nothing and keeps its pricing rows.
            out.outcome = ImportOutcome::AlreadyLoaded;
            ui.setProgress(progressMax, progressMax);
            return out;
        }
        // A changed copy that is not yet priced is replaced without asking.
        if (isPriced(db, in.doc)
            && !ui.askYesNo(QStringLiteral("Накладная № %1 от %2 уже загружена и расценена. Заменить?")
                                .arg(in.doc, storedDate(db, in)))) {
            out.outcome = ImportOutcome::KeptStored;
            ui.setProgress(progressMax, progressMax);
            return out;
        }
    }
    try {
        Database::Transaction tx(db);
        store(db, in);
        tx.commit();
    } catch (const AppError &e) {
        // An AppError from the delete or the inserts is rethrown with the file name; nothing past
        // tx.commit() has run.
        throw AppError(QStringLiteral("Ошибка записи накладной %1: %2").arg(file, e.message()));
    }
    ui.setProgress(progressMax, progressMax);
    return out;
}

}  // namespace invoices
