#include "CompoundFile.h"

#include <QList>
#include <QtEndian>

namespace exporting {

namespace {

constexpr int kSector = 512;
constexpr int kEntriesPerFatSector = kSector / 4;
constexpr int kHeaderDifat = 109;
constexpr int kMinStandardStream = 4096;
// Readers disagree about a stream of exactly 4096 bytes (freexl looks for it
// in the mini stream), so short streams grow one sector beyond.
constexpr int kPaddedSmallStream = kMinStandardStream + kSector;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr quint32 kLastRegularSector = 0xFFFFFFF9;
constexpr int kDirectoryEntry = 128;
constexpr int kMiniSectorShift = 6;

void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// One 128-byte directory entry.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    if (type != 0) {
        const QString n = name.left(31);
        for (int i = 0; i < n.size(); ++i)
            put16(e, 2 * i, n[i].unicode());
        put16(e, 64, quint16(2 * (n.size() + 1)));
        e[66] = char(type);
        e[67] = 1;  // black
    }
    put32(e, 68, kNoStream);  // left sibling
    put32(e, 72, kNoStream);  // right sibling
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

}  // namespace

QByteArray compoundFile(const QString &streamName, const QByteArray &stream)
{
    QByteArray data = stream;
    if (data.size() < kPaddedSmallStream)
        data.append(QByteArray(kPaddedSmallStream - data.size(), '\0'));
    const quint32 streamSize = quint32(data.size());
    const int streamSectors = (data.size() + kSector - 1) / kSector;
    data.append(QByteArray(streamSectors * kSector - data.size(), '\0'));

    // Sectors: the stream, one directory sector, the FAT, the DIFAT beyond
    // the header's 109 entries. The FAT must map every one of them.
    int fatSectors = 1;
    int difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > kHeaderDifat ? (fatSectors - kHeaderDifat + 126) / 127 : 0;
        const int total = streamSectors + 1 + fatSectors + difatSectors;
        if (fatSectors * kEntriesPerFatSector >= total)
            break;
        ++fatSectors;
    }
    const quint32 dirSector = quint32(streamSectors);
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + quint32(fatSectors);

    QByteArray header(kSector, '\0');
    const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.replace(0, 8, signature);
    put16(header, 24, 0x003E);  // minor version
    put16(header, 26, 0x0003);  // major version: 512-byte sectors
    put16(header, 28, 0xFFFE);  // little-endian
    put16(header, 30, 9);       // sector size 2^9
    put16(header, 32, 6);       // mini sector size 2^6
    put32(header, 44, quint32(fatSectors));
    put32(header, 48, dirSector);
    put32(header, 56, kMinStandardStream);
    put32(header, 60, kEndOfChain);  // no mini FAT
    put32(header, 68, difatSectors ? firstDifat : kEndOfChain);
    put32(header, 72, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(header, 76 + 4 * i, i < fatSectors ? firstFat + quint32(i) : kFree);

    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0)
                           + directoryEntry(streamName, 2, kNoStream, 0, streamSize)
                           + directoryEntry(QString(), 0, kNoStream, 0, 0)
                           + directoryEntry(QString(), 0, kNoStream, 0, 0);

    QByteArray fat(fatSectors * kSector, '\0');
    for (int i = 0; i < fatSectors * kEntriesPerFatSector; ++i) {
        quint32 v = kFree;
        if (i < streamSectors)
            v = i + 1 < streamSectors ? quint32(i + 1) : kEndOfChain;
        else if (quint32(i) == dirSector)
            v = kEndOfChain;
        else if (quint32(i) >= firstFat && quint32(i) < firstDifat)
            v = kFatSector;
        else if (quint32(i) >= firstDifat && quint32(i) < firstDifat + quint32(difatSectors))
            v = kDifatSector;
        put32(fat, 4 * i, v);
    }

    QByteArray difat(difatSectors * kSector, '\0');
    for (int s = 0; s < difatSectors; ++s) {
        for (int j = 0; j < 127; ++j) {
            const int fatIndex = kHeaderDifat + s * 127 + j;
            put32(difat, s * kSector + 4 * j, fatIndex < fatSectors ? firstFat + quint32(fatIndex) : kFree);
        }
        put32(difat, s * kSector + 4 * 127, s + 1 < difatSectors ? firstDifat + quint32(s + 1) : kEndOfChain);
    }

    return header + data + directory + fat + difat;
}

namespace {

[[noreturn]] void damaged(const QString &what)
{
    throw DamagedFile(QStringLiteral("повреждена структура файла (%1)").arg(what));
}

quint16 get16(QByteArrayView b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.data() + at);
}

quint32 get32(QByteArrayView b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.data() + at);
}

