#include "PriceRows.h"

#include "core/AppError.h"
#include "db/Database.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace price {

namespace {

// The handle under Qt's connection: rows are read straight from the engine,
// text as UTF-16 into the buffer, with no per-cell allocation.
sqlite3 *engineOf(Database &db)
{
    const QVariant handle = db.handle().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("База данных открыта не через SQLite"));
    return *static_cast<sqlite3 *const *>(handle.data());
}

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

PriceRows PriceRows::load(Database &db, bool withPharmacyPrice, const QString &groupClause)
{
    sqlite3 *engine = engineOf(db);
    const QString sql = selectStatement(withPharmacyPrice, groupClause);
    Statement st;
    if (sqlite3_prepare16_v2(engine, sql.utf16(), int(sql.size() * 2), &st.stmt, nullptr) != SQLITE_OK)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(engine)) + QLatin1Char('\n') + sql);

    PriceRows rows;
    rows.m_withPharmacyPrice = withPharmacyPrice;
    const int columns = sqlite3_column_count(st.stmt);
    for (int i = 0; i < columns; ++i)
        rows.m_columnNames << QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(st.stmt, i)));

    // Query column of each field, -1 for the one the variant lacks.
    const QList<Field> fields = columnFields(withPharmacyPrice);
    int columnOf[FieldCount];
    std::fill(std::begin(columnOf), std::end(columnOf), -1);
    for (qsizetype i = 0; i < fields.size(); ++i)
        columnOf[fields[i]] = int(i);

    // Sized once from the table's row count and the first rows' length, so
    // the buffer is not copied over and over as it grows.
    const qsizetype expected = db.scalar(QStringLiteral("SELECT count(*) FROM price")).toLongLong();
    rows.m_ends.reserve(size_t(expected) * kSlots);
    rows.m_text.reserve(1 << 16);
    constexpr qsizetype kSample = 256;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        if (rows.m_size == kSample && expected > kSample)
            rows.m_text.reserve(rows.m_text.size() / kSample * expected * 21 / 20);
        qsizetype nameBegin = 0, nameEnd = 0;
        for (int f = 0; f < FieldCount; ++f) {
            if (f == Name)
                nameBegin = rows.m_text.size();
            if (columnOf[f] >= 0) {
                const void *text = sqlite3_column_text16(st.stmt, columnOf[f]);
                const int bytes = sqlite3_column_bytes16(st.stmt, columnOf[f]);
                if (text)
                    rows.m_text.append(reinterpret_cast<const QChar *>(text), bytes / 2);
            }
            if (f == Name)
                nameEnd = rows.m_text.size();
            rows.m_ends.push_back(quint32(rows.m_text.size()));
        }
        // The folded name: the name again, case-folded in place.
        rows.m_text.append(QStringView(rows.m_text).mid(nameBegin, nameEnd - nameBegin).toString().toCaseFolded());
        rows.m_ends.push_back(quint32(rows.m_text.size()));
        ++rows.m_size;
    }
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(engine)) + QLatin1Char('\n') + sql);
    // Give back a reserve that turned out too big (a narrow group filter).
    if (rows.m_text.capacity() > rows.m_text.size() * 11 / 10 + 4096)
        rows.m_text.squeeze();
    if (rows.m_ends.capacity() > rows.m_ends.size() * 11 / 10 + 4096)
        rows.m_ends.shrink_to_fit();
    return rows;
}

size_t PriceRows::memoryBytes() const
{
    return size_t(m_text.capacity()) * sizeof(QChar) + m_ends.capacity() * sizeof(quint32);
}

}  // namespace price
