/*
 * Names the files of a price update on the server and moves price data in and out of zlib streams.
 * Data is packed as one buffer in memory, and an archive is unpacked into a file chunk by chunk
 * through a QSaveFile, so the target is replaced only after the whole stream has been decoded and
 * written.
 */
#include "PriceArchive.h"

#include "core/AppError.h"

#include <QFile>
#include <QSaveFile>
#include <zlib.h>

namespace price {

QString archiveName(int priceNumber)
{
    switch (priceNumber) {
    case 0:
        return QStringLiteral("PriceOb.abf");
    case 1:
        return QStringLiteral("PriceMax.abf");
    case 2:
        return QStringLiteral("PriceMin.abf");
    default:
        break;
    }
    // No category maps to Price9 or Price10.
    const int n = priceNumber <= 9 ? priceNumber - 1 : priceNumber + 1;
    return QStringLiteral("Price%1.abf").arg(n);
}

QString receiptName(const QString &registrationCode, const QVariant &codFilial)
{
    const QString branch = codFilial.isNull() ? QString() : codFilial.toString().trimmed();
    // A null, blank or "0" branch means no branch: code "123" with branch " 7 " gives "123_7", and
    // with "0" just "123".
    if (branch.isEmpty() || branch == QLatin1String("0"))
        return registrationCode;
    return registrationCode + QLatin1Char('_') + branch;
}

QByteArray DeflateBytes(const QByteArray &data)
{
    // compressBound is the worst-case packed size; the buffer is cut to the real size afterwards.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        throw AppError(QStringLiteral("Не удалось упаковать данные"));
    out.resize(qsizetype(size));
    return out;
}

void InflateFile(const QString &archivePath, const QString &targetPath)
{
    QFile in(archivePath);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть архив %1: %2").arg(archivePath, in.errorString()));
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Не удалось создать файл %1: %2").arg(targetPath, out.errorString()));

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw AppError(QStringLiteral("Не удалось распаковать архив %1").arg(archivePath));
    QByteArray inBuf(64 * 1024, '\0');
    QByteArray outBuf(256 * 1024, '\0');
    int rc = Z_OK;
    // Ends the zlib stream and cancels the QSaveFile before throwing, so every failure path leaves
    // the target untouched.
    auto fail = [&](const QString &why) {
        inflateEnd(&zs);
        out.cancelWriting();
        throw AppError(QStringLiteral("Архив прайс-листа %1 повреждён: %2").arg(archivePath, why));
    };
    while (rc != Z_STREAM_END) {
        const qint64 got = in.read(inBuf.data(), inBuf.size());
        if (got < 0)
            fail(in.errorString());
        if (got == 0)
            fail(QStringLiteral("архив обрывается"));
        zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
        zs.avail_in = uInt(got);
        // A completely filled output buffer may leave more output pending, so inflate is called
        // again on the same input until it stops filling the buffer.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
            zs.avail_out = uInt(outBuf.size());
            rc = inflate(&zs, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress can be made without more input, which the outer
            // loop supplies.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                fail(QString::fromLatin1(zs.msg ? zs.msg : "ошибка данных"));
            const qint64 produced = outBuf.size() - qint64(zs.avail_out);
            if (produced > 0 && out.write(outBuf.constData(), produced) != produced)
                fail(out.errorString());
        } while (zs.avail_out == 0 && rc != Z_STREAM_END);
    }
    inflateEnd(&zs);
    if (!out.commit())
        throw AppError(QStringLiteral("Не удалось записать файл %1: %2").arg(targetPath, out.errorString()));
}

}  // namespace price