// Reads a compound file that may come from anywhere: nothing in it is
// trusted, every sector number and size is checked before it is used, and
// every walk along a chain is bounded by what the file can hold.
class CompoundReader {
public:
    explicit CompoundReader(const QByteArray &file) : m_file(file)
    {
        if (file.size() < kSector || !file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            damaged(QStringLiteral("нет заголовка"));
        const quint16 major = get16(file, 26);
        const quint16 shift = get16(file, 30);
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || get16(file, 32) != kMiniSectorShift)
            damaged(QStringLiteral("неизвестная версия"));
        m_sectorSize = qint64(1) << shift;
        if (file.size() < m_sectorSize)
            damaged(QStringLiteral("файл обрывается"));
        // Some writers end the file with a short last sector: it reads as if
        // padded with zeros, and every sector is whole.
        if (const qint64 tail = file.size() % m_sectorSize)
            m_file.append(QByteArray(m_sectorSize - tail, '\0'));
        m_sectors = m_file.size() / m_sectorSize - 1;
        m_miniCutoff = get32(file, 56);

        // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < kHeaderDifat; ++i)
            fatSectors.append(get32(file, 76 + 4 * i));
        const qint64 perDifat = m_sectorSize / 4 - 1;
        quint32 difat = get32(file, 68);
        for (quint32 left = get32(file, 72); left > 0 && difat <= kLastRegularSector; --left) {
            if (fatSectors.size() > m_sectors + kHeaderDifat)
                damaged(QStringLiteral("цепочка DIFAT"));
            const QByteArrayView s = sector(difat);
            for (qint64 j = 0; j < perDifat; ++j)
                fatSectors.append(get32(s, 4 * j));
            difat = get32(s, 4 * perDifat);
        }
        const qint64 fatCount = std::min<qint64>(get32(file, 44), m_sectors);
        for (qint64 i = 0; i < fatCount && i < fatSectors.size(); ++i) {
            if (fatSectors[i] > kLastRegularSector)
                continue;
            const QByteArrayView s = sector(fatSectors[i]);
            for (qint64 j = 0; j < m_sectorSize / 4; ++j)
                m_fat.append(get32(s, 4 * j));
        }

        m_directory =
            readChain(m_fat, get32(file, 48), m_sectors * m_sectorSize, false, [this](quint32 n) { return sector(n); });
        m_entries = m_directory.size() / kDirectoryEntry;
        if (m_entries == 0 || entry(0)[66] != 5)
            damaged(QStringLiteral("нет корневого каталога"));
    }

    std::optional<QByteArray> stream(const QString &name)
    {
        // The root's children hang in a tree of left and right siblings.
        QList<quint32> pending{get32(entry(0), 76)};
        QList<bool> seen(m_entries, false);
        while (!pending.isEmpty()) {
            const quint32 id = pending.takeLast();
            if (id == kNoStream)
                continue;
            if (id >= quint32(m_entries) || seen[id])
                damaged(QStringLiteral("каталог"));
            seen[id] = true;
            const QByteArrayView e = entry(id);
            pending << get32(e, 68) << get32(e, 72);
            const int nameBytes = get16(e, 64);
            if (e[66] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entryName =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(e.data()), (nameBytes - 2) / 2);
            if (entryName.compare(name, Qt::CaseInsensitive) == 0)
                return streamOf(e);
        }
        return std::nullopt;
    }

private:
    QByteArrayView sector(quint32 n) const
    {
        if (qint64(n) >= m_sectors)
            damaged(QStringLiteral("сектор за концом файла"));
        return QByteArrayView(m_file).sliced((qint64(n) + 1) * m_sectorSize, m_sectorSize);
    }

    QByteArrayView entry(qint64 i) const
    {
        return QByteArrayView(m_directory).sliced(i * kDirectoryEntry, kDirectoryEntry);
    }

    // Follows a chain from `start` through `fat` and joins its sectors, up to
    // `size` bytes. `exact`: the chain must hold the size (a stream), else it
    // may end earlier (a chain whose length the header does not give).
    template <typename SectorOf>
    QByteArray readChain(const QList<quint32> &fat, quint32 start, qint64 size, bool exact, SectorOf sectorOf) const
    {
        QByteArray out;
        QList<bool> seen(fat.size(), false);
        quint32 n = start;
        while (out.size() < size && n != kEndOfChain) {
            if (n >= quint32(fat.size()) || seen[n])
                damaged(QStringLiteral("цепочка секторов"));
            seen[n] = true;
            out.append(sectorOf(n));
            n = fat[n];
        }
        if (exact && out.size() < size)
            damaged(QStringLiteral("поток короче заявленного"));
        out.truncate(size);
        return out;
    }

    QByteArray streamOf(QByteArrayView e)
    {
        const quint32 start = get32(e, 116);
        const qint64 size = get32(e, 120);
        if ((m_sectorSize == 4096 && get32(e, 124) != 0) || size > m_file.size())
            damaged(QStringLiteral("поток больше файла"));
        if (size == 0)
            return {};
        auto regular = [this](quint32 n) { return sector(n); };
        if (size >= m_miniCutoff)
            return readChain(m_fat, start, size, true, regular);

        // A short stream lives in the mini stream: 64-byte sectors inside the
        // root entry's own stream, chained by the mini FAT.
        const QByteArray container = readChain(m_fat, get32(entry(0), 116),
                                               std::min<qint64>(get32(entry(0), 120), m_file.size()), true, regular);
        const QByteArray miniFatBytes =
            readChain(m_fat, get32(m_file, 60),
                      std::min<qint64>(qint64(get32(m_file, 64)) * m_sectorSize, m_file.size()), false, regular);
        QList<quint32> miniFat;
        for (qint64 i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat.append(get32(miniFatBytes, i));
        const qint64 mini = qint64(1) << kMiniSectorShift;
        return readChain(miniFat, start, size, true, [&](quint32 n) {
            const qint64 at = qint64(n) * mini;
            if (at + mini > container.size())
                damaged(QStringLiteral("мини-сектор за концом потока"));
            return QByteArrayView(container).sliced(at, mini);
        });
    }

    QByteArray m_file;
    qint64 m_sectorSize = kSector;
    qint64 m_sectors = 0;
    qint64 m_miniCutoff = kMinStandardStream;
    QList<quint32> m_fat;
    QByteArray m_directory;
    qint64 m_entries = 0;
};

}  // namespace

std::optional<QByteArray> compoundStream(const QByteArray &file, const QString &streamName)
{
    return CompoundReader(file).stream(streamName);
}

}  // namespace exporting
