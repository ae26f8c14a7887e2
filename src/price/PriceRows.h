#pragma once

#include "PriceQuery.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class Database;

namespace price {

// A growable array of a trivial type on malloc/realloc. Move-only.
template <typename T> class GrowBuffer {
public:
    GrowBuffer() = default;
    GrowBuffer(GrowBuffer &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    GrowBuffer &operator=(GrowBuffer &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    GrowBuffer(const GrowBuffer &) = delete;
    GrowBuffer &operator=(const GrowBuffer &) = delete;
    ~GrowBuffer() { std::free(m_data); }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    size_t room() const { return m_capacity - m_size; }
    const T &operator[](size_t i) const { return m_data[i]; }

    // Room for `n` more elements at the end; commit() the ones written.
    T *reserveMore(size_t n)
    {
        if (room() < n)
            reallocate(m_size + std::max(n, m_capacity / 2 + 1024));
        return m_data + m_size;
    }
    // Exactly `capacity` elements; only for a buffer still empty.
    void reserveExactly(size_t capacity) { reallocate(capacity); }
    void commit(size_t n) { m_size += n; }
    void push_back(T value)
    {
        *reserveMore(1) = value;
        ++m_size;
    }
    void truncate(size_t n) { m_size = std::min(n, m_size); }
    void shrinkToFit()
    {
        if (m_capacity > m_size && m_size > 0)
            reallocate(m_size);
    }

private:
    void reallocate(size_t capacity)
    {
        T *p = static_cast<T *>(std::realloc(static_cast<void *>(m_data), capacity * sizeof(T)));
        if (!p)
            throw std::bad_alloc();
        m_data = p;
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// The rows of one price query, held compactly: every cell's text lives in
// large blocks, addressed by offsets, with a case-folded copy of each name
// for the name filter and the type-ahead. A row never straddles two blocks,
// so loading never copies a block to grow it. 100 000 lines take a few tens
// of MB.
class PriceRows {
public:
    PriceRows() = default;

    // Runs the price query and reads every row. Throws AppError when the
    // statement fails (a price table of another layout, or none).
    static PriceRows load(Database &db, bool withPharmacyPrice, const QString &groupClause);

    qsizetype size() const { return m_size; }
    bool withPharmacyPrice() const { return m_withPharmacyPrice; }
    // The query's column titles (the aliases) in column order.
    const QStringList &columnNames() const { return m_columnNames; }

    QStringView text(qsizetype row, Field field) const { return slot(row, field); }
    QStringView foldedName(qsizetype row) const { return slot(row, FieldCount); }

    // Bytes held by the rows (buffers and offsets), for the benchmark.
    size_t memoryBytes() const;

private:
    class Loader;
    static constexpr int kSlots = FieldCount + 1;  // every field, then the folded name
    // A row's record, in 32-bit units: its block, where it starts there, then
    // where each slot ends, 16 bits each, counted from the start.
    static constexpr int kRecord = 2 + (kSlots + 1) / 2;
    // Records are kept in pages of a fixed number of rows, which never grow
    // by copying either.
    static constexpr int kPageShift = 12;
    static constexpr size_t kPageRows = size_t(1) << kPageShift;
    QStringView slot(qsizetype row, int s) const
    {
        const quint32 *record = m_records[size_t(row) >> kPageShift].data() + (size_t(row) & (kPageRows - 1)) * kRecord;
        const auto *ends = reinterpret_cast<const unsigned char *>(record + 2);
        quint16 end = 0;
        quint16 begin = 0;
        std::memcpy(&end, ends + 2 * s, sizeof end);
        if (s > 0)
            std::memcpy(&begin, ends + 2 * (s - 1), sizeof begin);
        return QStringView(m_blocks[record[0]].data() + record[1] + begin, qsizetype(end - begin));
    }

    std::vector<GrowBuffer<char16_t>> m_blocks;
    std::vector<GrowBuffer<quint32>> m_records;
    qsizetype m_size = 0;
    bool m_withPharmacyPrice = false;
    QStringList m_columnNames;
};

// A mark column (ДопИнфо, Холод, Акция) counts as empty only when it holds a
// single blank; any other text, the empty one included, sets it.
inline bool markSet(QStringView value)
{
    return value != u" ";
}

}  // namespace price
