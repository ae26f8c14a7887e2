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
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace invoices {
namespace {

constexpr size_t kFieldCount = 31;

enum Field : size_t {
    Doc = 0, Code, Data, Name, Manufacturer, Price, Quantity, Summ, Expiration, Ean, Serial, Certificate, GosPrice,
    Jnvl, PriceManufacturerNds, PriceManufacturer, PriceProducer, Nds, Nds10, SumWithNds10, Nds18, SumWithNds18,
    Summ0, Gtd, Contract, DateContract, DateOfShipment, PayTime, Producer, Filial, Country
};

std::string_view trimmed(std::string_view f)
{
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t'))
        f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
        f.remove_suffix(1);
    return f;
}

QString shown(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(std::min<size_t>(s.size(), 120)));
}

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
        if (p2 == std::string_view::npos || p1 < 1 || p1 > 2 || p2 - p1 < 2 || p2 - p1 > 3 || t.size() - p2 != 5)
            return std::nullopt;
        d = digits(t, 0, p1);
        m = digits(t, p1 + 1, p2 - p1 - 1);
        y = digits(t, p2 + 1, 4);
    }
    if (d < 0 || m < 0 || y < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return std::string(buf);
}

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
    const double units = std::round(sum * 10000);
    if (!(std::fabs(units) < 9.0e18) || __builtin_add_overflow(total, qint64(units), &total))
        throw BadLine(QStringLiteral("сумма «%1» слишком велика").arg(shown(field)));
}

// Optional prices: an empty field is no value.
void bindOptionalNumber(BulkInsert &insert, int index, std::string_view field, const char *what)
{
    if (trimmed(field).empty())
        insert.bindNull(index);
    else
        insert.bind(index, number(field, what));
}

// VAT amounts: a single blank (or nothing) means none, stored as 0.
void bindVatAmount(BulkInsert &insert, int index, std::string_view field, const char *what)
{
    insert.bind(index, trimmed(field).empty() ? 0.0 : number(field, what));
}

// Expiry, contract and shipment dates: ISO when they are dates, else as written.
void bindDateText(BulkInsert &insert, int index, std::string_view field, std::string &storage)
{
    if (const auto iso = isoDate(field))
        storage = *iso;
    else
        storage.assign(field);
    insert.bindUtf8(index, storage.data(), int(storage.size()));
}

void bindText(BulkInsert &insert, int index, std::string_view field)
{
    insert.bindUtf8(index, field.data(), int(field.size()));
}

const char *const kBillsInsert =
    "INSERT INTO Bills (doc, code, data, name, manufacturer, price, quantity, summ,\n"
    " ExpirationDate, ean, serial, certificate, gosprice,\n"
    " jnvl, PriceManufacturerNDS, PriceManufacturer, PriceProducer, nds, nds10,\n"
    " SumWithNDS10, nds18, SumWithNDS18, summ0, gtd, producer,cennik_counts,country) \n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)";

