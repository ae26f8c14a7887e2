/*
 * Imports a distributor's semicolon-separated price file into table price and works out the prices
 * of each line. The file is read whole, decoded from Windows-1251 and split into lines. Each
 * non-blank line must have at least 17 fields. pricesOf turns the price field into the base,
 * discounted and optional retail prices, and the other fields are bound to one reused insert
 * statement. The table is dropped and recreated inside one transaction, and the first bad line
 * aborts the import.
 */
#include "PriceFileImport.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/BulkInsert.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SplitFields.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>
#include <cmath>

namespace price {
namespace {

constexpr int kFieldCount = 17;

std::string_view trimmed(std::string_view f)
{
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t'))
        f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
        f.remove_suffix(1);
    return f;
}

// `lower` must already be lower case; only `a` is folded, byte by byte, so only ASCII letters
// compare without regard to case.
bool equalsAsciiNoCase(std::string_view a, std::string_view lower)
{
    if (a.size() != lower.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(a[i]))) != lower[i])
            return false;
    return true;
}

// The vital-drug flag as distributors write it.
bool isTrue(std::string_view flag)
{
    const std::string_view f = trimmed(flag);
    return f == "1" || equalsAsciiNoCase(f, "true") || equalsAsciiNoCase(f, "t") || f == "да" || f == "Да" || f == "ДА";
}

struct Prices {
    double pricebs = 0;
    std::string price;
    std::optional<std::string> inPharmacy;
};

// Example: "100" with discount 5 gives pricebs 100 and price 105; with margin 20 the retail price
// is 105 + 21 = 126, and 126.4 would round up to 127. A field that is not a number gives nothing.
std::optional<Prices> pricesOf(std::string_view field, double discount, double pharmacyMargin)
{
    const auto number = num::parse(field);
    if (!number)
        return std::nullopt;
    Prices p;
    p.pricebs = *number;
    p.price = num::fixed2Chars(*number + *number * discount / 100);
    // The price as printed is what the pharmacy orders at and works from; a
    // number too large to print and read back (or infinite after the
    // discount) is no price.
    const auto withDiscount = num::parse(p.price);
    if (!withDiscount)
        return std::nullopt;
    if (pharmacyMargin != -1) {
        // The retail price is worked out from the price as printed, as the
        // pharmacy sees it, then rounded up to whole roubles.
        const auto retail = num::parse(num::fixed2Chars(*withDiscount + *withDiscount * pharmacyMargin / 100));
        if (!retail)
            return std::nullopt;
        p.inPharmacy = num::fixed2Chars(RoundUpPrice(*retail));
    }
    return p;
}

QString text200(std::string_view s)
{
    // At most 400 bytes are decoded and 200 characters kept, so a very long line cannot swell the
    // error message.
    return QString::fromUtf8(s.data(), qsizetype(std::min<size_t>(s.size(), 400))).left(200);
}

QByteArray readPriceFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл прайс-листа %1: %2").arg(path, f.errorString()));
    return text::toUtf8(f.readAll(), Encoding::Windows1251);
}

}  // namespace

double RoundUpPrice(double value)
{
    // For a negative value the fraction is simply dropped: -1.5 gives -1.
    const double whole = std::trunc(value);
    return value - whole > 0 ? whole + 1 : whole;
}

std::optional<LinePrices> linePrices(const QString &priceField, double discount, double pharmacyMargin)
{
    // The field goes through UTF-8 so that the same pricesOf as the import computes the prices.
    const QByteArray field = priceField.toUtf8();
    const auto p = pricesOf(std::string_view(field.constData(), size_t(field.size())), discount, pharmacyMargin);
    if (!p)
        return std::nullopt;
    LinePrices out;
    out.pricebs = p->pricebs;
    out.price = QString::fromStdString(p->price);
    if (p->inPharmacy)
        out.inPharmacy = QString::fromStdString(*p->inPharmacy);
    return out;
}

