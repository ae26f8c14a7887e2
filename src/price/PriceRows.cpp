#include "PriceRows.h"

#include "CaseFold.h"
#include "core/AppError.h"
#include "db/Database.h"

#include <QSqlDriver>
#include <cstring>
#include <sqlite3.h>

namespace price {

namespace {

// The handle under Qt's connection: rows are read straight from the engine
// into the blocks, with no per-cell allocation.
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

// Whether the main database stores its text as UTF-8 (as Qt creates it):
// only then is the stored text taken as bytes and decoded here.
bool storesUtf8(sqlite3 *engine)
{
    Statement st;
    if (sqlite3_prepare_v2(engine, "PRAGMA encoding", -1, &st.stmt, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_step(st.stmt) != SQLITE_ROW)
        return false;
    const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0));
    return name && qstrcmp(name, "UTF-8") == 0;
}

// Decodes well-formed UTF-8 into `d` (room for `n` units needed) and returns
// the units written; -1 on anything else (a broken sequence, an overlong
// form, a surrogate, U+FFFE or U+FFFF), for which the engine's own
// conversion has its particular answers: the caller lets the engine convert.
qsizetype decodeUtf8(const unsigned char *s, size_t n, char16_t *d)
{
    char16_t *const start = d;
    const unsigned char *const end = s + n;
    while (s < end) {
        const unsigned c = *s;
        if (c < 0x80) {
            *d++ = char16_t(c);
            ++s;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (end - s < 2 || (s[1] & 0xC0) != 0x80)
                return -1;
            *d++ = char16_t(((c & 0x1F) << 6) | (s[1] & 0x3Fu));
            s += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (end - s < 3 || (s[1] & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80)
                return -1;
            const unsigned u = ((c & 0x0F) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE)
                return -1;
            *d++ = char16_t(u);
            s += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (end - s < 4 || (s[1] & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80 || (s[3] & 0xC0) != 0x80)
                return -1;
            const unsigned u = ((c & 0x07) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
            if (u < 0x10000 || u > 0x10FFFF)
                return -1;
            *d++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            s += 4;
        } else {
            return -1;
        }
    }
    return d - start;
}

}  // namespace

// Writes rows into the blocks and their records into the pages. A row that
// outgrows its block moves, with what it has so far, to a new block.
class PriceRows::Loader {
public:
    explicit Loader(PriceRows &rows) : m_rows(rows) {}

    void beginRow()
    {
        if (m_rows.m_blocks.empty())
            newBlock(kBlockUnits);
        if (m_rows.m_records.empty() || m_rows.m_records.back().room() == 0) {
            GrowBuffer<quint32> page;
            page.reserveExactly(kPageRows * kRecord);
            m_rows.m_records.push_back(std::move(page));
        }
        m_record[0] = quint32(m_rows.m_blocks.size() - 1);
        m_record[1] = quint32(block().size());
        m_slot = 0;
    }
    // Room for `n` more units of the current row.
    char16_t *room(size_t n)
    {
        GrowBuffer<char16_t> &b = block();
        if (b.room() >= n)
            return b.data() + b.size();
        const size_t rowStart = m_record[1];
        if (rowStart == 0)
            return b.reserveMore(n);  // the row has the block to itself: the block grows
        const size_t sofar = b.size() - rowStart;
        GrowBuffer<char16_t> &moved = newBlock(std::max(kBlockUnits, sofar + n));
        GrowBuffer<char16_t> &old = m_rows.m_blocks[m_rows.m_blocks.size() - 2];
        std::copy_n(old.data() + rowStart, sofar, moved.data());
        moved.commit(sofar);
        old.truncate(rowStart);
        old.shrinkToFit();
        m_record[0] = quint32(m_rows.m_blocks.size() - 1);
        for (int i = 1; i < 2 + m_slot; ++i)
            m_record[i] -= quint32(rowStart);
        return moved.data() + sofar;
    }
    void commit(size_t n) { block().commit(n); }
    void endSlot() { m_record[2 + m_slot++] = quint32(block().size()); }
    // A finished slot of the current row.
    const char16_t *slotText(int s) { return block().data() + m_record[1 + s]; }
    size_t slotLength(int s) const { return m_record[2 + s] - m_record[1 + s]; }
    void endRow()
    {
        // The record keeps the block and the row's start; the slot ends go
        // in 16 bits each, counted from the start (a row longer than that is
        // cut for the grid; the database keeps it whole).
        GrowBuffer<quint32> &page = m_rows.m_records.back();
        quint32 *out = page.data() + page.size();
        out[0] = m_record[0];
        out[1] = m_record[1];
        auto *ends = reinterpret_cast<unsigned char *>(out + 2);
        for (int s = 0; s < kSlots; ++s) {
            const auto end = quint16(std::min<quint32>(m_record[2 + s] - m_record[1], 0xFFFF));
            std::memcpy(ends + 2 * s, &end, sizeof end);
        }
        page.commit(kRecord);
        ++m_rows.m_size;
    }
    void finish()
    {
        if (!m_rows.m_blocks.empty())
            block().shrinkToFit();
        if (!m_rows.m_records.empty())
            m_rows.m_records.back().shrinkToFit();
    }

private:
    // 1 M units (2 MB) a block: a few dozen blocks for a whole price list.
    static constexpr size_t kBlockUnits = size_t(1) << 20;

    GrowBuffer<char16_t> &block() { return m_rows.m_blocks.back(); }
    GrowBuffer<char16_t> &newBlock(size_t units)
    {
        GrowBuffer<char16_t> b;
        b.reserveExactly(units);
        m_rows.m_blocks.push_back(std::move(b));
        return m_rows.m_blocks.back();
    }

    PriceRows &m_rows;
    // The row being read: its block, its start and where each slot ends there.
    quint32 m_record[kSlots + 2] = {};
    int m_slot = 0;
};

namespace {

// Appends a cell as the engine's own UTF-16 conversion gives it. The cell is
// read as a value: one call into the engine's statement, not three.
template <typename Out> void appendCell(Out &out, sqlite3_stmt *stmt, int column, bool utf8)
{
    sqlite3_value *value = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER: {
        // Formatted here: the engine would allocate a string for each (the
        // vital-drug flag of every row is one).
        const sqlite3_int64 v = sqlite3_value_int64(value);
        sqlite3_uint64 m = v < 0 ? 0 - sqlite3_uint64(v) : sqlite3_uint64(v);
        char16_t digits[24];
        int n = 0;
        do {
            digits[n++] = char16_t(u'0' + m % 10);
            m /= 10;
        } while (m);
        if (v < 0)
            digits[n++] = u'-';
        char16_t *d = out.room(size_t(n));
        for (int i = 0; i < n; ++i)
            d[i] = digits[n - 1 - i];
        out.commit(size_t(n));
        return;
    }
    case SQLITE_TEXT:
        if (utf8) {
            const unsigned char *text = sqlite3_value_text(value);
            const size_t bytes = size_t(sqlite3_value_bytes(value));
            if (!text)
                return;
            const qsizetype units = decodeUtf8(text, bytes, out.room(bytes));
            if (units >= 0) {
                out.commit(size_t(units));
                return;
            }
        }
        break;
    default:
        break;
    }
    const void *text = sqlite3_column_text16(stmt, column);
    const size_t units = size_t(sqlite3_column_bytes16(stmt, column)) / 2;
    if (text && units) {
        std::copy_n(static_cast<const char16_t *>(text), units, out.room(units));
        out.commit(units);
    }
}

// Appends the case-folded copy of a slot of the current row.
template <typename Out> void appendFolded(Out &out, int slot)
{
    const size_t n = out.slotLength(slot);
    char16_t *d = out.room(n);  // may move the row: the text is looked up after
    const char16_t *name = out.slotText(slot);
    for (size_t i = 0; i < n; ++i) {
        const int f = foldedUnit(name[i]);
        if (f < 0) {
            // A character folding to several, or one beyond the BMP.
            const QString folded = QStringView(name, qsizetype(n)).toString().toCaseFolded();
            const size_t units = size_t(folded.size());
            std::copy_n(reinterpret_cast<const char16_t *>(folded.utf16()), units, out.room(units));
            out.commit(units);
            return;
        }
        d[i] = char16_t(f);
    }
    out.commit(n);
}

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

    const bool utf8 = storesUtf8(engine);
    // The values taken from the statement are unprotected ones: they are read
    // under the connection's lock (none when Qt opened the connection without
    // one, and then this costs nothing).
    struct Lock {
        sqlite3_mutex *mutex;
        ~Lock() { sqlite3_mutex_leave(mutex); }
    } lock{sqlite3_db_mutex(engine)};
    sqlite3_mutex_enter(lock.mutex);
    Loader out(rows);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        out.beginRow();
        for (int f = 0; f < FieldCount; ++f) {
            if (columnOf[f] >= 0)
                appendCell(out, st.stmt, columnOf[f], utf8);
            out.endSlot();
        }
        appendFolded(out, Name);
        out.endSlot();
        out.endRow();
    }
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(engine)) + QLatin1Char('\n') + sql);
    out.finish();
    return rows;
}

size_t PriceRows::memoryBytes() const
{
    size_t bytes = 0;
    for (const GrowBuffer<char16_t> &b : m_blocks)
        bytes += b.capacity() * sizeof(char16_t);
    for (const GrowBuffer<quint32> &page : m_records)
        bytes += page.capacity() * sizeof(quint32);
    return bytes;
}

}  // namespace price
