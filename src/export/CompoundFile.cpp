#include "CompoundFile.h"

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

}  // namespace exporting