int ImportPriceFile(Database &db, const QString &path, double discount, double pharmacyMargin, Interaction &ui)
{
    const QByteArray content = readPriceFile(path);
    const std::vector<std::string_view> lines =
        text::splitLines(std::string_view(content.constData(), size_t(content.size())));
    // The progress maximum is the last line index, and never below zero for an empty file.
    const int progressMax = std::max<int>(0, int(lines.size()) - 1);
    ui.setProgress(progressMax, 0);

    Database::Transaction tx(db);
    // The table is recreated from the shared schema, so each import starts from an empty table of
    // the current layout.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS price"));
    db.exec(schema::priceTableStatement());
    BulkInsert insert(db, QStringLiteral("INSERT INTO price (code, name, producer, price, ExpirationDate, pack, "
                                         "balance, prepacking, prn, jv, \"limit\", gr, pricebs, price_in_pharmacy, "
                                         "dag, dopinfo, stock, EAN, Cold) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Statement parameter -> field of the line; -1: computed below.
    static constexpr int kFieldOf[] = {1, 0, -1, -1, 3, 2, 5, 7, 8, -1, 10, 11, -1, -1, 12, 13, 14, 15, 16};

    std::vector<std::string_view> f;
    f.reserve(32);
    std::string producer;
    int imported = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (trimmed(line).empty())
            continue;  // a stray blank line carries no goods
        // Line numbers count blank lines too, so they match the line as it stands in the file.
        const int lineNo = int(i) + 1;
        SplitFields(line, ';', f);
        // Lines with more than 17 fields are accepted; the extra fields are not read.
        if (f.size() < size_t(kFieldCount))
            throw AppError(QStringLiteral("Ошибка в прайс-листе, строка %1: полей %2 вместо %3.\n%4")
                               .arg(lineNo)
                               .arg(f.size())
                               .arg(kFieldCount)
                               .arg(text200(line)));
        const auto prices = pricesOf(f[6], discount, pharmacyMargin);
        if (!prices)
            throw AppError(QStringLiteral("Ошибка в прайс-листе, строка %1: цена \"%2\" не является числом.\n%3")
                               .arg(lineNo)
                               .arg(text200(f[6]), text200(line)));
        // Fields copied straight through: parameter 1 takes field 1, parameter 2 takes field 0,
        // and so on per kFieldOf; parameters 3, 4, 10, 13 and 14 are bound below.
        for (int c = 0; c < int(std::size(kFieldOf)); ++c)
            if (kFieldOf[c] >= 0)
                insert.bindUtf8(c + 1, f[size_t(kFieldOf[c])].data(), int(f[size_t(kFieldOf[c])].size()));
        producer.assign(f[4]);
        // Single quotes are removed from the producer name before it is stored.
        producer.erase(std::remove(producer.begin(), producer.end(), '\''), producer.end());
        insert.bindUtf8(3, producer.data(), int(producer.size()));
        insert.bindUtf8(4, prices->price.data(), int(prices->price.size()));
        // jv is stored as 1 or 0 from the distributor's flag in field 9.
        insert.bind(10, isTrue(f[9]) ? 1 : 0);
        insert.bind(13, prices->pricebs);
        // The retail price is bound as NULL when no margin is set (pharmacyMargin -1).
        if (prices->inPharmacy)
            insert.bindUtf8(14, prices->inPharmacy->data(), int(prices->inPharmacy->size()));
        else
            insert.bindNull(14);
        try {
            insert.exec();
        } catch (const AppError &e) {
            throw AppError(QStringLiteral("Ошибка записи прайс-листа, строка %1: %2").arg(lineNo).arg(e.message()));
        }
        ++imported;
        // Progress is reported on every 2000th line index, including the first.
        if (i % 2000 == 0)
            ui.setProgress(progressMax, int(i));
    }
    tx.commit();
    ui.setProgress(progressMax, 0);
    return imported;
}

}  // namespace price