void removeEarlierCopy(Database &db, const QString &doc)
{
    const QVariantMap p{{QStringLiteral("doc"), doc}};
    db.exec(QStringLiteral("delete FROM Bills WHERE doc = :doc"), p);
    db.exec(QStringLiteral("delete FROM BillList WHERE doc = :doc"), p);
    db.exec(QStringLiteral("delete FROM margin WHERE doc = :doc"), p);
}

}  // namespace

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
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл накладной %1: %2").arg(file, f.errorString()));
    const QByteArray content = text::toUtf8(f.readAll(), Encoding::Windows1251);
    f.close();
    const std::vector<std::string_view> lines =
        text::splitLines(std::string_view(content.constData(), size_t(content.size())));

    // The progress bar moves only outside the transaction: a repaint lets
    // queued calls run, and none of them may write inside this one.
    const int progressMax = std::max(0, int(lines.size()) - 1);
    ui.setProgress(progressMax, 0);

    Database::Transaction tx(db);
    BulkInsert bills(db, QString::fromLatin1(kBillsInsert));
    BulkInsert margin(db, QStringLiteral("INSERT INTO margin (doc, code)\nVALUES (?, ?)"));
    std::vector<std::string_view> fl;
    fl.reserve(40);
    std::vector<std::string_view> last;
    std::set<std::string, std::less<>> docs;
    std::string manufacturer, data, expiration;
    ImportedInvoice out;
    qint64 total = 0;  // 1/10000 ruble
    size_t lineIndex = 0;
    try {
        for (lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
            const std::string_view line = lines[lineIndex];
            if (trimmed(line).empty())
                continue;
            SplitFields(line, '\t', fl);
            if (fl.size() < kFieldCount)
                throw BadLine(QStringLiteral("полей %1 вместо %2").arg(fl.size()).arg(kFieldCount));
            if (trimmed(fl[Doc]).empty())
                throw BadLine(QStringLiteral("нет номера накладной"));
            const auto date = isoDate(fl[Data]);
            if (!date)
                throw BadLine(QStringLiteral("дата накладной «%1» не дата").arg(shown(fl[Data])));
            data = *date;
            if (docs.find(fl[Doc]) == docs.end()) {
                docs.emplace(fl[Doc]);
                removeEarlierCopy(db, QString::fromUtf8(fl[Doc].data(), qsizetype(fl[Doc].size())));
            }
            const double sum = number(fl[Summ], "сумма");
            addToTotal(total, sum, fl[Summ]);
            manufacturer.assign(fl[Manufacturer]);
            manufacturer.erase(std::remove(manufacturer.begin(), manufacturer.end(), '\''), manufacturer.end());

            bindText(bills, 1, fl[Doc]);
            bindText(bills, 2, fl[Code]);
            bills.bindUtf8(3, data.data(), int(data.size()));
            bindText(bills, 4, fl[Name]);
            bills.bindUtf8(5, manufacturer.data(), int(manufacturer.size()));
            bills.bind(6, number(fl[Price], "цена"));
            bills.bind(7, whole(fl[Quantity], "количество"));
            bills.bind(8, sum);
            bindDateText(bills, 9, fl[Expiration], expiration);
            bindText(bills, 10, fl[Ean]);
            bindText(bills, 11, fl[Serial]);
            bindText(bills, 12, fl[Certificate]);
            bindOptionalNumber(bills, 13, fl[GosPrice], "цена реестра");
            bills.bind(14, trimmed(fl[Jnvl]) == "1" ? 1 : 0);
            bindOptionalNumber(bills, 15, fl[PriceManufacturerNds], "цена производителя с НДС");
            bindOptionalNumber(bills, 16, fl[PriceManufacturer], "цена производителя без НДС");
            bindOptionalNumber(bills, 17, fl[PriceProducer], "цена поставщика без НДС");
            if (trimmed(fl[Nds]).empty())
                bills.bindNull(18);
            else
                bills.bind(18, whole(fl[Nds], "ставка НДС"));
            bindVatAmount(bills, 19, fl[Nds10], "НДС 10%");
            bindVatAmount(bills, 20, fl[SumWithNds10], "сумма по ставке 10%");
            bindVatAmount(bills, 21, fl[Nds18], "НДС по основной ставке");
            bindVatAmount(bills, 22, fl[SumWithNds18], "сумма по основной ставке");
            bindVatAmount(bills, 23, fl[Summ0], "сумма без НДС");
            bindText(bills, 24, fl[Gtd]);
            bindText(bills, 25, fl[Producer]);
            bindText(bills, 26, fl[Country]);
            bills.exec();
            bindText(margin, 1, fl[Doc]);
            bindText(margin, 2, fl[Code]);
            margin.exec();

            last = fl;
            ++out.lines;
        }
    } catch (const BadLine &e) {
        throw AppError(QStringLiteral("Ошибка в накладной %1, строка %2: %3. Накладная не загружена.")
                           .arg(file)
                           .arg(lineIndex + 1)
                           .arg(e.what_));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Ошибка записи накладной %1, строка %2: %3")
                           .arg(file)
                           .arg(lineIndex + 1)
                           .arg(e.message()));
    }
    if (out.lines == 0)
        throw AppError(QStringLiteral("Ошибка в накладной %1: файл пуст. Накладная не загружена.").arg(file));

    // The header as the last line gives it.
    out.doc = QString::fromUtf8(last[Doc].data(), qsizetype(last[Doc].size()));
    out.summ = WholeRublesHalfEven(total);
    auto text = [&last](size_t i) { return QString::fromUtf8(last[i].data(), qsizetype(last[i].size())); };
    auto dateText = [&last](size_t i) {
        const auto iso = isoDate(last[i]);
        return iso ? QString::fromStdString(*iso) : QString::fromUtf8(last[i].data(), qsizetype(last[i].size()));
    };
    db.exec(QStringLiteral("INSERT INTO BillList (filial, doc, data, quantity, summ, contract, DateContract,\n"
                           " DateOfShipment, PayTime, producer)\n"
                           " VALUES (:filial, :doc, :data, :quantity, :summ, :contract, :DateContract,\n"
                           " :DateOfShipment, :PayTime, :producer)"),
            {{QStringLiteral("filial"), text(Filial)},
             {QStringLiteral("doc"), out.doc},
             {QStringLiteral("data"), QString::fromStdString(data)},
             {QStringLiteral("quantity"), out.lines},
             {QStringLiteral("summ"), out.summ},
             {QStringLiteral("contract"), text(Contract)},
             {QStringLiteral("DateContract"), dateText(DateContract)},
             {QStringLiteral("DateOfShipment"), dateText(DateOfShipment)},
             {QStringLiteral("PayTime"), text(PayTime)},
             {QStringLiteral("producer"), text(Producer)}});
    tx.commit();
    ui.setProgress(progressMax, progressMax);
    return out;
}

}  // namespace invoices
